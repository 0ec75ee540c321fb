// Finding NUL bytes, which XML cannot carry: where the first one is (the reader) and whether
// there is one (the writer's names and values). Private to the component.
#ifndef COMMONLIB_SRC_XML_NUL_H_
#define COMMONLIB_SRC_XML_NUL_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "xml/xml_holder.h"

namespace xml {
namespace detail {

// The offset of the first NUL byte of text, text.size() when there is none.
inline std::size_t FirstNul(const std::string& text) {
  const void* const nul = std::memchr(text.data(), '\0', text.size());
  return nul == nullptr ? text.size()
                        : static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
}

// Whether a byte of the word is 0 (the expression is not zero exactly then).
inline bool HasZeroByte(std::uint64_t word) {
  return ((word - 0x0101010101010101u) & ~word & 0x8080808080808080u) != 0;
}
inline bool HasZeroByte(std::uint32_t word) {
  return ((word - 0x01010101u) & ~word & 0x80808080u) != 0;
}

// Whether size bytes at p hold a NUL. Texts of up to 64 bytes (names, codes, most values) are
// looked at here, as a call to memchr costs more: from four bytes on, words of four or eight
// bytes, the last one ending at the last byte, so that no byte past them is read.
inline bool HoldsNul(const char* p, std::size_t size) {
  if (size >= 8) {
    if (size > 64) return std::memchr(p, '\0', size) != nullptr;
    std::uint64_t word;
    for (std::size_t i = 0; i + 8 < size; i += 8) {
      std::memcpy(&word, p + i, 8);
      if (HasZeroByte(word)) return true;
    }
    std::memcpy(&word, p + size - 8, 8);
    return HasZeroByte(word);
  }
  if (size >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + size - 4, 4);
    return HasZeroByte(first) || HasZeroByte(last);
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (p[i] == '\0') return true;
  }
  return false;
}

// Whether a string holds a NUL. Its text ends in a NUL (c_str), so strlen stops short of its
// size exactly when it holds one: from 9 bytes on, one call to the C library's scan costs
// less than looking at the words here.
inline bool HoldsNul(const std::string& text) {
  return text.size() > 8 ? std::strlen(text.c_str()) != text.size()
                         : HoldsNul(text.data(), text.size());
}

// A name that holds a NUL names nothing; pugixml would match the part before the NUL.
inline bool HoldsNul(xml::text_ref name) { return HoldsNul(name.data(), name.size()); }

}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_NUL_H_
