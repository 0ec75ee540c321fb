// The byte path: one byte at a time, on every build and processor. The plain twin of the
// SSE2 and AVX2 paths, which xml_scan_test and the scan_paths fuzz target hold equal to it.
#include <cstring>
#include <string>

#include "checker.h"
#include "compiler.h"
#include "nul.h"
#include "scan.h"
#include "scan_path.h"

namespace xml {
namespace detail {
namespace {

struct BytePath {
  static const bool kBlocks = false;
  static std::uint64_t PrefixXor(std::uint64_t x) { return PrefixXorByShifts(x); }
  static const unsigned char* Find(const unsigned char* p, const unsigned char*, unsigned char,
                                   unsigned char, unsigned char) {
    return p;
  }
  static const unsigned char* FindNear(const unsigned char*, const unsigned char*,
                                       const unsigned char*, unsigned char) {
    return nullptr;
  }
  static bool NameStop(const unsigned char*, const unsigned char*, unsigned&, bool&) {
    return false;
  }
  static void ClassifyChunk(const unsigned char* p, Chunk& chunk) { ClassifyBytes(p, 64, chunk); }
  static void ClassifyLow(const unsigned char* p, Chunk& chunk) { ClassifyBytes(p, 32, chunk); }
  static void ClassifyBytes(const unsigned char* p, unsigned size, Chunk& chunk) {
    chunk.quote = chunk.equals = chunk.greater = chunk.space = chunk.markup = chunk.odd = 0;
    for (unsigned i = 0; i < size; ++i) {
      const unsigned char c = p[i];
      const std::uint64_t bit = std::uint64_t(1) << i;
      if (c == '"') chunk.quote |= bit;
      if (c == '=') chunk.equals |= bit;
      if (c == '>') chunk.greater |= bit;
      if (c <= 0x20) chunk.space |= bit;
      if (c == '<' || c == '&') chunk.markup |= bit;
      if (c == '\'' || c >= 0x80) chunk.odd |= bit;
    }
  }
};

COMMONLIB_XML_NOINLINE bool CheckMarkupBytes(const std::string& text, std::size_t start,
                                             CheckFailure& failure) {
  return MarkupChecker<BytePath>(text, start, failure).Run();
}

// Byte by byte: the C library's memchr for the NUL, then for the LF bytes before it, and its
// memcpy; control bytes are not looked for (taken to be there).
COMMONLIB_XML_NOINLINE std::size_t CopyBytes(const std::string& text, char* copy, LineIndex& lines,
                                             bool* controls) {
  const std::size_t end = FirstNul(text);
  lines.Build(text, end);
  std::memcpy(copy, text.c_str(), text.size() + 1);
  *controls = true;
  return end;
}

}  // namespace

const ScanFunctions kByteScan = {ScanPath::kBytes, CheckMarkupBytes, CopyBytes};

}  // namespace detail
}  // namespace xml
