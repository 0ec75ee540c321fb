// Checks of the XML component's reader. pugixml builds the tree and finds the structural
// faults (unclosed or mismatched tags, malformed attributes); what it lets through is found
// here, on the bytes of the text, in one pass that never recurses. The pass runs after
// pugixml has accepted the text, so it may take the form of tags as given (pugixml has
// checked it) and look only at what pugixml does not.
//
// The text is NUL-terminated (std::string) and holds no NUL byte (the reader refuses one
// first), so every scan stops at the terminating NUL at the latest and never reads past it.
#include "xml_check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Where SSE2 is there (every x86-64 processor has it), runs of text and values are skipped 16
// bytes at a time and the common start tag is read 64 bytes at a time as bit masks;
// elsewhere everything goes byte by byte, with the same results.
#if defined(__SSE2__) && !defined(ZELCI_NO_SIMD) && (defined(__GNUC__) || defined(__clang__))
#include <emmintrin.h>
#define COMMONLIB_XML_CHECK_SSE2 1
#endif

namespace xml {
namespace detail {

const char kDoctypeReason[] = "document type declarations are not supported";

namespace {

// ---- Byte classes -------------------------------------------------------------------------

enum : unsigned char {
  kNameStart = 1,    // ASCII NameStartChar
  kNameChar = 2,     // ASCII NameChar
  kHigh = 4,         // >= 0x80: part of a multi-byte character
  kTextStop = 8,     // ends a run of text: '<', '&', ']', NUL
  kDoubleStop = 16,  // ends a run of a "-quoted value: '"', '<', '&', NUL
  kSingleStop = 32,  // ends a run of a '-quoted value: '\'', '<', '&', NUL
  kSpace = 64,       // the white space of XML: space, tab, CR, LF
};

constexpr unsigned char Classify(int c) {
  return static_cast<unsigned char>(
      ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'
           ? kNameStart | kNameChar
           : 0) |
      ((c >= '0' && c <= '9') || c == '-' || c == '.' ? kNameChar : 0) | (c >= 0x80 ? kHigh : 0) |
      (c == '<' || c == '&' || c == ']' || c == 0 ? kTextStop : 0) |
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

// The first byte from p on that is a, b or c, or the terminating NUL at end. stop is the
// class of those bytes (with NUL) for the bytes that remain after the last 16.
inline const unsigned char* SkipRun(const unsigned char* p, const unsigned char* end,
                                    unsigned char a, unsigned char b, unsigned char c,
                                    unsigned char stop) {
#ifdef COMMONLIB_XML_CHECK_SSE2
  const __m128i va = _mm_set1_epi8(static_cast<char>(a));
  const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
  const __m128i vc = _mm_set1_epi8(static_cast<char>(c));
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                      _mm_cmpeq_epi8(v, vc));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#else
  (void)end;
  (void)a;
  (void)b;
  (void)c;
#endif
  while (!(ClassOf(*p) & stop)) ++p;
  return p;
}

inline const unsigned char* SkipSpace(const unsigned char* p) {
  while (ClassOf(*p) & kSpace) ++p;
  return p;
}

// ---- Characters ---------------------------------------------------------------------------

// Decodes the UTF-8 character at p (before end) into code; its length, or 0 when the bytes
// are not a well-formed UTF-8 sequence (overlong forms, surrogates and values beyond
// U+10FFFF included).
std::size_t DecodeUtf8(const unsigned char* p, const unsigned char* end, std::uint32_t& code) {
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
bool IsNameStartCode(std::uint32_t c) {
  return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
         (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0xEFFFF);
}

// NameChar of XML 1.0 (fifth edition) beyond ASCII.
bool IsNameCode(std::uint32_t c) {
  return IsNameStartCode(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
         (c >= 0x203F && c <= 0x2040);
}

// The Char production: what a character reference may name. Control characters other than
// tab, CR and LF are taken as well, since values carry every byte but NUL and the writer
// gives the bytes below 0x20 as character references.
bool IsReferableCode(std::uint32_t c) {
  return (c >= 0x1 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The Char production of XML 1.0.
bool IsCharCode(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Checks a name whose bytes (begin to end, at least one) include one >= 0x80.
bool IsNameWithHighBytes(const unsigned char* begin, const unsigned char* end) {
  for (const unsigned char* p = begin; p < end;) {
    std::uint32_t code = 0;
    const std::size_t length = DecodeUtf8(p, end, code);
    if (length == 0) {
      ++p;  // not UTF-8: carried as it is
      continue;
    }
    if (code >= 0x80 && !(p == begin ? IsNameStartCode(code) : IsNameCode(code))) return false;
    p += length;
  }
  return true;
}

// The end of the name at p, or p when no name starts there. bad tells whether a name with
// bytes >= 0x80 breaks the Name production.
inline const unsigned char* ScanName(const unsigned char* p, bool& bad) {
  unsigned char seen = ClassOf(*p);
  if (!(seen & (kNameStart | kHigh))) return p;
  const unsigned char* q = p + 1;
  while (ClassOf(*q) & (kNameChar | kHigh)) seen |= ClassOf(*q++);
  bad = (seen & kHigh) != 0 && !IsNameWithHighBytes(p, q);
  return q;
}

std::string Quoted(const unsigned char* begin, const unsigned char* end) {
  return "'" +
         std::string(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)) +
         "'";
}

std::string Hex(std::uint32_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  while (digits.size() < 4) digits.insert(digits.begin(), '0');
  return digits;
}

// ---- Markup -------------------------------------------------------------------------------

// A name seen on the current start tag, for the duplicate check.
struct SeenName {
  const unsigned char* begin;
  std::uint32_t size;
};

// For each name size up to eight, the mask that keeps the first size bytes of eight loaded
// from memory.
struct KeyMasks {
  std::uint64_t of[9];
};

KeyMasks MakeKeyMasks() {
  KeyMasks masks;
  for (int size = 0; size <= 8; ++size) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = i < size ? 0xFF : 0;
    std::memcpy(&masks.of[size], bytes, 8);
  }
  return masks;
}

const KeyMasks kKeyMasks = MakeKeyMasks();

// Elements with more attributes than this are checked for duplicates by sorting.
const std::size_t kPairwiseAttributeLimit = 32;

// The attribute names of one start tag, as separate arrays of plain values (cheaper to fill
// than records), and a filter with one bit per key: most names skip the comparisons.
struct TagNames {
  const unsigned char* begins[kPairwiseAttributeLimit];
  std::uint32_t sizes[kPairwiseAttributeLimit];
  std::uint64_t keys[kPairwiseAttributeLimit];
  std::size_t count;
  std::uint64_t filter;
};

class MarkupChecker {
 public:
  MarkupChecker(const std::string& text, std::size_t start, CheckFailure& failure)
      : begin_(reinterpret_cast<const unsigned char*>(text.c_str())),
        start_(begin_ + start),
        end_(begin_ + text.size()),
        failure_(failure) {}

  bool Run() {
    const unsigned char* p = start_;
    for (;;) {
      p = Text(p);
      if (p == nullptr) return false;
      if (*p == 0) return true;
      switch (p[1]) {  // p is at '<'
        case '/':
          p = EndTag(p);
          break;
        case '!':
          p = Declaration(p);
          break;
        case '?':
          p = ProcessingInstruction(p);
          break;
        default: {
#ifdef COMMONLIB_XML_CHECK_SSE2
          const unsigned char* const after = PlainStartTag(p);
          p = after != nullptr ? after : StartTag(p);
#else
          p = StartTag(p);
#endif
          break;
        }
      }
      if (p == nullptr) return false;
    }
  }

 private:
  const unsigned char* Fail(const unsigned char* at, const std::string& reason) {
    failure_.reason = reason;
    failure_.offset = static_cast<std::size_t>(at - begin_);
    return nullptr;
  }

  // Text up to the next '<' (or the end): references and "]]>" are checked.
  const unsigned char* Text(const unsigned char* p) {
    for (;;) {
      p = SkipRun(p, end_, '<', '&', ']', kTextStop);
      if (*p == '<' || *p == 0) return p;
      if (*p == '&') {
        p = Reference(p);
        if (p == nullptr) return nullptr;
      } else {  // ']'
        if (p[1] == ']' && p[2] == '>') return Fail(p, "']]>' in text");
        ++p;
      }
    }
  }

  // p at '&': one of the five predefined entities or a character reference. The byte after
  // it, or null.
  const unsigned char* Reference(const unsigned char* p) {
    const unsigned char* q = p + 1;
    if (*q == '#') {
      ++q;
      const bool hex = *q == 'x';
      if (hex) ++q;
      const unsigned char* const digits = q;
      std::uint32_t value = 0;
      for (;; ++q) {
        std::uint32_t digit;
        if (*q >= '0' && *q <= '9') {
          digit = static_cast<std::uint32_t>(*q - '0');
        } else if (hex && (*q | 0x20) >= 'a' && (*q | 0x20) <= 'f') {
          digit = static_cast<std::uint32_t>((*q | 0x20) - 'a' + 10);
        } else {
          break;
        }
        // Past U+10FFFF the value only has to stay out of range, not exact.
        if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + digit;
      }
      if (q == digits || *q != ';') {
        return Fail(p, "malformed character reference " + Quoted(p, q + (*q == ';' ? 1 : 0)));
      }
      if (value == 0) return Fail(p, "character reference to U+0000, which XML cannot carry");
      if (value > 0x10FFFF) return Fail(p, "character reference beyond U+10FFFF");
      if (!IsReferableCode(value)) {
        return Fail(p,
                    "character reference to U+" + Hex(value) + ", which is not an XML character");
      }
      return q + 1;
    }
    bool bad = false;
    const unsigned char* const end = ScanName(q, bad);
    if (end == q) return Fail(p, "'&' that does not start a reference");
    if (*end != ';') return Fail(p, "entity reference " + Quoted(p, end) + " without ';'");
    const std::size_t size = static_cast<std::size_t>(end - q);
    const char* const name = reinterpret_cast<const char*>(q);
    const bool predefined =
        (size == 2 && (std::memcmp(name, "lt", 2) == 0 || std::memcmp(name, "gt", 2) == 0)) ||
        (size == 3 && std::memcmp(name, "amp", 3) == 0) ||
        (size == 4 && (std::memcmp(name, "apos", 4) == 0 || std::memcmp(name, "quot", 4) == 0));
    if (!predefined) return Fail(p, "reference to the undeclared entity " + Quoted(q, end));
    return end + 1;
  }

  const unsigned char* EndTag(const unsigned char* p) {
    // pugixml has matched the name against the start tag; an end tag holds no quotes.
    const unsigned char* const close =
        reinterpret_cast<const unsigned char*>(std::strchr(reinterpret_cast<const char*>(p), '>'));
    if (close == nullptr) return Fail(p, "unterminated end tag");
    return close + 1;
  }

  // p at "<!": a comment, a CDATA section or a document type declaration.
  const unsigned char* Declaration(const unsigned char* p) {
    const char* const s = reinterpret_cast<const char*>(p);
    if (std::strncmp(s, "<!--", 4) == 0) {
      // The first "--" after the opening must be the one that closes the comment.
      const char* q = s + 4;
      while ((q = std::strchr(q, '-')) != nullptr) {
        if (q[1] == '-') {
          if (q[2] == '>') return reinterpret_cast<const unsigned char*>(q + 3);
          return Fail(reinterpret_cast<const unsigned char*>(q), "'--' inside a comment");
        }
        ++q;
      }
      return Fail(p, "unterminated comment");
    }
    if (std::strncmp(s, "<![CDATA[", 9) == 0) {
      const char* const end = std::strstr(s + 9, "]]>");
      if (end == nullptr) return Fail(p, "unterminated CDATA section");
      return reinterpret_cast<const unsigned char*>(end + 3);
    }
    if (std::strncmp(s, "<!DOCTYPE", 9) == 0) return Fail(p, kDoctypeReason);
    return Fail(p, "unrecognized markup");
  }

  // p at "<?". The XML declaration at the start has been checked already.
  const unsigned char* ProcessingInstruction(const unsigned char* p) {
    const unsigned char* const target = p + 2;
    bool bad = false;
    const unsigned char* const end = ScanName(target, bad);
    if (end == target || bad) return Fail(target, "malformed processing instruction target");
    if (end - target == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l') {
      const bool lower = target[0] == 'x' && target[1] == 'm' && target[2] == 'l';
      if (!lower) {
        return Fail(p, "processing instruction target " + Quoted(target, end) + " is reserved");
      }
      if (p != start_) return Fail(p, "XML declaration not at the start of the document");
    }
    if (!(ClassOf(*end) & kSpace) && !(end[0] == '?' && end[1] == '>')) {
      return Fail(end, "processing instruction target " + Quoted(target, end) +
                           " not followed by white space");
    }
    const char* const close = std::strstr(reinterpret_cast<const char*>(end), "?>");
    if (close == nullptr) return Fail(p, "unterminated processing instruction");
    return reinterpret_cast<const unsigned char*>(close + 2);
  }

#ifdef COMMONLIB_XML_CHECK_SSE2
  // Bytes of interest in a 64-byte chunk, one bit per byte (bit i for byte i).
  struct Chunk {
    std::uint64_t quote;    // '"'
    std::uint64_t equals;   // '='
    std::uint64_t greater;  // '>'
    std::uint64_t space;    // bytes up to 0x20
    std::uint64_t markup;   // '<' and '&'
    std::uint64_t odd;      // '\'' and bytes >= 0x80
  };

  static std::uint64_t Bits(__m128i lanes, int shift) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes))) << shift;
  }

