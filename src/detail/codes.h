// The text form of the model's 32-bit codes (filter and session types and states), shared by
// the job configuration and the session documents.
#ifndef ZELCLIENTINTERACTIONLIB_SRC_DETAIL_CODES_H_
#define ZELCLIENTINTERACTIONLIB_SRC_DETAIL_CODES_H_

#include <cstdint>
#include <stdexcept>
#include <string>

#include "attributes.h"
#include "util/fromstr.h"
#include "xmlpp/xmlpp.h"

namespace zelclientinteractionlib {
namespace detail {

// The decimal text of a code, as a default stream writes the code widened to a signed 64-bit
// integer under the classic locale: plain digits, no sign, no grouping. Written directly, so
// that a host program's global locale (digit grouping, say) cannot make the text unreadable.
inline std::string FormatCode(std::uint32_t code) {
  char buffer[10];
  char* end = buffer + sizeof buffer;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + code % 10);
    code /= 10;
  } while (code != 0);
  return std::string(p, end);
}

// The range of a code's text: a signed or an unsigned 32-bit number.
const long long kCodeMin = -2147483648LL;
const long long kCodeMax = 4294967295LL;

// Reads a code: the text is converted to a signed 64-bit integer by util::fromStr (which
// throws std::invalid_argument for text that holds no number; leading zeros are read), and
// a number from -2147483648 to 4294967295 is kept as 32 bits, a negative one as its two's
// complement ("-1" reads as 4294967295, as a peer holding the code signed writes it). Any
// other number throws std::out_of_range rather than being cut to 32 bits.
inline std::uint32_t ParseCode(const std::string& text) {
  long long value = 0;
  bool inRange = true;
  try {
    util::fromStr(text, value);
  } catch (const std::out_of_range&) {
    inRange = false;  // beyond 64 bits, so beyond 32 as well
  }
  if (!inRange || value < kCodeMin || value > kCodeMax) {
    // The text read as a number, so it holds only a sign and digits: safe to quote as it is.
    throw std::out_of_range("'" + text + "'" +
                            " is out of range for a 32-bit code (-2147483648 to 4294967295)");
  }
  return static_cast<std::uint32_t>(static_cast<unsigned long long>(value));
}

// Reads the code in attribute name of node; errors name the attribute and the element.
inline std::uint32_t ReadCode(const xmlpp::CXmlNode& node, const char* element, const char* name) {
  return ReadAttribute(node, element, name, ParseCode);
}

}  // namespace detail
}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_SRC_DETAIL_CODES_H_
