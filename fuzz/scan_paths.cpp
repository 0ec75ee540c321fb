// The XML reader's scanning paths (byte by byte, SSE2, AVX2, as far as the build and the
// processor have them) on any text: the copy made for the parser is the text and its NUL on
// every path, with the same first NUL and the same line of every offset before it, and the
// paths of blocks tell exactly whether it holds a control byte up to CR (the byte path always
// says so); on a text without NUL that pugixml parses, the markup checks give the same
// verdict, reason and offset on every path.
#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "xml/scan.h"

namespace {

using xml::detail::ScanPath;

const unsigned int kParseOptions = pugi::parse_default | pugi::parse_doctype | pugi::parse_fragment;

struct Copied {
  std::size_t nul;
  bool controls;
  std::string copy;
  xml::detail::LineIndex lines;
};

Copied Copy(const std::string& text, ScanPath path) {
  Copied result;
  std::vector<char> copy(text.size() + 1, '#');
  result.controls = false;
  result.nul = xml::detail::CopyFindingNul(text, copy.data(), result.lines, &result.controls, path);
  result.copy.assign(copy.data(), copy.size());
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = zelci_fuzz::Input(data, size);
  const Copied bytes = Copy(text, ScanPath::kBytes);
  ZELCI_FUZZ_CHECK(bytes.copy == std::string(text.c_str(), text.size() + 1), text);
  const std::size_t nul = text.find('\0');
  ZELCI_FUZZ_CHECK(bytes.nul == (nul == std::string::npos ? text.size() : nul), text);
  ZELCI_FUZZ_CHECK(bytes.controls, text);
  bool control = false;
  for (const char c : text) control = control || static_cast<unsigned char>(c) <= '\r';
  for (const ScanPath path : {ScanPath::kSse2, ScanPath::kAvx2}) {
    if (!xml::detail::HasScanPath(path)) continue;
    const Copied other = Copy(text, path);
    ZELCI_FUZZ_CHECK(other.copy == bytes.copy, text);
    ZELCI_FUZZ_CHECK(other.nul == bytes.nul, text);
    ZELCI_FUZZ_CHECK(other.controls == control, text);
    for (std::size_t offset = 0; offset <= bytes.nul; ++offset) {
      std::size_t count = 0;
      std::size_t start = 0;
      std::size_t otherCount = 0;
      std::size_t otherStart = 0;
      bytes.lines.Before(offset, &count, &start);
      other.lines.Before(offset, &otherCount, &otherStart);
      ZELCI_FUZZ_CHECK(count == otherCount && start == otherStart, text);
    }
  }

  // The reader runs the markup checks only on texts without NUL that pugixml parses.
  if (bytes.nul != text.size()) return 0;
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8)) return 0;
  xml::detail::CheckFailure byBytes;
  const bool ok = xml::detail::CheckMarkup(text, 0, byBytes, ScanPath::kBytes);
  for (const ScanPath path : {ScanPath::kSse2, ScanPath::kAvx2}) {
    if (!xml::detail::HasScanPath(path)) continue;
    xml::detail::CheckFailure failure;
    ZELCI_FUZZ_CHECK(xml::detail::CheckMarkup(text, 0, failure, path) == ok, text);
    if (!ok) {
      ZELCI_FUZZ_CHECK(failure.reason == byBytes.reason, text);
      ZELCI_FUZZ_CHECK(failure.offset == byBytes.offset, text);
    }
  }
  return 0;
}
