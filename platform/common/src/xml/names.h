// XML names, one rule for the reader and the writer over the one table of byte classes
// (chars.h): the reader checks the names of what it reads, the writer those of the elements and
// attributes it creates. The writer's rule is the reader's for attributes and narrower for
// elements (no colon, well-formed UTF-8), never wider. Private to the component.
#ifndef COMMONLIB_SRC_XML_NAMES_H_
#define COMMONLIB_SRC_XML_NAMES_H_

#include <cstddef>
#include <cstdint>

#include "chars.h"

namespace xml {
namespace detail {
namespace {

// Checks a name whose bytes (begin to end, at least one) include one >= 0x80: bytes that form
// UTF-8 characters must be name characters of XML 1.0 (fifth edition), other bytes >= 0x80
// pass as they are.
inline bool IsNameWithHighBytes(const unsigned char* begin, const unsigned char* end) {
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

}  // namespace

// Whether size bytes at name form an XML name, the reader's rule: the ASCII rules of the Name
// production exactly; bytes >= 0x80 as IsNameWithHighBytes says. A NUL never passes.
bool IsXmlName(const char* name, std::size_t size);

// The rule for names of elements the writer creates, narrower than the reader's: an XML name
// (IsXmlName) that is also well-formed UTF-8 throughout and holds no colon. A document written
// declares no namespace, so a prefix could never be bound, and namespace-aware readers refuse
// a name with a colon; every strict reader refuses bytes that are not UTF-8.
bool IsElementNameToWrite(const char* name, std::size_t size);

// IsWritableName for a name of more than 16 bytes, out of line.
bool IsLongWritableName(const unsigned char* p, std::size_t size, unsigned char bit);

namespace {

// Whether the writer takes size bytes at name as the name of an element (bit
// kElementNameChar: IsElementNameToWrite) or of an attribute (bit kNameChar: the reader's
// rule, so that every name written reads back). Names of ASCII name characters only, the usual
// ones, are told here by one look-up in the byte classes a byte (bit is set for every byte that
// may follow, kNameStart for those that may start a name too); any other goes to the rule.
inline bool IsWritableName(const char* data, std::size_t size, unsigned char bit) {
  const unsigned char* const p = reinterpret_cast<const unsigned char*>(data);
  const unsigned char* const entry = kClasses.of;
  // bit when the first byte may start one. A byte, so that each look-up below is one "and"
  // with the table's byte.
  unsigned char all = static_cast<unsigned char>((entry[p[0]] & kNameStart) * bit & entry[p[0]]);
  // Names of up to 16 bytes, nearly all of them, without a loop: one look-up a byte.
  switch (size) {
    case 16:
      all &= entry[p[15]];  // fall through
    case 15:
      all &= entry[p[14]];  // fall through
    case 14:
      all &= entry[p[13]];  // fall through
    case 13:
      all &= entry[p[12]];  // fall through
    case 12:
      all &= entry[p[11]];  // fall through
    case 11:
      all &= entry[p[10]];  // fall through
    case 10:
      all &= entry[p[9]];  // fall through
    case 9:
      all &= entry[p[8]];  // fall through
    case 8:
      all &= entry[p[7]];  // fall through
    case 7:
      all &= entry[p[6]];  // fall through
    case 6:
      all &= entry[p[5]];  // fall through
    case 5:
      all &= entry[p[4]];  // fall through
    case 4:
      all &= entry[p[3]];  // fall through
    case 3:
      all &= entry[p[2]];  // fall through
    case 2:
      all &= entry[p[1]];  // fall through
    case 1:
      if (all != 0) return true;
      break;
    case 0:
      return false;
    default:
      return IsLongWritableName(p, size, bit);
  }
  return bit == kElementNameChar ? IsElementNameToWrite(data, size) : IsXmlName(data, size);
}

}  // namespace
}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_NAMES_H_
