// SEventConfig::FromXmlString on any text. A failure must be the guard's exception with the
// whole input in its message; a record read must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz_support.h"
#include "zelclientinteractionlib/SEventConfig.h"

using zelclientinteractionlib::SEventConfig;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string xml = zelci_fuzz::Input(data, size);
  SEventConfig config;
  try {
    config = SEventConfig::FromXmlString(xml);
  } catch (const std::exception& e) {
    zelci_fuzz::CheckGuardFailure(e, "Failed to parse SEventConfig from string: " + xml);
    return 0;
  }
  const std::string text =
      zelci_fuzz::MustSucceed("writing a record read", [&config] { return config.ToXmlString(); });
  SEventConfig back = zelci_fuzz::MustSucceed(
      "reading a record written", [&text] { return SEventConfig::FromXmlString(text); });
  ZELCI_FUZZ_CHECK(back.isSupported == config.isSupported, text);
  ZELCI_FUZZ_CHECK(back.path == config.path, text);
  ZELCI_FUZZ_CHECK(back.ToXmlString() == text, text);
  return 0;
}
