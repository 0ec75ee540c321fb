// Characters as the XML component judges them: the one table of byte classes that every
// scanner, the name rule and the prolog read (each flag annotated with its members), the
// decoding of UTF-8, the character classes of XML 1.0 beyond ASCII, and how a reason shows a
// code point. Private to the component.
#ifndef COMMONLIB_SRC_XML_CHARS_H_
#define COMMONLIB_SRC_XML_CHARS_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace xml {
namespace detail {
namespace {

// ---- Byte classes -------------------------------------------------------------------------

enum : unsigned char {
  kNameStart = 1,          // ASCII NameStartChar
  kNameChar = 2,           // ASCII NameChar
  kHigh = 4,               // >= 0x80: part of a multi-byte character
  kTextStop = 8,           // ends a run of text: '<', '&', ']', NUL
  kDoubleStop = 16,        // ends a run of a "-quoted value: '"', '<', '&', NUL
  kSingleStop = 32,        // ends a run of a '-quoted value: '\'', '<', '&', NUL
  kSpace = 64,             // the white space of XML: space, tab, CR, LF
  kElementNameChar = 128,  // ASCII NameChar but ':' (names of elements the writer creates)
};

constexpr unsigned char Classify(int c) {
  return static_cast<unsigned char>(
      ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'
           ? kNameStart | kNameChar
           : 0) |
      ((c >= '0' && c <= '9') || c == '-' || c == '.' ? kNameChar : 0) |
      ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= '0' && c <= '9') ||
               c == '-' || c == '.'
           ? kElementNameChar
           : 0) |
      (c >= 0x80 ? kHigh : 0) | (c == '<' || c == '&' || c == ']' || c == 0 ? kTextStop : 0) |
      (c == '"' || c == '<' || c == '&' || c == 0 ? kDoubleStop : 0) |
      (c == '\'' || c == '<' || c == '&' || c == 0 ? kSingleStop : 0) |
      (c == ' ' || c == '\t' || c == '\r' || c == '\n' ? kSpace : 0));
}

struct ByteClasses {
  unsigned char of[256];
};

constexpr ByteClasses MakeByteClasses() {
  ByteClasses classes{};
  for (int c = 0; c < 256; ++c) classes.of[c] = Classify(c);
  return classes;
}

constexpr ByteClasses kClasses = MakeByteClasses();

inline unsigned char ClassOf(unsigned char c) { return kClasses.of[c]; }

inline const unsigned char* SkipSpace(const unsigned char* p) {
  while (ClassOf(*p) & kSpace) ++p;
  return p;
}

// The first byte from p on whose class has a bit of stop; the text's terminating NUL stops
// every run.
inline const unsigned char* SkipBytes(const unsigned char* p, unsigned char stop) {
  while (!(ClassOf(*p) & stop)) ++p;
  return p;
}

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

// Upper-case hex digits of value, at least width of them: a code point as a reason names it
// (U+XXXX), a byte (0xXX, width 2).
inline std::string Hex(std::uint32_t value, std::size_t width = 4) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  while (digits.size() < width) digits.insert(digits.begin(), '0');
  return digits;
}

}  // namespace
}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_CHARS_H_
