// SZelProductInfo::FromXmlString on any text. It has no guard, so a failure must be the XML
// component's own exception; a record read must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "fuzz_support.h"
#include "zelclientinteractionlib/ZelProductInfo.h"

using zelclientinteractionlib::SZelProductInfo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string xml = zelci_fuzz::Input(data, size);
  // Declared outside the try so the later checks can use it; a failure while writing or rereading
  // then goes to MustSucceed, which aborts, and not to this handler.
  SZelProductInfo info;
  try {
    info = SZelProductInfo::FromXmlString(xml);
  } catch (const std::exception& e) {
    // Running out of memory is accepted too, but a bare std::invalid_argument, which
    // CheckGuardFailure allows as a cause, aborts here.
    ZELCI_FUZZ_CHECK(dynamic_cast<const xmlpp::CXmlException*>(&e) != nullptr ||
                         dynamic_cast<const std::bad_alloc*>(&e) != nullptr,
                     exc::DescribeChain(e));
    // An exception thrown with a cause attached derives from std::nested_exception, so even an
    // accepted type fails once something has wrapped it.
    ZELCI_FUZZ_CHECK(dynamic_cast<const std::nested_exception*>(&e) == nullptr, e.what());
    return 0;
  }
  const std::string text =
      zelci_fuzz::MustSucceed("writing a record read", [&info] { return info.ToXmlString(); });
  SZelProductInfo back = zelci_fuzz::MustSucceed(
      "reading a record written", [&text] { return SZelProductInfo::FromXmlString(text); });
  ZELCI_FUZZ_CHECK(back.InstanceGuid == info.InstanceGuid, text);
  ZELCI_FUZZ_CHECK(back.ProductId == info.ProductId, text);
  ZELCI_FUZZ_CHECK(back.ProductName == info.ProductName, text);
  ZELCI_FUZZ_CHECK(back.ProductVersion == info.ProductVersion, text);
  // Compared with the first written text, not with xml, whose layout may differ for the same
  // values.
  ZELCI_FUZZ_CHECK(back.ToXmlString() == text, text);
  return 0;
}
