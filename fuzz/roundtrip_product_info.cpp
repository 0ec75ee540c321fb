// Product information built from fuzzed bytes is written and read back equal; a text holding
// a NUL makes the writer throw the XML component's exception instead.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "zelclientinteractionlib/ZelProductInfo.h"

using zelclientinteractionlib::SZelProductInfo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  // Drawn once, ahead of the fields, so both texts follow the same choice; reordering the draws
  // changes what record a saved input builds.
  const bool keepNul = zelci_fuzz::KeepNul(data);
  SZelProductInfo info;
  info.InstanceGuid = zelci_fuzz::Guid(data);
  info.ProductId = zelci_fuzz::Guid(data);
  info.ProductName = zelci_fuzz::Text(data, 256, keepNul);
  info.ProductVersion = zelci_fuzz::Text(data, 256, keepNul);
  // Taken from the finished texts, since keepNul only permits a NUL: with keepNul true and "abc"
  // drawn, the write must still succeed.
  const bool hasNul =
      zelci_fuzz::HoldsNul(info.ProductName) || zelci_fuzz::HoldsNul(info.ProductVersion);

  std::string text;
  try {
    text = info.ToXmlString();
  } catch (const xmlpp::CXmlException& e) {
    // A refusal is accepted only for a NUL; an exception of another type is not caught here and
    // ends the run.
    ZELCI_FUZZ_CHECK(hasNul, e.what());
    return 0;
  }
  // Catches a writer that silently cuts or drops the NUL instead of throwing.
  ZELCI_FUZZ_CHECK(!hasNul, text);
  SZelProductInfo back = zelci_fuzz::MustSucceed(
      "reading a record written", [&text] { return SZelProductInfo::FromXmlString(text); });
  ZELCI_FUZZ_CHECK(back.InstanceGuid == info.InstanceGuid, text);
  ZELCI_FUZZ_CHECK(back.ProductId == info.ProductId, text);
  ZELCI_FUZZ_CHECK(back.ProductName == info.ProductName, text);
  ZELCI_FUZZ_CHECK(back.ProductVersion == info.ProductVersion, text);
  ZELCI_FUZZ_CHECK(back.ToXmlString() == text, text);
  return 0;
}
