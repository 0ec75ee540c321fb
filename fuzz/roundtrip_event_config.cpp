// An event configuration built from fuzzed bytes is written and read back equal; a path
// holding a NUL makes the writer throw the XML component's exception instead.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "zelclientinteractionlib/SEventConfig.h"

using zelclientinteractionlib::SEventConfig;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const bool keepNul = zelci_fuzz::KeepNul(data);
  SEventConfig config(zelci_fuzz::Text(data, 4096, keepNul));
  config.isSupported = data.ConsumeBool();
  const bool hasNul = zelci_fuzz::HoldsNul(config.path);

  std::string text;
  try {
    text = config.ToXmlString();
  } catch (const xmlpp::CXmlException& e) {
    ZELCI_FUZZ_CHECK(hasNul, e.what());
    return 0;
  }
  ZELCI_FUZZ_CHECK(!hasNul, text);
  const SEventConfig back = zelci_fuzz::MustSucceed(
      "reading a record written", [&text] { return SEventConfig::FromXmlString(text); });
  ZELCI_FUZZ_CHECK(back.isSupported == config.isSupported, text);
  ZELCI_FUZZ_CHECK(back.path == config.path, text);
  SEventConfig copy = back;
  ZELCI_FUZZ_CHECK(copy.ToXmlString() == text, text);
  return 0;
}
