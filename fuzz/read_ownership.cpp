// SZelOwnershipInfo::FromXmlString on any text. A failure must be the guard's exception with
// the whole input in its message; a record read must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz_support.h"
#include "zelclientinteractionlib/ZelOwnershipInfo.h"

using zelclientinteractionlib::SZelOwnershipInfo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string xml = zelci_fuzz::Input(data, size);
  SZelOwnershipInfo info;
  try {
    info = SZelOwnershipInfo::FromXmlString(xml);
  } catch (const std::exception& e) {
    zelci_fuzz::CheckGuardFailure(
        e, "SZelOwnershipInfo: Failed to deserialize from XML string [" + xml + "]");
    return 0;
  }
  const std::string text =
      zelci_fuzz::MustSucceed("writing a record read", [&info] { return info.ToXmlString(); });
  SZelOwnershipInfo back = zelci_fuzz::MustSucceed(
      "reading a record written", [&text] { return SZelOwnershipInfo::FromXmlString(text); });
  ZELCI_FUZZ_CHECK(back.Id == info.Id, text);
  ZELCI_FUZZ_CHECK(back.Name == info.Name, text);
  ZELCI_FUZZ_CHECK(back.Type == info.Type, text);
  ZELCI_FUZZ_CHECK(back.Mode == info.Mode, text);
  ZELCI_FUZZ_CHECK(back.ToXmlString() == text, text);
  return 0;
}
