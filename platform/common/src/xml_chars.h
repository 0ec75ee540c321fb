// Characters as the XML reader's checks judge them: UTF-8 decoding, the character classes of
// XML 1.0 beyond ASCII, and how a reason shows a character or a piece of text. Private to
// CommonLib; shared by the markup checks (xml_check.cpp) and the prolog and encoding
// (xml_prolog.cpp).
#ifndef COMMONLIB_SRC_XML_CHARS_H_
#define COMMONLIB_SRC_XML_CHARS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "exc/exc.h"

namespace xml {
namespace detail {
namespace {

// Decodes the UTF-8 character at p (before end) into code; its length, or 0 when the bytes
// are not a well-formed UTF-8 sequence (overlong forms, surrogates and values beyond
// U+10FFFF included).
inline std::size_t DecodeUtf8(const unsigned char* p, const unsigned char* end,
                              std::uint32_t& code) {
  const unsigned char b = p[0];
  std::size_t length;
  std::uint32_t min;
  if (b < 0x80) {
    code = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    code = b & 0x1Fu;
    min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    code = b & 0x0Fu;
    min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    code = b & 0x07u;
    min = 0x10000;
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - p) < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (p[i] & 0x3Fu);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// NameStartChar of XML 1.0 (fifth edition) beyond ASCII.
inline bool IsNameStartCode(std::uint32_t c) {
  return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
         (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0xEFFFF);
}

// NameChar of XML 1.0 (fifth edition) beyond ASCII.
inline bool IsNameCode(std::uint32_t c) {
  return IsNameStartCode(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
         (c >= 0x203F && c <= 0x2040);
}

// The Char production: what a character reference may name. Control characters other than
// tab, CR and LF are taken as well, since values carry every byte but NUL and the writer
// gives the bytes below 0x20 as character references.
inline bool IsReferableCode(std::uint32_t c) {
  return (c >= 0x1 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The Char production of XML 1.0.
inline bool IsCharCode(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Text in quotes for a reason, control characters escaped as exc::QuoteForMessage does, so
// that no reason can break a line.
inline std::string Quoted(const std::string& text) { return exc::QuoteForMessage(text); }

// A code point in at least four upper-case hex digits.
inline std::string Hex(std::uint32_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  while (digits.size() < 4) digits.insert(digits.begin(), '0');
  return digits;
}

}  // namespace
}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_CHARS_H_