  static void Classify(const unsigned char* p, Chunk& chunk) {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i equals = _mm_set1_epi8('=');
    const __m128i greater = _mm_set1_epi8('>');
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i less = _mm_set1_epi8('<');
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i apostrophe = _mm_set1_epi8('\'');
    const __m128i zero = _mm_setzero_si128();
    chunk.quote = chunk.equals = chunk.greater = chunk.space = 0;
    chunk.markup = chunk.odd = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      const int shift = 16 * i;
      chunk.quote |= Bits(_mm_cmpeq_epi8(v, quote), shift);
      chunk.equals |= Bits(_mm_cmpeq_epi8(v, equals), shift);
      chunk.greater |= Bits(_mm_cmpeq_epi8(v, greater), shift);
      chunk.space |= Bits(_mm_cmpeq_epi8(_mm_max_epu8(v, space), space), shift);
      chunk.markup |=
          Bits(_mm_or_si128(_mm_cmpeq_epi8(v, less), _mm_cmpeq_epi8(v, ampersand)), shift);
      chunk.odd |=
          Bits(_mm_or_si128(_mm_cmpeq_epi8(v, apostrophe), _mm_cmplt_epi8(v, zero)), shift);
    }
  }

  // Bit i set when an odd number of the bits up to i are set.
  static std::uint64_t PrefixXor(std::uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
  }

