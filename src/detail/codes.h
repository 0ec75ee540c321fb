// The text form of the model's 32-bit codes (filter and session types and states), shared by
// the job configuration and the session documents.
#ifndef ZELCLIENTINTERACTIONLIB_SRC_DETAIL_CODES_H_
#define ZELCLIENTINTERACTIONLIB_SRC_DETAIL_CODES_H_

#include <cstdint>
#include <exception>
#include <limits>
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

// Whether text is a plain decimal number: an optional '-' and one or more digits, nothing
// else (so it is safe to quote in a message as it is).
inline bool IsPlainDecimal(const std::string& text) {
  std::string::size_type i = !text.empty() && text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (; i != text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// The library's own reading of a text of decimal digits alone (leading zeros included) that
// a 32-bit long cannot hold: its value when it is at most kCodeMax, else false.
inline bool ReadUnsignedCode(const std::string& digits, std::uint32_t& code) {
  unsigned long long value = 0;
  for (const char c : digits) {
    value = value * 10 + static_cast<unsigned long long>(c - '0');
    if (value > static_cast<unsigned long long>(kCodeMax)) return false;
  }
  code = static_cast<std::uint32_t>(value);
  return true;
}

inline std::out_of_range CodeOutOfRange(const std::string& shown) {
  return std::out_of_range("'" + shown + "'" +
                           " is out of range for a 32-bit code (-2147483648 to 4294967295)");
}

// Reads a code: util::fromStr converts the text to a long, and a number from -2147483648 to
// 4294967295 is kept as 32 bits, a negative one as its two's complement ("-1" reads as
// 4294967295, as a peer holding the code signed writes it). Any other number throws
// std::out_of_range rather than being cut to 32 bits. Text that holds no number gets
// util::fromStr's own exception, unchanged.
//
// Where long has 32 bits, util::fromStr refuses 2147483648 to 4294967295; a text of digits
// alone that it refuses is then read by ReadUnsignedCode. Where util::fromStr refuses a plain
// decimal number that is no code, its exception is kept as the cause of the range error.
inline std::uint32_t ParseCode(const std::string& text) {
  long value = 0;
  try {
    util::fromStr(text, value);
  } catch (const std::exception&) {
    if (!IsPlainDecimal(text)) throw;  // no number at all: the platform's word stands
    std::uint32_t code = 0;
    if (std::numeric_limits<long>::max() < kCodeMax && text[0] != '-' &&
        ReadUnsignedCode(text, code)) {
      return code;
    }
    std::throw_with_nested(CodeOutOfRange(text));
  }
  const long long wide = value;
  if (wide < kCodeMin || wide > kCodeMax) {
    // A platform that reads more forms than plain decimals gets its value quoted instead.
    throw CodeOutOfRange(IsPlainDecimal(text) ? text : std::to_string(wide));
  }
  return static_cast<std::uint32_t>(static_cast<unsigned long long>(wide));
}

// Reads the code in attribute name of node; errors are nested below the attribute and the
// element they name.
inline std::uint32_t ReadCode(const xmlpp::CXmlNode& node, const char* element, const char* name) {
  return ReadAttribute(node, element, name, ParseCode);
}

}  // namespace detail
}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_SRC_DETAIL_CODES_H_
