// The text form of the model's 32-bit codes (filter and session types and states), shared by
// the job configuration and the session documents.
#ifndef ZELCLIENTINTERACTIONLIB_SRC_DETAIL_CODES_H_
#define ZELCLIENTINTERACTIONLIB_SRC_DETAIL_CODES_H_

#include <cstdint>
#include <string>

#include "util/fromstr.h"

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

// Reads a code: the text is converted to a signed 64-bit integer by util::fromStr (which
// throws for text that holds no number) and its low 32 bits are kept, so "-1" reads as
// 4294967295 and "4294967296" as 0.
inline std::uint32_t ReadCode(const std::string& text) {
  long value = 0;
  util::fromStr(text, value);
  return static_cast<std::uint32_t>(static_cast<unsigned long>(value));
}

}  // namespace detail
}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_SRC_DETAIL_CODES_H_