  // The common start tag, 64 bytes at a time: ASCII names, values in double quotes without
  // '<', each name right before its '='. pugixml has matched the quotes, so the bytes inside
  // values are those after an odd number of quotes; a name starts after the last space
  // outside values before its '='; references in values are checked one by one. The byte
  // after the tag; null when the tag has another form or a fault, and StartTag must read it
  // (which then reports the first fault in the tag).
  const unsigned char* PlainStartTag(const unsigned char* p) {
    TagNames names;
    names.count = 0;
    names.filter = 0;
    const unsigned char* name = p + 1;
    const unsigned char* nameEnd = nullptr;
    const unsigned char* lastSpace = nullptr;
    std::uint64_t carry = 0;  // all ones when a chunk starts inside a value
    for (const unsigned char* base = p;; base += 64) {
      if (end_ - base < 64) return nullptr;
      Chunk chunk;
      Classify(base, chunk);
      if (base == p) chunk.markup &= ~std::uint64_t(1);  // the tag's own '<'
      const std::uint64_t inside = PrefixXor(chunk.quote) ^ carry;
      const std::uint64_t outside = ~inside;
      const std::uint64_t greater = chunk.greater & outside;
      const unsigned end = greater != 0 ? static_cast<unsigned>(__builtin_ctzll(greater)) : 64;
      const std::uint64_t tag = end >= 63 ? ~std::uint64_t(0) : (std::uint64_t(2) << end) - 1;
      // A single-quoted value or a name with non-ASCII bytes: the general reading.
      if (chunk.odd & outside & tag) return nullptr;
      // '<' or '&' can only be in values: '<' for the general reading to report, '&' to be
      // checked as a reference.
      for (std::uint64_t marks = chunk.markup & tag; marks != 0; marks &= marks - 1) {
        const unsigned char* const mark = base + __builtin_ctzll(marks);
        if (*mark == '<' || Reference(mark) == nullptr) return nullptr;
      }
      const std::uint64_t spaces = chunk.space & outside & tag;
      if (base == p) {
        // The element name ends at the first space or '>' (or the '/' before it).
        const std::uint64_t stops = (spaces | greater) & ~std::uint64_t(1);
        if (stops == 0) return nullptr;
        nameEnd = base + __builtin_ctzll(stops);
        if (nameEnd[-1] == '/') --nameEnd;
        if (nameEnd == name) return nullptr;
      }
      std::uint64_t equals = chunk.equals & outside & tag;
      while (equals != 0) {
        const unsigned at = static_cast<unsigned>(__builtin_ctzll(equals));
        equals &= equals - 1;
        const std::uint64_t below = spaces & ((std::uint64_t(1) << at) - 1);
        const unsigned char* const begin = below != 0 ? base + (64 - __builtin_clzll(below))
                                           : lastSpace != nullptr ? lastSpace + 1
                                                                  : nullptr;
        const unsigned char* const finish = base + at;
        if (begin == nullptr || begin >= finish || begin <= nameEnd) return nullptr;
        if (!Remember(names, begin, static_cast<std::uint32_t>(finish - begin))) return nullptr;
      }
      if (spaces != 0) lastSpace = base + (63 - __builtin_clzll(spaces));
      if (end < 64) {
        if (names.count > kPairwiseAttributeLimit && FirstRepeated() != nullptr) return nullptr;
        return base + end + 1;
      }
      carry = (inside >> 63) != 0 ? ~std::uint64_t(0) : 0;
    }
  }
#endif

