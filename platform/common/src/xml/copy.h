// The parser's copy: the text copied into the room after the document for pugixml to parse
// in place, its NUL bytes found and its LF bytes indexed (positions.h) in the same pass, written
// once over any scan path of blocks and compiled once per path (scan_sse2.cpp, scan_avx2.cpp).
// The byte path's copy, its plain twin, is in scan_bytes.cpp. Private to the component.
#ifndef COMMONLIB_SRC_XML_COPY_H_
#define COMMONLIB_SRC_XML_COPY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "positions.h"
#include "scan_path.h"

namespace xml {
namespace detail {
namespace {

// CopyFindingNul's search from offset at on, block by block (the copy is made already): the
// blocks that hold an LF or a NUL looked at bit by bit. The text's last bytes, fewer than a
// block, are read as the last whole block of the text, the bits of the bytes seen already
// dropped; a text shorter than a block is read byte by byte.
template <class Path>
std::size_t IndexLinesFrom(const std::string& text, std::size_t at, LineIndex& lines) {
  const unsigned char* const p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  const std::size_t width = Path::kWidth;
  lines.Start(size);
  std::uint32_t nul = 0;
  std::uint32_t lf = 0;
  std::size_t base = at;  // of the block read, whose bits before at have been seen
  for (;;) {
    if (size - at < width) {
      if (at == size) return size;
      if (size < width) {
        for (; at < size; ++at) {
          if (p[at] == '\0') return at;
          if (p[at] == '\n') lines.Add(at);
        }
        return size;
      }
      base = size - width;
    } else {
      base = at;
    }
    if (Path::NulAndLf(p + base, nul, lf)) {
      const unsigned seen = static_cast<unsigned>(at - base);
      nul >>= seen;
      lf >>= seen;
      if (nul != 0) lf &= (nul & (0 - nul)) - 1;  // the LF bytes before the first NUL
      for (; lf != 0; lf &= lf - 1) lines.Add(at + static_cast<unsigned>(__builtin_ctz(lf)));
      if (nul != 0) return at + static_cast<unsigned>(__builtin_ctz(nul));
    }
    at = base + width;
  }
}

// CopyFindingNul on a path of blocks. The usual text holds no control byte (the writer's
// compact form has neither LF nor tab), so its blocks are only copied and tested for one,
// four at a time, and its last bytes (fewer than a block) copied and tested as the last whole
// block of the text; the index stays empty. From the first block that holds one, the rest is
// copied at once and searched by IndexLinesFrom.
template <class Path>
std::size_t CopyInBlocks(const std::string& text, char* copy, LineIndex& lines, bool* controls) {
  const unsigned char* const from = reinterpret_cast<const unsigned char*>(text.c_str());
  unsigned char* const to = reinterpret_cast<unsigned char*>(copy);
  const std::size_t size = text.size();
  const std::size_t width = Path::kWidth;
  to[size] = '\0';
  *controls = false;
  std::size_t at = 0;
  while (size - at >= 4 * width && !Path::CopyHasControl4(from + at, to + at)) at += 4 * width;
  for (; size - at >= width; at += width) {
    if (Path::CopyHasControl(from + at, to + at)) break;
  }
  if (at == size) return size;
  if (size < width) {  // shorter than a block: byte by byte
    for (; at < size; ++at) {
      to[at] = from[at];
      if (from[at] <= '\r') *controls = true;
    }
    return *controls ? IndexLinesFrom<Path>(text, 0, lines) : size;
  }
  if (size - at < width && !Path::CopyHasControl(from + size - width, to + size - width)) {
    return size;
  }
  *controls = true;
  std::memcpy(to + at, from + at, size - at);
  return IndexLinesFrom<Path>(text, at, lines);
}

}  // namespace
}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_COPY_H_
