#include "util/fromstr.h"

#include <limits>
#include <stdexcept>

#include "exc/exc.h"

namespace util {

namespace {

// Parses text by hand (no strtol: it skips blanks, takes '+' and follows the locale) into a
// signed integer type T; typeName names T in the range error. value changes only on success.
template <typename T>
void ParseDecimal(const std::string& text, T& value, const char* typeName) {
  using Unsigned = unsigned long long;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const bool negative = begin != end && *begin == '-';
  const char* p = negative ? begin + 1 : begin;
  if (p == end) {
    throw std::invalid_argument(exc::QuoteForMessage(text) + " is not a decimal integer");
  }
  // The magnitude is gathered unsigned in one pass; the negative limit is one more than the
  // positive. A text that holds anything but digits is refused as no number even where its
  // digits so far are already out of range.
  const Unsigned max = static_cast<Unsigned>(std::numeric_limits<T>::max());
  const Unsigned limit = negative ? max + 1 : max;
  // Fewer digits than the limit has cannot exceed it, and need no test each.
  const bool mayOverflow = static_cast<std::size_t>(end - p) >= std::numeric_limits<T>::digits10;
  Unsigned magnitude = 0;
  bool overflow = false;
  for (; p != end; ++p) {
    const Unsigned digit = static_cast<Unsigned>(static_cast<unsigned char>(*p) - '0');
    if (digit > 9) {
      throw std::invalid_argument(exc::QuoteForMessage(text) + " is not a decimal integer");
    }
    if (mayOverflow && magnitude > (limit - digit) / 10) overflow = true;
    magnitude = magnitude * 10 + digit;
  }
  if (overflow) {
    throw std::out_of_range(exc::QuoteForMessage(text) + " is out of range for " + typeName);
  }
  if (!negative) {
    value = static_cast<T>(magnitude);
  } else if (magnitude == 0) {
    value = 0;
  } else {
    // -(magnitude - 1) - 1 reaches the minimum without overflowing T.
    value = static_cast<T>(-static_cast<T>(magnitude - 1) - 1);
  }
}

}  // namespace

void fromStr(const std::string& text, long& value) { ParseDecimal(text, value, "long"); }

void fromStr(const std::string& text, long long& value) { ParseDecimal(text, value, "long long"); }

}  // namespace util