  // A start tag. pugixml has checked its form (names, white space between attributes,
  // '=' and matching quotes), so a name ends at the first '=', '/', '>' or byte up to
  // 0x20; what is left to check is non-ASCII names, repeated names and the values.
  const unsigned char* StartTag(const unsigned char* p) {
    const unsigned char* const name = p + 1;
    bool high = false;
    const unsigned char* q = NameEnd(name, high);
    if (q == name) return Fail(name, "malformed start tag");
    if (high && !IsNameWithHighBytes(name, q)) {
      return Fail(name, "element name " + Quoted(name, q) + " is not an XML name");
    }
    const unsigned char* const nameEnd = q;

    TagNames names;
    names.count = 0;
    names.filter = 0;
    for (;;) {
      // q is after the element name or after the closing quote of a value.
      if (!(ClassOf(*q) & kSpace)) break;
      q = SkipSpace(q + 1);
      if (*q == '>' || *q == '/') break;

      const unsigned char* const attribute = q;
      q = NameEnd(attribute, high);
      if (q == attribute) return Fail(q, "malformed attribute");
      if (high && !IsNameWithHighBytes(attribute, q)) {
        return Fail(attribute, "attribute name " + Quoted(attribute, q) + " of element " +
                                   Quoted(name, nameEnd) + " is not an XML name");
      }
      const std::uint32_t size = static_cast<std::uint32_t>(q - attribute);
      if (!Remember(names, attribute, size)) return Duplicate(attribute, q, name, nameEnd);

      if (*q != '=') q = SkipSpace(q);
      if (*q != '=') return Fail(q, "malformed attribute");
      ++q;
      if (*q != '"' && *q != '\'') q = SkipSpace(q);
      const unsigned char quote = *q;
      if (quote != '"' && quote != '\'') return Fail(q, "malformed attribute");
      q = quote == '"' ? Value<'"'>(q + 1, attribute, size) : Value<'\''>(q + 1, attribute, size);
      if (q == nullptr) return nullptr;
      ++q;
    }
    if (*q != '>' && !(*q == '/' && q[1] == '>')) return Fail(q, "malformed start tag");
    if (names.count > kPairwiseAttributeLimit) {
      const SeenName* const duplicate = FirstRepeated();
      if (duplicate != nullptr) {
        return Duplicate(duplicate->begin, duplicate->begin + duplicate->size, name, nameEnd);
      }
    }
    return q + (*q == '>' ? 1 : 2);
  }

