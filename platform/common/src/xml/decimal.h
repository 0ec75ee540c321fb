// Decimal digits of unsigned values, the one writer of them in the component: the typed
// values and the line and column of messages. Private to the component.
#ifndef COMMONLIB_SRC_XML_DECIMAL_H_
#define COMMONLIB_SRC_XML_DECIMAL_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace xml {
namespace detail {

// Writes the decimal digits of value into the end of a buffer and returns where they start.
inline char* FormatUint64(std::uint64_t value, char* end) {
  char* p = end;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return p;
}

// The decimal digits of value.
inline std::string ToDecimal(std::size_t value) {
  char buf[24];
  char* const end = buf + sizeof(buf);
  return std::string(FormatUint64(value, end), end);
}

}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_DECIMAL_H_
