// The markup checker: what pugixml lets through, found on the bytes of the text that it has
// parsed, in one pass that never recurses, written once over any scan path (scan_path.h) and
// compiled once per path (scan_*.cpp). pugixml builds the tree and finds the structural faults
// (unclosed or mismatched tags, malformed attributes); the pass runs after pugixml has accepted
// the text, so it may take the form of tags as given (pugixml has checked it) and look only at
// what pugixml does not. The prolog and the encoding are read before (prolog.h).
//
// The text is NUL-terminated (std::string) and holds no NUL byte (the reader refuses one
// first), so every scan stops at the terminating NUL at the latest and never reads past it.
// Private to the component.
#ifndef COMMONLIB_SRC_XML_CHECKER_H_
#define COMMONLIB_SRC_XML_CHECKER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "chars.h"
#include "compiler.h"
#include "failure.h"
#include "names.h"
#include "quote.h"
#include "scan_path.h"

namespace xml {
namespace detail {
namespace {

// ---- Markup -------------------------------------------------------------------------------
//
// What the checks do seldom (the general reading of a tag, comments and other rare markup,
// references past their common forms, repeated names) is kept out of line
// (COMMONLIB_XML_NOINLINE), out of the one function the checks of a path are compiled into,
// so that its registers serve the reading of the blocks. Every fault is cold
// (COMMONLIB_XML_COLD): its message is built in the cold function that records it, not at the
// place that finds the fault, so that no string code stands on the paths that read. (The rare
// readings are not cold: marked so, the event configuration's and the session's reads took
// up to a fifth longer, the compiler laying out the common paths around them otherwise.)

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
// than records), and a filter with one bit per key: most names skip the comparisons. The
// count and the filter are the reader's own variables, so that they stay in registers.
struct TagNames {
  const unsigned char* begins[kPairwiseAttributeLimit];
  std::uint32_t sizes[kPairwiseAttributeLimit];
  std::uint64_t keys[kPairwiseAttributeLimit];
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
    const std::size_t declarationSize = sizeof(kPlainDeclaration) - 1;
    if (static_cast<std::size_t>(end_ - p) >= declarationSize &&
        std::memcmp(p, kPlainDeclaration, declarationSize) == 0) {
      p += declarationSize;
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
  COMMONLIB_XML_COLD const unsigned char* Fail(const unsigned char* at, const std::string& reason) {
    failure_.reason = reason;
    failure_.offset = static_cast<std::size_t>(at - begin_);
    return nullptr;
  }
  // A fixed reason: its string is made here, not where the fault is found.
  COMMONLIB_XML_COLD const unsigned char* Fail(const unsigned char* at, const char* reason) {
    return Fail(at, std::string(reason));
  }
  // A reason that quotes the bytes from begin to end between before and after.
  COMMONLIB_XML_COLD const unsigned char* FailQuoting(const unsigned char* at, const char* before,
                                                      const unsigned char* begin,
                                                      const unsigned char* end,
                                                      const char* after = "") {
    return Fail(at, before + Quote(begin, end) + after);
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
    // The forms writers give, where the text holds five bytes after p: the predefined
    // entities, told by comparisons of a few bytes (which compilers make one or two loads),
    // and character references of one or two decimal digits (control characters), which
    // name an XML character unless they name U+0000.
    if (end_ - p > 5) {
      if (p[1] == '#') {
        const unsigned first = static_cast<unsigned>(p[2]) - '0';
        const unsigned second = static_cast<unsigned>(p[3]) - '0';
        if (first <= 9) {
          if (p[3] == ';' && first != 0) return p + 4;
          if (second <= 9 && p[4] == ';' && (first | second) != 0) return p + 5;
        }
      } else {
        const char* const name = reinterpret_cast<const char*>(p + 1);
        if (std::memcmp(name, "amp;", 4) == 0) return p + 5;
        if (std::memcmp(name, "lt;", 3) == 0 || std::memcmp(name, "gt;", 3) == 0) return p + 4;
        if (std::memcmp(name, "quot;", 5) == 0 || std::memcmp(name, "apos;", 5) == 0) {
          return p + 6;
        }
      }
    }
    return OtherReference(p);
  }

  // Reference past its common forms.
  COMMONLIB_XML_NOINLINE const unsigned char* OtherReference(const unsigned char* p) {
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
        return FailQuoting(p, "malformed character reference ", p, q + (*q == ';' ? 1 : 0));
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
    if (*end != ';') return FailQuoting(p, "entity reference ", p, end, " without ';'");
    const std::size_t size = static_cast<std::size_t>(end - q);
    const char* const name = reinterpret_cast<const char*>(q);
    const bool predefined =
        (size == 2 && (std::memcmp(name, "lt", 2) == 0 || std::memcmp(name, "gt", 2) == 0)) ||
        (size == 3 && std::memcmp(name, "amp", 3) == 0) ||
        (size == 4 && (std::memcmp(name, "apos", 4) == 0 || std::memcmp(name, "quot", 4) == 0));
    if (!predefined) return FailQuoting(p, "reference to the undeclared entity ", q, end);
    return end + 1;
  }

  const unsigned char* EndTag(const unsigned char* p) {
    // pugixml has matched the name against the start tag; an end tag holds no quotes. Most
    // end within one read of the path; longer ones are searched to their end.
    const unsigned char* close = Path::FindNear(p, begin_, end_, '>');
    if (close == nullptr) {
      close = reinterpret_cast<const unsigned char*>(
          std::strchr(reinterpret_cast<const char*>(p), '>'));
    }
    if (close == nullptr) return Fail(p, "unterminated end tag");
    return close + 1;
  }

  // p at "<!": a comment, a CDATA section or a document type declaration.
  COMMONLIB_XML_NOINLINE const unsigned char* Declaration(const unsigned char* p) {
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
  COMMONLIB_XML_NOINLINE const unsigned char* ProcessingInstruction(const unsigned char* p) {
    const unsigned char* const target = p + 2;
    bool bad = false;
    const unsigned char* const end = ScanName(target, bad);
    if (end == target || bad) return Fail(target, "malformed processing instruction target");
    if (end - target == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l') {
      const bool lower = target[0] == 'x' && target[1] == 'm' && target[2] == 'l';
      if (!lower) {
        return FailQuoting(p, "processing instruction target ", target, end, " is reserved");
      }
      if (p != start_) return Fail(p, "XML declaration not at the start of the document");
    }
    if (!(ClassOf(*end) & kSpace) && !(end[0] == '?' && end[1] == '>')) {
      return FailQuoting(end, "processing instruction target ", target, end,
                         " not followed by white space");
    }
    const char* const close = std::strstr(reinterpret_cast<const char*>(end), "?>");
    if (close == nullptr) return Fail(p, "unterminated processing instruction");
    return reinterpret_cast<const unsigned char*>(close + 2);
  }

#ifdef COMMONLIB_XML_SCAN_SSE2
  // The common start tag, 64 bytes at a time: ASCII names, values in double quotes without
  // '<', each name right before its '='. pugixml has matched the quotes, so the bytes inside
  // values are those after an odd number of quotes; a name starts after the last space
  // outside values before its '=' (the element name is followed by white space before any
  // attribute, so it never is one); references in values are checked one by one. The byte
  // after the tag; null when the tag has another form or a fault, and StartTag must read it
  // (which then reports the first fault in the tag).
  const unsigned char* PlainStartTag(const unsigned char* p) {
    TagNames names;
    std::size_t count = 0;
    std::uint64_t filter = 0;
    std::uint64_t lastSpaces = 0;  // the spaces outside values of the chunk before
    std::uint64_t carry = 0;       // all ones when a chunk starts inside a value
    std::uint64_t own = 1;         // the tag's own '<', in the first chunk
    for (const unsigned char* base = p;; base += 64) {
      const bool last = end_ - base < 64;
      // Every name whose '=' is in the chunk starts before the chunk's end, so eight bytes can
      // be read from it when the text goes on for eight bytes after the chunk.
      const bool roomy = end_ - base >= 72;
      Chunk chunk;
      if (!last) {
        Path::ClassifyChunk(base, chunk);
      } else {
        LastChunk(base, chunk);
      }
      const std::uint64_t inside = Path::PrefixXor(chunk.quote) ^ carry;
      const std::uint64_t outside = ~inside;
      const std::uint64_t greater = chunk.greater & outside;
      const unsigned end = greater != 0 ? static_cast<unsigned>(__builtin_ctzll(greater)) : 64;
      const std::uint64_t tag = end >= 63 ? ~std::uint64_t(0) : (std::uint64_t(2) << end) - 1;
      // A single-quoted value or a name with non-ASCII bytes: the general reading. '<' or '&'
      // can only be in values: '<' for the general reading to report, '&' to be checked as a
      // reference.
      const std::uint64_t markup = chunk.markup & ~own;
      if (((chunk.odd & outside) | markup) & tag) {
        if (chunk.odd & outside & tag) return nullptr;
        for (std::uint64_t marks = markup & tag; marks != 0; marks &= marks - 1) {
          const unsigned char* const mark = base + __builtin_ctzll(marks);
          if (*mark == '<' || Reference(mark) == nullptr) return nullptr;
        }
      }
      const std::uint64_t spaces = chunk.space & outside & tag;
      std::uint64_t equals = chunk.equals & outside & tag;
      while (equals != 0) {
        const unsigned at = static_cast<unsigned>(__builtin_ctzll(equals));
        equals &= equals - 1;
        const std::uint64_t below = spaces & ((std::uint64_t(1) << at) - 1);
        // A name that starts before the chunk before is left to the general reading.
        const unsigned char* const begin = below != 0        ? base + (64 - __builtin_clzll(below))
                                           : lastSpaces != 0 ? base - __builtin_clzll(lastSpaces)
                                                             : nullptr;
        const unsigned char* const finish = base + at;
        if (begin == nullptr || begin >= finish) return nullptr;
        if (!Remember(names, count, filter, begin, static_cast<std::uint32_t>(finish - begin),
                      roomy)) {
          return nullptr;
        }
      }
      if (end < 64) {
        if (count > kPairwiseAttributeLimit && FirstRepeated() != nullptr) return nullptr;
        return base + end + 1;
      }
      if (last) return nullptr;
      lastSpaces = spaces;
      own = 0;
      carry = (inside >> 63) != 0 ? ~std::uint64_t(0) : 0;
    }
  }
  // The masks of the bytes from base to the end of the text (fewer than 64) as if NULs
  // followed, which are none of the bytes of interest but the spaces, and lie after the tag's
  // end. In a text of 64 bytes or more, its last 64 bytes are classified (its last 32 when no
  // more remain) and the masks moved down to base; in a shorter one, a copy padded with NULs
  // is.
  void LastChunk(const unsigned char* base, Chunk& chunk) const {
    const std::size_t size = static_cast<std::size_t>(end_ - base);
    if (end_ - begin_ < 64 || size == 0) {
      unsigned char padded[64];
      std::memcpy(padded, base, size);
      std::memset(padded + size, 0, 64 - size);
      Path::ClassifyChunk(padded, chunk);
      return;
    }
    unsigned width = 64;
    if (size <= 32) {
      width = 32;
      Path::ClassifyLow(end_ - 32, chunk);
    } else {
      Path::ClassifyChunk(end_ - 64, chunk);
    }
    const unsigned shift = static_cast<unsigned>(width - size);  // 0 to 31
    chunk.quote >>= shift;
    chunk.equals >>= shift;
    chunk.greater >>= shift;
    chunk.space = (chunk.space >> shift) | ~(~std::uint64_t(0) >> (64 - size));
    chunk.markup >>= shift;
    chunk.odd >>= shift;
  }
#else
  // Without a path of blocks, every start tag is read byte by byte.
  const unsigned char* PlainStartTag(const unsigned char*) { return nullptr; }
#endif

  // A start tag. pugixml has checked its form (names, white space between attributes,
  // '=' and matching quotes), so a name ends at the first '=', '/', '>' or byte up to
  // 0x20; what is left to check is non-ASCII names, repeated names and the values.
  COMMONLIB_XML_NOINLINE const unsigned char* StartTag(const unsigned char* p) {
    const unsigned char* const name = p + 1;
    bool high = false;
    const unsigned char* q = NameEnd(name, high);
    if (q == name) return Fail(name, "malformed start tag");
    if (high && !IsNameWithHighBytes(name, q)) {
      return FailQuoting(name, "element name ", name, q, " is not an XML name");
    }
    const unsigned char* const nameEnd = q;

    TagNames names;
    std::size_t count = 0;
    std::uint64_t filter = 0;
    for (;;) {
      // q is after the element name or after the closing quote of a value.
      if (!(ClassOf(*q) & kSpace)) break;
      q = SkipSpace(q + 1);
      if (*q == '>' || *q == '/') break;

      const unsigned char* const attribute = q;
      q = NameEnd(attribute, high);
      if (q == attribute) return Fail(q, "malformed attribute");
      if (high && !IsNameWithHighBytes(attribute, q)) {
        return BadAttributeName(attribute, q, name, nameEnd);
      }
      const std::uint32_t size = static_cast<std::uint32_t>(q - attribute);
      if (!Remember(names, count, filter, attribute, size, false)) {
        return Duplicate(attribute, q, name, nameEnd);
      }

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
    if (count > kPairwiseAttributeLimit) {
      const SeenName* const duplicate = FirstRepeated();
      if (duplicate != nullptr) {
        return Duplicate(duplicate->begin, duplicate->begin + duplicate->size, name, nameEnd);
      }
    }
    return q + (*q == '>' ? 1 : 2);
  }

  // Adds a name of the current start tag to names (count of them so far, filter their
  // bits); false when it was there already. The common case (no filter bit taken yet) stays
  // inline. roomy tells that eight bytes can be read from the name.
  bool Remember(TagNames& names, std::size_t& count, std::uint64_t& filter,
                const unsigned char* attribute, std::uint32_t size, bool roomy) {
    const std::uint64_t key = Key(attribute, size, roomy);
    const std::uint64_t bit = std::uint64_t(1) << ((key * 0x9E3779B97F4A7C15u) >> 58);
    if ((filter & bit) != 0 || count >= kPairwiseAttributeLimit) {
      if (!RememberSlowly(names, count, attribute, size, key)) return false;
    } else {
      names.begins[count] = attribute;
      names.sizes[count] = size;
      names.keys[count] = key;
    }
    filter |= bit;
    ++count;
    return true;
  }

  COMMONLIB_XML_NOINLINE bool RememberSlowly(TagNames& names, std::size_t count,
                                             const unsigned char* attribute, std::uint32_t size,
                                             std::uint64_t key) {
    if (count < kPairwiseAttributeLimit) {
      for (std::size_t i = 0; i < count; ++i) {
        if (names.keys[i] == key && names.sizes[i] == size &&
            std::memcmp(names.begins[i], attribute, size) == 0) {
          return false;
        }
      }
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
        return FailQuoting(q, "'<' in the value of attribute ", attribute, attribute + size);
      } else {
        return Fail(attribute, "unterminated attribute value");
      }
    }
  }

  // A cheap filter of a name: its first eight bytes (fewer for shorter names). Equal names
  // give equal keys; equal keys are compared in full.
  std::uint64_t Key(const unsigned char* name, std::uint32_t size, bool roomy) const {
    std::uint64_t key = 0;
    if (roomy || end_ - name >= 8) {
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

  COMMONLIB_XML_COLD const unsigned char* Duplicate(const unsigned char* second,
                                                    const unsigned char* secondEnd,
                                                    const unsigned char* name,
                                                    const unsigned char* nameEnd) {
    return Fail(second, "duplicate attribute " + Quote(second, secondEnd) + " on element " +
                            Quote(name, nameEnd));
  }

  COMMONLIB_XML_COLD const unsigned char* BadAttributeName(const unsigned char* attribute,
                                                           const unsigned char* attributeEnd,
                                                           const unsigned char* name,
                                                           const unsigned char* nameEnd) {
    return Fail(attribute, "attribute name " + Quote(attribute, attributeEnd) + " of element " +
                               Quote(name, nameEnd) + " is not an XML name");
  }

  // Among the names in many_ (in document order), the second occurrence of a repeated
  // name that comes first in the document, or null.
  COMMONLIB_XML_NOINLINE const SeenName* FirstRepeated() {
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

}  // namespace
}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_CHECKER_H_