  // Adds a name of the current start tag; false when it was there already. The common
  // case (no filter bit taken yet) stays inline.
  bool Remember(TagNames& names, const unsigned char* attribute, std::uint32_t size) {
    const std::uint64_t key = Key(attribute, size);
    const std::uint64_t bit = std::uint64_t(1) << ((key * 0x9E3779B97F4A7C15u) >> 58);
    const std::size_t count = names.count;
    if ((names.filter & bit) != 0 || count >= kPairwiseAttributeLimit) {
      return RememberSlowly(names, attribute, size, key, bit);
    }
    names.filter |= bit;
    names.begins[count] = attribute;
    names.sizes[count] = size;
    names.keys[count] = key;
    names.count = count + 1;
    return true;
  }

  bool RememberSlowly(TagNames& names, const unsigned char* attribute, std::uint32_t size,
                      std::uint64_t key, std::uint64_t bit) {
    std::size_t& count = names.count;
    if (count < kPairwiseAttributeLimit) {
      for (std::size_t i = 0; i < count; ++i) {
        if (names.keys[i] == key && names.sizes[i] == size &&
            std::memcmp(names.begins[i], attribute, size) == 0) {
          return false;
        }
      }
      names.filter |= bit;
      names.begins[count] = attribute;
      names.sizes[count] = size;
      names.keys[count] = key;
    } else {
      if (count == kPairwiseAttributeLimit) {
        many_.clear();
        for (std::size_t i = 0; i < count; ++i) many_.push_back({names.begins[i], names.sizes[i]});
      }
      many_.push_back({attribute, size});
    }
    ++count;
    return true;
  }

  // The end of the name at p (the first '=', '/', '>' or byte up to 0x20); high tells
  // whether it holds a byte >= 0x80.
  const unsigned char* NameEnd(const unsigned char* p, bool& high) const {
#ifdef COMMONLIB_XML_CHECK_SSE2
    if (end_ - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i stops = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(v, vectors_.equals), _mm_cmpeq_epi8(v, vectors_.slash)),
          _mm_or_si128(_mm_cmpeq_epi8(v, vectors_.greater),
                       _mm_cmpeq_epi8(_mm_max_epu8(v, vectors_.space), vectors_.space)));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
      if (mask != 0) {
        const unsigned size = static_cast<unsigned>(__builtin_ctz(mask));
        high = (static_cast<unsigned>(_mm_movemask_epi8(v)) & ((1u << size) - 1)) != 0;
        return p + size;
      }
    }
#endif
    unsigned char seen = 0;
    while (ClassOf(*p) & (kNameChar | kHigh)) seen |= ClassOf(*p++);
    high = (seen & kHigh) != 0;
    return p;
  }

  // The value after its opening quote: the closing quote, or null.
  template <unsigned char quote>
  const unsigned char* Value(const unsigned char* q, const unsigned char* attribute,
                             std::uint32_t size) {
    const unsigned char stop = quote == '"' ? kDoubleStop : kSingleStop;
    for (;;) {
#ifdef COMMONLIB_XML_CHECK_SSE2
      const unsigned char* const last = end_ - 16;  // the last start of a full block
      const __m128i quotes = _mm_set1_epi8(static_cast<char>(quote));
      const __m128i less = _mm_set1_epi8('<');
      const __m128i ampersand = _mm_set1_epi8('&');
      for (;;) {
        if (q > last) {
          q = SkipBytes(q, stop);
          break;
        }
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, quotes),
                         _mm_or_si128(_mm_cmpeq_epi8(v, less), _mm_cmpeq_epi8(v, ampersand)))));
        if (mask != 0) {
          q += __builtin_ctz(mask);
          break;
        }
        q += 16;
      }
#else
      q = SkipBytes(q, stop);
#endif
      if (*q == quote) return q;
      if (*q == '&') {
        q = Reference(q);
        if (q == nullptr) return nullptr;
      } else if (*q == '<') {
        return Fail(q, "'<' in the value of attribute " + Quoted(attribute, attribute + size));
      } else {
        return Fail(attribute, "unterminated attribute value");
      }
    }
  }

  static const unsigned char* SkipBytes(const unsigned char* p, unsigned char stop) {
    while (!(ClassOf(*p) & stop)) ++p;
    return p;
  }

  // A cheap filter of a name: its first eight bytes (fewer for shorter names). Equal names
  // give equal keys; equal keys are compared in full.
  std::uint64_t Key(const unsigned char* name, std::uint32_t size) const {
    std::uint64_t key = 0;
    if (end_ - name >= 8) {
      // One load; the bytes after a short name are masked off, wherever the byte order
      // puts them.
      std::memcpy(&key, name, 8);
      return size < 8 ? key & kKeyMasks.of[size] : key;
    }
    unsigned char bytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(bytes, name, size < 8 ? size : 8);
    std::memcpy(&key, bytes, 8);
    return key;
  }

  static bool Same(const SeenName& a, const SeenName& b) {
    return a.size == b.size && std::memcmp(a.begin, b.begin, a.size) == 0;
  }

  const unsigned char* Duplicate(const unsigned char* second, const unsigned char* secondEnd,
                                 const unsigned char* name, const unsigned char* nameEnd) {
    return Fail(second, "duplicate attribute " + Quoted(second, secondEnd) + " on element " +
                            Quoted(name, nameEnd));
  }

  // Among the names in many_ (in document order), the second occurrence of a repeated
  // name that comes first in the document, or null.
  const SeenName* FirstRepeated() {
    sorted_.assign(many_.begin(), many_.end());
    std::sort(sorted_.begin(), sorted_.end(), [](const SeenName& a, const SeenName& b) {
      if (a.size != b.size) return a.size < b.size;
      const int order = std::memcmp(a.begin, b.begin, a.size);
      return order != 0 ? order < 0 : a.begin < b.begin;
    });
    const SeenName* first = nullptr;
    for (std::size_t i = 1; i < sorted_.size(); ++i) {
      if (Same(sorted_[i - 1], sorted_[i]) && (i < 2 || !Same(sorted_[i - 2], sorted_[i])) &&
          (first == nullptr || sorted_[i].begin < first->begin)) {
        first = &sorted_[i];
      }
    }
    return first;
  }

  const unsigned char* const begin_;
  const unsigned char* const start_;
  const unsigned char* const end_;  // the terminating NUL
