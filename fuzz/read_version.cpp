// SVersionSerialization::FromXmlString with a fuzzed root name: the input's first line is the
// root name, the rest the document (no line: an empty name, the whole input the document).
// A failure must be the guard's exception with the whole document in its message; a version
// read under a name must also read under the empty name, and write and read back unchanged
// where the writer takes the name.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "compat/version.h"
#include "fuzz_support.h"
#include "zelclientinteractionlib/VersionSerialization.h"

using zelclientinteractionlib::SVersionSerialization;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = zelci_fuzz::Input(data, size);
  const std::size_t newline = input.find('\n');
  const std::string rootName = newline == std::string::npos ? "" : input.substr(0, newline);
  const std::string xml = newline == std::string::npos ? input : input.substr(newline + 1);
  compat::SVersion version;
  try {
    version = SVersionSerialization::FromXmlString(xml, rootName);
  } catch (const std::exception& e) {
    zelci_fuzz::CheckGuardFailure(
        e, "SVersionSerialization: Failed to deserial SVersion from str: " + xml);
    return 0;
  }
  const compat::SVersion anyRoot = zelci_fuzz::MustSucceed("reading under the empty name", [&xml] {
    return SVersionSerialization::FromXmlString(xml, "");
  });
  ZELCI_FUZZ_CHECK(anyRoot == version, xml);
  if (rootName.empty()) return 0;
  // The root bears rootName, so the writer must take that name, unless the name is one the
  // reader reads but no element written may bear (a colon, bytes that are not UTF-8): then it
  // refuses that name and nothing else.
  std::string text;
  try {
    text = SVersionSerialization::ToXmlString(version, rootName);
  } catch (const xmlpp::CXmlException& e) {
    ZELCI_FUZZ_CHECK(std::string(e.what()) ==
                         "element name " + exc::QuoteForMessage(rootName) + " is not an XML name",
                     e.what());
    return 0;
  }
  const compat::SVersion back = zelci_fuzz::MustSucceed(
      "reading a version written",
      [&text, &rootName] { return SVersionSerialization::FromXmlString(text, rootName); });
  ZELCI_FUZZ_CHECK(back == version, text);
  return 0;
}
