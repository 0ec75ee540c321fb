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
#include <bitset>
#include <cstdint>
#include <cstring>
#include <vector>

#include "exc/exc.h"
#include "xml_scan.h"

namespace xml {
namespace detail {

const char kDoctypeReason[] = "document type declarations are not supported";

namespace {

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

// Text of the input in quotes for a reason, control characters escaped as exc::QuoteForMessage
// does, so that no reason can break a line.
std::string Quoted(const unsigned char* begin, const unsigned char* end) {
  return exc::QuoteForMessage(
      std::string(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)));
}

std::string Quoted(const std::string& text) { return exc::QuoteForMessage(text); }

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

template <class Path>
class MarkupChecker {
 public:
  MarkupChecker(const std::string& text, std::size_t start, CheckFailure& failure)
      : begin_(reinterpret_cast<const unsigned char*>(text.c_str())),
        start_(begin_ + start),
        end_(begin_ + text.size()),
        failure_(failure) {}

  bool Run() {
    // The XML declaration most writers give has nothing to check.
    static const char kPlainDeclaration[] = "<?xml version=\"1.0\"?>";
    const unsigned char* p = start_;
    if (std::strncmp(reinterpret_cast<const char*>(p), kPlainDeclaration,
                     sizeof(kPlainDeclaration) - 1) == 0) {
      p += sizeof(kPlainDeclaration) - 1;
    }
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
          const unsigned char* const after = Path::kBlocks ? PlainStartTag(p) : nullptr;
          p = after != nullptr ? after : StartTag(p);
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
    if (*p == '<') return p;  // the next tag right away, as between most tags
    for (;;) {
      p = SkipBytes(Path::Find(p, end_, '<', '&', ']'), kTextStop);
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

#ifdef COMMONLIB_XML_SCAN_SSE2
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
      // The last bytes of the text are read from a copy padded with NULs, which are none of
      // the bytes of interest but the spaces, and lie after the tag's end.
      unsigned char padded[64];
      const bool last = end_ - base < 64;
      if (last) {
        const std::size_t size = static_cast<std::size_t>(end_ - base);
        std::memcpy(padded, base, size);
        std::memset(padded + size, 0, 64 - size);
      }
      Chunk chunk;
      Path::ClassifyChunk(last ? padded : base, chunk);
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
      if (last) return nullptr;
      carry = (inside >> 63) != 0 ? ~std::uint64_t(0) : 0;
    }
  }
#else
  // Without a path of blocks, every start tag is read byte by byte.
  const unsigned char* PlainStartTag(const unsigned char*) { return nullptr; }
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
    unsigned size = 0;
    if (Path::NameStop(p, end_, size, high)) return p + size;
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
      q = SkipBytes(Path::Find(q, end_, quote, '<', '&'), stop);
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

// Whether a declared version is "1." and one or more digits. A document labelled with a later
// 1.x version is read as XML 1.0, as XML 1.0 asks of its processors; what such a document uses
// of the later version is refused as it would be in any document.
bool IsVersion1(const std::string& value) {
  if (value.size() < 3 || value[0] != '1' || value[1] != '.') return false;
  for (std::size_t i = 2; i < value.size(); ++i) {
    if (value[i] < '0' || value[i] > '9') return false;
  }
  return true;
}

// The XML declaration at start, when the text begins with one: '<?xml' VersionInfo
// EncodingDecl? SDDecl? S? '?>', version "1." and digits.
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
  if (!IsVersion1(value)) {
    return Fails(failure, valueOffset, "XML version " + Quoted(value) + " is not supported");
  }
  p = q;
  q = SkipSpaceAt(text, p);
  if (q != p && text.compare(q, 8, "encoding") == 0) {
    if (!ReadPseudoAttribute(text, q, "encoding", value, valueOffset)) {
      return Fails(failure, q, malformed);
    }
    if (!IsEncodingName(value)) {
      return Fails(failure, valueOffset, "invalid encoding name " + Quoted(value));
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
      return Fails(failure, valueOffset, "standalone must be 'yes' or 'no', not " + Quoted(value));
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

// The prolog most documents have: at most the XML declaration in one of the two forms
// writers give it (version 1.0, encoding UTF-8 or none), white space, then the root element's
// start tag. Such a prolog has nothing the full reading below would refuse or convert, and no
// document type declaration can come before the root; any other prolog is read in full.
bool IsPlainProlog(const std::string& text, std::size_t start) {
  static const char kPlain[] = "<?xml version=\"1.0\"?>";
  static const char kUtf8[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const char* p = text.c_str() + start;
  if (p[0] == '<' && p[1] == '?') {
    if (std::strncmp(p, kPlain, sizeof(kPlain) - 1) == 0) {
      p += sizeof(kPlain) - 1;
    } else if (std::strncmp(p, kUtf8, sizeof(kUtf8) - 1) == 0) {
      p += sizeof(kUtf8) - 1;
    } else {
      return false;
    }
  }
  const unsigned char* q = SkipSpace(reinterpret_cast<const unsigned char*>(p));
  return q[0] == '<' && (ClassOf(q[1]) & (kNameStart | kHigh)) != 0;
}

bool NoNul(const std::string& text, CheckFailure& failure) {
  const void* const nul = std::memchr(text.data(), '\0', text.size());
  if (nul == nullptr) return true;
  return Fails(failure, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()),
               "NUL byte in the text");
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

namespace {

// The name of the UTF-32 form text is in (judged from its first four bytes: a byte-order mark
// or a '<'), and whether it has a mark; null for text in no UTF-32 form.
const char* Utf32Form(const std::string& text, bool* mark) {
  if (text.size() < 4) return nullptr;
  const char* const head = text.data();
  *mark = true;
  if (std::memcmp(head, "\0\0\xfe\xff", 4) == 0) return "UTF-32BE";
  if (std::memcmp(head, "\xff\xfe\0\0", 4) == 0) return "UTF-32LE";
  *mark = false;
  if (std::memcmp(head, "\0\0\0<", 4) == 0) return "UTF-32BE";
  if (std::memcmp(head, "<\0\0\0", 4) == 0) return "UTF-32LE";
  return nullptr;
}

}  // namespace

bool PrepareText(const std::string& text, std::string& converted, const std::string** out,
                 std::size_t* start, SourceEncoding* encodingUsed, CheckFailure& failure) {
  *out = &text;
  *start = 0;
  *encodingUsed = SourceEncoding::kUtf8;
  bool utf32Mark = false;
  if (const char* utf32 = Utf32Form(text, &utf32Mark)) {
    return Fails(
        failure, 0,
        std::string(utf32) + " text " +
            (utf32Mark ? "is not supported" : "without a byte-order mark is not supported"));
  }
  const bool utf16 = text.size() >= 2 && ((text[0] == '\xfe' && text[1] == '\xff') ||
                                          (text[0] == '\xff' && text[1] == '\xfe'));
  const bool bigEndian = utf16 && text[0] == '\xfe';
  if (utf16) {
    *out = &converted;  // failures count bytes of what is converted so far
    *encodingUsed = bigEndian ? SourceEncoding::kUtf16Be : SourceEncoding::kUtf16Le;
    if (!Utf16ToUtf8(text, bigEndian, converted, failure)) return false;
    // A second mark is a character before the root element (pugixml would skip it as the
    // UTF-8 mark of the converted text).
    if (converted.compare(0, 3, "\xef\xbb\xbf") == 0) {
      return Fails(failure, 0, "text outside the root element");
    }
  } else if (text.size() >= 2 &&
             ((text[0] == '\0' && text[1] == '<') || (text[0] == '<' && text[1] == '\0'))) {
    return Fails(failure, 0, "UTF-16 text without a byte-order mark");
  }
  const std::string& utf8 = **out;
  const bool bom =
      !utf16 && utf8.size() >= 3 && utf8[0] == '\xef' && utf8[1] == '\xbb' && utf8[2] == '\xbf';
  if (bom) *start = 3;
  if (!utf16 && IsPlainProlog(utf8, *start)) return NoNul(utf8, failure);

  // The prolog scan reads lengths, not NUL-terminated text, so a document type declaration
  // is named even before a NUL byte later in the text.
  if (!CheckNoDoctype(utf8, *start, failure)) return false;
  if (!NoNul(utf8, failure)) return false;
  Declaration declaration;
  if (!CheckXmlDeclaration(utf8, *start, declaration, failure)) return false;
  const std::string& encoding = declaration.encoding;
  if (encoding.empty()) return true;
  const std::string quoted = Quoted(encoding);
  if (utf16) {
    // The mark decides the byte order; a declaration may name it, but not the other one.
    if (!EqualsIgnoringCase(encoding, "UTF-16") &&
        !EqualsIgnoringCase(encoding, bigEndian ? "UTF-16BE" : "UTF-16LE")) {
      return Fails(failure, declaration.encodingOffset,
                   std::string("text with a ") + (bigEndian ? "UTF-16BE" : "UTF-16LE") +
                       " byte-order mark declares the encoding " + quoted);
    }
  } else if (bom) {
    if (!EqualsIgnoringCase(encoding, "UTF-8")) {
      return Fails(failure, declaration.encodingOffset,
                   "text with a UTF-8 byte-order mark declares the encoding " + quoted);
    }
  } else if (IsLatin1Name(encoding) || IsWindows1252Name(encoding)) {
    if (!SingleByteToUtf8(text, IsWindows1252Name(encoding), converted, failure)) return false;
    *out = &converted;
    *encodingUsed = SourceEncoding::kSingleByte;
  } else if (IsWideEncodingName(encoding)) {
    return Fails(failure, declaration.encodingOffset,
                 "text is not in its declared encoding " + quoted);
  } else if (!IsUtf8Name(encoding)) {
    return Fails(failure, declaration.encodingOffset, "unsupported encoding " + quoted);
  }
  return true;
}

std::size_t InputOffset(SourceEncoding encoding, const std::string& prepared, std::size_t offset) {
  if (encoding == SourceEncoding::kUtf8) return offset;
  if (offset > prepared.size()) offset = prepared.size();
  // Each character of the input became one UTF-8 sequence, whose length its first byte tells:
  // a single byte of the input, or in UTF-16 one unit (two bytes) or a pair of surrogates for
  // the four-byte sequences. The offset is taken to the start of the character that holds it.
  const bool utf16 = encoding != SourceEncoding::kSingleByte;
  std::size_t at = utf16 ? 2 : 0;  // into the input, after a UTF-16 byte-order mark
  std::size_t produced = 0;        // into prepared
  while (produced < prepared.size()) {
    const unsigned char lead = static_cast<unsigned char>(prepared[produced]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (produced + length > offset) break;
    produced += length;
    at += !utf16 ? 1 : length == 4 ? 4 : 2;
  }
  return at;
}

void LineIndex::Build(const std::string& text, std::size_t end) {
  if (end > text.size()) end = text.size();
  const char* const data = text.data();
  // Offsets while there are few, found by memchr; past one per 64 bytes, bits for all.
  const std::size_t maxOffsets = end / 64 + 16;
  std::size_t at = 0;
  while (at < end) {
    const void* const found = std::memchr(data + at, '\n', end - at);
    if (found == nullptr) return;
    const std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    if (offsets_.size() == maxOffsets) {
      bits_.assign(end / 64 + 1, 0);
      for (const std::size_t offset : offsets_)
        bits_[offset / 64] |= std::uint64_t(1) << (offset % 64);
      std::vector<std::size_t>().swap(offsets_);
      for (std::size_t i = lf; i < end; ++i) {
        bits_[i / 64] |= static_cast<std::uint64_t>(data[i] == '\n') << (i % 64);
      }
      return;
    }
    offsets_.push_back(lf);
    at = lf + 1;
  }
}

void LineIndex::Before(std::size_t offset, std::size_t* count, std::size_t* lineStart) const {
  if (bits_.empty()) {
    const std::vector<std::size_t>::const_iterator after =
        std::lower_bound(offsets_.begin(), offsets_.end(), offset);
    *count = static_cast<std::size_t>(after - offsets_.begin());
    *lineStart = after == offsets_.begin() ? 0 : *(after - 1) + 1;
    return;
  }
  if (offset > bits_.size() * 64) offset = bits_.size() * 64;
  // The bits below offset: whole words, then the low part of the word that holds it.
  const std::size_t word = offset / 64;
  const std::uint64_t partial =
      word < bits_.size() ? bits_[word] & ((std::uint64_t(1) << (offset % 64)) - 1) : 0;
  std::size_t n = std::bitset<64>(partial).count();
  for (std::size_t w = 0; w < word; ++w) n += std::bitset<64>(bits_[w]).count();
  *count = n;
  *lineStart = 0;
  std::uint64_t bits = partial;
  for (std::size_t w = word + 1; w-- > 0;) {
    if (w < word) bits = bits_[w];
    if (bits == 0) continue;
    std::size_t high = 63;
    while (!(bits & (std::uint64_t(1) << high))) --high;
    *lineStart = w * 64 + high + 1;
    return;
  }
}

SourcePosition PositionOf(SourceEncoding encoding, const std::string& prepared,
                          const LineIndex& lines, std::size_t offset) {
  // The LF bytes before offset: the line is one more than their number, and it starts after
  // the last of them (the first line at the start of the input, a byte-order mark included).
  std::size_t count = 0;
  std::size_t lineStart = 0;
  lines.Before(offset, &count, &lineStart);
  SourcePosition position;
  position.offset = InputOffset(encoding, prepared, offset);
  position.line = count + 1;
  position.column =
      position.offset - (count == 0 ? 0 : InputOffset(encoding, prepared, lineStart)) + 1;
  return position;
}

namespace {

#ifdef COMMONLIB_XML_SCAN_AVX2
// The checks over the AVX2 path, compiled for AVX2 as one function, so that the scans inline
// into the checks that call them.
COMMONLIB_XML_SCAN_TARGET_AVX2 __attribute__((flatten)) bool CheckMarkupAvx2(
    const std::string& text, std::size_t start, CheckFailure& failure) {
  return MarkupChecker<Avx2Path>(text, start, failure).Run();
}
#endif

}  // namespace

bool HasScanPath(ScanPath path) {
  switch (path) {
    case ScanPath::kBytes:
      return true;
    case ScanPath::kSse2:
#ifdef COMMONLIB_XML_SCAN_SSE2
      return true;
#else
      return false;
#endif
    case ScanPath::kAvx2:
#ifdef COMMONLIB_XML_SCAN_AVX2
      return __builtin_cpu_supports("avx2") != 0;
#else
      return false;
#endif
  }
  return false;
}

bool CheckMarkup(const std::string& text, std::size_t start, CheckFailure& failure, ScanPath path) {
  switch (path) {
#ifdef COMMONLIB_XML_SCAN_AVX2
    case ScanPath::kAvx2:
      if (__builtin_cpu_supports("avx2")) return CheckMarkupAvx2(text, start, failure);
      break;
#endif
#ifdef COMMONLIB_XML_SCAN_SSE2
    case ScanPath::kSse2:
      return MarkupChecker<Sse2Path>(text, start, failure).Run();
#endif
    default:
      break;
  }
  return MarkupChecker<BytePath>(text, start, failure).Run();
}

bool CheckMarkup(const std::string& text, std::size_t start, CheckFailure& failure) {
#if defined(COMMONLIB_XML_SCAN_AVX2)
  return CheckMarkup(text, start, failure, ScanPath::kAvx2);
#elif defined(COMMONLIB_XML_SCAN_SSE2)
  return CheckMarkup(text, start, failure, ScanPath::kSse2);
#else
  return CheckMarkup(text, start, failure, ScanPath::kBytes);
#endif
}

}  // namespace detail
}  // namespace xml