#ifdef COMMONLIB_XML_CHECK_SSE2
  // Each byte of interest in all sixteen lanes.
  struct Vectors {
    __m128i equals = _mm_set1_epi8('=');
    __m128i slash = _mm_set1_epi8('/');
    __m128i greater = _mm_set1_epi8('>');
    __m128i less = _mm_set1_epi8('<');
    __m128i ampersand = _mm_set1_epi8('&');
    __m128i space = _mm_set1_epi8(0x20);
    __m128i doubleQuote = _mm_set1_epi8('"');
    __m128i singleQuote = _mm_set1_epi8('\'');
  } const vectors_;
#endif
  CheckFailure& failure_;
  std::vector<SeenName> many_;    // names of a start tag with many attributes
  std::vector<SeenName> sorted_;  // the same, sorted
};

// ---- Prolog and encoding ------------------------------------------------------------------

bool Fails(CheckFailure& failure, std::size_t offset, const std::string& reason) {
  failure.reason = reason;
  failure.offset = offset;
  return false;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  const std::size_t size = std::strlen(b);
  if (a.size() != size) return false;
  for (std::size_t i = 0; i < size; ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The first offset at or after p that is not XML white space.
std::size_t SkipSpaceAt(const std::string& text, std::size_t p) {
  while (p < text.size() && (ClassOf(static_cast<unsigned char>(text[p])) & kSpace)) ++p;
  return p;
}

// A document type declaration anywhere in the prolog: before the first element, after
// white space, comments, processing instructions and the XML declaration.
bool CheckNoDoctype(const std::string& text, std::size_t start, CheckFailure& failure) {
  std::size_t p = start;
  for (;;) {
    p = SkipSpaceAt(text, p);
    std::size_t end;
    if (text.compare(p, 9, "<!DOCTYPE") == 0) return Fails(failure, p, kDoctypeReason);
    if (text.compare(p, 4, "<!--") == 0) {
      end = text.find("-->", p + 4);
      if (end != std::string::npos) end += 3;
    } else if (text.compare(p, 2, "<?") == 0) {
      end = text.find("?>", p + 2);
      if (end != std::string::npos) end += 2;
    } else {
      return true;
    }
    if (end == std::string::npos) return true;
    p = end;
  }
}

// The XML declaration's parts, as far as they are read.
struct Declaration {
  std::string encoding;  // empty when not given
  std::size_t encodingOffset = 0;
};

// Reads a pseudo-attribute of the XML declaration at p: name, Eq, quoted value.
bool ReadPseudoAttribute(const std::string& text, std::size_t& p, const char* name,
                         std::string& value, std::size_t& valueOffset) {
  const std::size_t size = std::strlen(name);
  if (text.compare(p, size, name) != 0) return false;
  std::size_t q = SkipSpaceAt(text, p + size);
  if (q >= text.size() || text[q] != '=') return false;
  q = SkipSpaceAt(text, q + 1);
  if (q >= text.size() || (text[q] != '"' && text[q] != '\'')) return false;
  const char quote = text[q];
  const std::size_t end = text.find_first_of(std::string(1, quote) + "<>?", q + 1);
  if (end == std::string::npos || text[end] != quote) return false;
  value = text.substr(q + 1, end - q - 1);
  valueOffset = q + 1;
  p = end + 1;
  return true;
}

bool IsEncodingName(const std::string& name) {
  if (name.empty() || !((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return false;
  }
  for (const char c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
          c == '_' || c == '-')) {
      return false;
    }
  }
  return true;
}

// The XML declaration at start, when the text begins with one: '<?xml' VersionInfo
// EncodingDecl? SDDecl? S? '?>', version "1.0".
bool CheckXmlDeclaration(const std::string& text, std::size_t start, Declaration& declaration,
                         CheckFailure& failure) {
  if (text.compare(start, 5, "<?xml") != 0 || start + 5 >= text.size() ||
      !((ClassOf(static_cast<unsigned char>(text[start + 5])) & kSpace) ||
        text[start + 5] == '?')) {
    return true;  // none (a PI with another spelling of "xml" is refused as a reserved target)
  }
  const std::string malformed = "malformed XML declaration";
  std::size_t p = start + 5;
  std::size_t q = SkipSpaceAt(text, p);
  std::string value;
  std::size_t valueOffset = 0;
  if (q == p || !ReadPseudoAttribute(text, q, "version", value, valueOffset)) {
    if (text.compare(q, 7, "version") == 0) return Fails(failure, q, malformed);
    return Fails(failure, q, "XML declaration without a version first");
  }
  if (value != "1.0")
    return Fails(failure, valueOffset, "XML version '" + value + "' is not supported");
  p = q;
  q = SkipSpaceAt(text, p);
  if (q != p && text.compare(q, 8, "encoding") == 0) {
    if (!ReadPseudoAttribute(text, q, "encoding", value, valueOffset)) {
      return Fails(failure, q, malformed);
    }
    if (!IsEncodingName(value)) {
      return Fails(failure, valueOffset, "invalid encoding name '" + value + "'");
    }
    declaration.encoding = value;
    declaration.encodingOffset = valueOffset;
    p = q;
    q = SkipSpaceAt(text, p);
  }
  if (q != p && text.compare(q, 10, "standalone") == 0) {
    if (!ReadPseudoAttribute(text, q, "standalone", value, valueOffset)) {
      return Fails(failure, q, malformed);
    }
    if (value != "yes" && value != "no") {
      return Fails(failure, valueOffset, "standalone must be 'yes' or 'no', not '" + value + "'");
    }
    q = SkipSpaceAt(text, q);
  }
  if (text.compare(q, 2, "?>") != 0) return Fails(failure, q, malformed);
  return true;
}

// Appends the UTF-8 form of code.
void AppendUtf8(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 after its byte-order mark into UTF-8.
bool Utf16ToUtf8(const std::string& text, bool bigEndian, std::string& out, CheckFailure& failure) {
  const unsigned char* const data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (size % 2 != 0) return Fails(failure, 0, "UTF-16 text ends in the middle of a character");
  out.clear();
  out.reserve(size / 2);
  for (std::size_t i = 2; i < size; i += 2) {
    std::uint32_t unit = bigEndian ? (data[i] << 8 | data[i + 1]) : (data[i + 1] << 8 | data[i]);
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      std::uint32_t low = 0;
      if (unit <= 0xDBFF && i + 3 < size) {
        low = bigEndian ? (data[i + 2] << 8 | data[i + 3]) : (data[i + 3] << 8 | data[i + 2]);
      }
      if (low < 0xDC00 || low > 0xDFFF) {
        return Fails(failure, out.size(), "unpaired surrogate in UTF-16 text");
      }
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (!IsCharCode(unit)) {
      // Decoded characters are held to the Char production; only bytes of UTF-8 text pass
      // through as they are.
      return Fails(failure, out.size(),
                   "character U+" + Hex(unit) + ", which is not an XML character, in UTF-16 text");
    }
    AppendUtf8(unit, out);
  }
  return true;
}

bool IsUtf16Name(const std::string& encoding) {
  return EqualsIgnoringCase(encoding, "UTF-16") || EqualsIgnoringCase(encoding, "UTF-16LE") ||
         EqualsIgnoringCase(encoding, "UTF-16BE");
}

// Names of encodings whose text is not ASCII-compatible, so a text that reads as ASCII here
// cannot be in them.
bool IsWideEncodingName(const std::string& encoding) {
  return IsUtf16Name(encoding) || EqualsIgnoringCase(encoding, "UTF-32") ||
         EqualsIgnoringCase(encoding, "UTF-32LE") || EqualsIgnoringCase(encoding, "UTF-32BE") ||
         EqualsIgnoringCase(encoding, "UCS-2") || EqualsIgnoringCase(encoding, "UCS-4") ||
         EqualsIgnoringCase(encoding, "ISO-10646-UCS-2") ||
         EqualsIgnoringCase(encoding, "ISO-10646-UCS-4");
}

bool IsUtf8Name(const std::string& encoding) {
  return EqualsIgnoringCase(encoding, "UTF-8") || EqualsIgnoringCase(encoding, "US-ASCII") ||
         EqualsIgnoringCase(encoding, "ASCII");
}

bool IsLatin1Name(const std::string& encoding) {
  return EqualsIgnoringCase(encoding, "ISO-8859-1") || EqualsIgnoringCase(encoding, "ISO_8859-1") ||
         EqualsIgnoringCase(encoding, "latin1");
}

bool IsWindows1252Name(const std::string& encoding) {
  return EqualsIgnoringCase(encoding, "windows-1252") || EqualsIgnoringCase(encoding, "cp1252");
}

// windows-1252 is ISO-8859-1 but for 0x80 to 0x9F, which hold printable characters there; 0
// marks the five bytes it leaves undefined.
const std::uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Converts single-byte text to UTF-8, windows-1252 when windows1252 is set, else ISO-8859-1.
bool SingleByteToUtf8(const std::string& text, bool windows1252, std::string& out,
                      CheckFailure& failure) {
  out.clear();
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::uint32_t code = c;
    if (windows1252 && c >= 0x80 && c <= 0x9F) {
      code = kWindows1252High[c - 0x80];
      if (code == 0) return Fails(failure, i, "byte undefined in windows-1252");
    }
    AppendUtf8(code, out);
  }
  return true;
}

}  // namespace

bool IsXmlName(const char* name, std::size_t size) {
  const unsigned char* const begin = reinterpret_cast<const unsigned char*>(name);
  const unsigned char* const end = begin + size;
  if (size == 0 || !(ClassOf(begin[0]) & (kNameStart | kHigh))) return false;
  unsigned char seen = ClassOf(begin[0]);
  for (const unsigned char* p = begin + 1; p < end; ++p) {
    if (!(ClassOf(*p) & (kNameChar | kHigh))) return false;
    seen |= ClassOf(*p);
  }
  return (seen & kHigh) == 0 || IsNameWithHighBytes(begin, end);
}

bool PrepareText(const std::string& text, std::string& converted, const std::string** out,
                 std::size_t* start, CheckFailure& failure) {
  *out = &text;
  *start = 0;
  const bool utf16 = text.size() >= 2 && ((text[0] == '\xfe' && text[1] == '\xff') ||
                                          (text[0] == '\xff' && text[1] == '\xfe'));
  if (utf16) {
    *out = &converted;  // failures count bytes of what is converted so far
    if (!Utf16ToUtf8(text, text[0] == '\xfe', converted, failure)) return false;
    // A second mark is a character before the root element (pugixml would skip it as the
    // UTF-8 mark of the converted text).
    if (converted.compare(0, 3, "\xef\xbb\xbf") == 0) {
      return Fails(failure, 0, "text outside the root element");
    }
  } else if (text.compare(0, 2, std::string("\0<", 2)) == 0 ||
             text.compare(0, 2, std::string("<\0", 2)) == 0) {
    return Fails(failure, 0, "UTF-16 text without a byte-order mark");
  }
  const std::string& utf8 = **out;
  const bool bom = !utf16 && utf8.compare(0, 3, "\xef\xbb\xbf") == 0;
  if (bom) *start = 3;

  // The prolog scan reads lengths, not NUL-terminated text, so a document type declaration
  // is named even before a NUL byte later in the text.
  if (!CheckNoDoctype(utf8, *start, failure)) return false;
  if (const void* nul = std::memchr(utf8.data(), '\0', utf8.size())) {
    return Fails(failure, static_cast<std::size_t>(static_cast<const char*>(nul) - utf8.data()),
                 "NUL byte in the text");
  }
  Declaration declaration;
  if (!CheckXmlDeclaration(utf8, *start, declaration, failure)) return false;
  const std::string& encoding = declaration.encoding;
  if (encoding.empty()) return true;
  const std::string quoted = "'" + encoding + "'";
  if (utf16) {
    if (!IsUtf16Name(encoding)) {
      return Fails(failure, declaration.encodingOffset,
                   "text in UTF-16 declares the encoding " + quoted);
    }
  } else if (bom) {
    if (!EqualsIgnoringCase(encoding, "UTF-8")) {
      return Fails(failure, declaration.encodingOffset,
                   "text with a UTF-8 byte-order mark declares the encoding " + quoted);
    }
  } else if (IsLatin1Name(encoding) || IsWindows1252Name(encoding)) {
    if (!SingleByteToUtf8(text, IsWindows1252Name(encoding), converted, failure)) return false;
    *out = &converted;
  } else if (IsWideEncodingName(encoding)) {
    return Fails(failure, declaration.encodingOffset,
                 "text is not in its declared encoding " + quoted);
  } else if (!IsUtf8Name(encoding)) {
    return Fails(failure, declaration.encodingOffset, "unsupported encoding " + quoted);
  }
  return true;
}

std::size_t OriginalOffset(const std::string& text, const std::string& prepared,
                           std::size_t offset) {
  if (offset > prepared.size()) offset = prepared.size();
  const unsigned char* const data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  const bool utf16 =
      size >= 2 && ((data[0] == 0xFE && data[1] == 0xFF) || (data[0] == 0xFF && data[1] == 0xFE));
  std::size_t at = 0;        // into text
  std::size_t produced = 0;  // into prepared
  if (utf16) {
    const bool bigEndian = data[0] == 0xFE;
    at = 2;
    while (at + 1 < size) {
      std::uint32_t unit =
          bigEndian ? (data[at] << 8 | data[at + 1]) : (data[at + 1] << 8 | data[at]);
      std::size_t units = 1;
      if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < size) {
        unit = 0x10000;  // a pair: four bytes in UTF-8
        units = 2;
      }
      const std::size_t length = unit < 0x80 ? 1 : unit < 0x800 ? 2 : unit < 0x10000 ? 3 : 4;
      if (produced + length > offset) break;
      produced += length;
      at += 2 * units;
    }
    return at;
  }
  // A single-byte encoding: each byte became one UTF-8 sequence, whose length its first byte
  // tells.
  while (at < size && produced < prepared.size()) {
    const unsigned char lead = static_cast<unsigned char>(prepared[produced]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (produced + length > offset) break;
    produced += length;
    ++at;
  }
  return at;
}

bool CheckMarkup(const std::string& text, std::size_t start, CheckFailure& failure) {
  return MarkupChecker(text, start, failure).Run();
}

}  // namespace detail
}  // namespace xml
