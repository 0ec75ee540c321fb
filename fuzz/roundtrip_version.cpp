// A version of any four parts under a fuzzed root name: a name of XML name characters is
// written and read back equal under that name and under the empty name, and fails under
// another; a name with an ASCII byte that no name of an element written may hold (a colon
// among them: the document declares no namespace) is refused by the writer with the XML
// component's exception. (Names with bytes of 0x80 and above are the component's affair:
// written or refused, but never written unreadable.)
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "compat/version.h"
#include "fuzz_support.h"
#include "zelclientinteractionlib/VersionSerialization.h"

using zelclientinteractionlib::SVersionSerialization;

namespace {

enum class NameKind { Invalid, Ascii, NonAscii };

NameKind Classify(const std::string& name) {
  if (name.empty()) return NameKind::Invalid;
  bool ascii = true;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      ascii = false;
      continue;
    }
    const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool inner = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!(i == 0 ? start : inner)) return NameKind::Invalid;
  }
  return ascii ? NameKind::Ascii : NameKind::NonAscii;
}

// Mostly names made of name characters, sometimes any bytes.
std::string RootName(FuzzedDataProvider& data) {
  static const char kNameBytes[] = "abcXYZ_:-.09\xc3\xa9";
  if (data.ConsumeIntegralInRange<int>(0, 3) == 0) return zelci_fuzz::Text(data, 24, true);
  std::string name;
  const std::size_t length = data.ConsumeIntegralInRange<std::size_t>(1, 24);
  for (std::size_t i = 0; i < length; ++i) {
    name += kNameBytes[data.ConsumeIntegralInRange<std::size_t>(0, sizeof(kNameBytes) - 2)];
  }
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  compat::SVersion version;
  version.Major = data.ConsumeIntegral<std::uint16_t>();
  version.Minor = data.ConsumeIntegral<std::uint16_t>();
  version.Revision = data.ConsumeIntegral<std::uint16_t>();
  version.Build = data.ConsumeIntegral<std::uint16_t>();
  const std::string rootName = RootName(data);
  const NameKind kind = Classify(rootName);

  std::string text;
  try {
    text = SVersionSerialization::ToXmlString(version, rootName);
  } catch (const xmlpp::CXmlException& e) {
    ZELCI_FUZZ_CHECK(kind != NameKind::Ascii, e.what());
    return 0;
  }
  ZELCI_FUZZ_CHECK(kind != NameKind::Invalid, text);
  ZELCI_FUZZ_CHECK(compat::SVersion(version.ToStr()) == version, version.ToStr());
  const compat::SVersion back = zelci_fuzz::MustSucceed(
      "reading under the root name",
      [&text, &rootName] { return SVersionSerialization::FromXmlString(text, rootName); });
  ZELCI_FUZZ_CHECK(back == version, text);
  const compat::SVersion anyRoot = zelci_fuzz::MustSucceed("reading under the empty name", [&text] {
    return SVersionSerialization::FromXmlString(text, "");
  });
  ZELCI_FUZZ_CHECK(anyRoot == version, text);
  try {
    SVersionSerialization::FromXmlString(text, rootName + "x");
    ZELCI_FUZZ_CHECK(false, text);
  } catch (const std::exception& e) {
    zelci_fuzz::CheckGuardFailure(
        e, "SVersionSerialization: Failed to deserial SVersion from str: " + text);
  }
  return 0;
}
