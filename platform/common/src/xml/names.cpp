// XML names: the reader's rule, and the writer's for long names (names.h).
#include "names.h"

#include <cstring>

#include "compiler.h"

namespace xml {
namespace detail {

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

bool IsElementNameToWrite(const char* name, std::size_t size) {
  if (!IsXmlName(name, size) || std::memchr(name, ':', size) != nullptr) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  const unsigned char* const end = p + size;
  while (p < end) {
    std::uint32_t code = 0;
    const std::size_t length = *p < 0x80 ? 1 : DecodeUtf8(p, end, code);
    if (length == 0) return false;
    p += length;
  }
  return true;
}

// IsWritableName for a name of more than 16 bytes. Out of line, so that its loop does not
// weigh on every setter. Eight bytes a round: the test that may end the loop early also keeps
// compilers from turning it into vector code, which costs more for names of this length.
COMMONLIB_XML_NOINLINE bool IsLongWritableName(const unsigned char* p, std::size_t size,
                                               unsigned char bit) {
  const unsigned char* const entry = kClasses.of;
  unsigned char all = static_cast<unsigned char>((entry[p[0]] & kNameStart) * bit & entry[p[0]]);
  std::size_t i = 1;
  for (; i + 8 <= size && all != 0; i += 8) {
    all &= entry[p[i]];
    all &= entry[p[i + 1]];
    all &= entry[p[i + 2]];
    all &= entry[p[i + 3]];
    all &= entry[p[i + 4]];
    all &= entry[p[i + 5]];
    all &= entry[p[i + 6]];
    all &= entry[p[i + 7]];
  }
  // The last bytes, fewer than eight, from the end.
  const unsigned char* const end = p + size;
  switch (all != 0 ? size - i : 0) {
    case 7:
      all &= entry[end[-7]];  // fall through
    case 6:
      all &= entry[end[-6]];  // fall through
    case 5:
      all &= entry[end[-5]];  // fall through
    case 4:
      all &= entry[end[-4]];  // fall through
    case 3:
      all &= entry[end[-3]];  // fall through
    case 2:
      all &= entry[end[-2]];  // fall through
    case 1:
      all &= entry[end[-1]];  // fall through
    default:
      break;
  }
  const char* const name = reinterpret_cast<const char*>(p);
  return all != 0 ||
         (bit == kElementNameChar ? IsElementNameToWrite(name, size) : IsXmlName(name, size));
}

}  // namespace detail
}  // namespace xml
