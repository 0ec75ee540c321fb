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
  const bool negative = !text.empty() && text[0] == '-';
  const std::size_t start = negative ? 1 : 0;
  if (text.size() == start) {
    throw std::invalid_argument(exc::QuoteForMessage(text) + " is not a decimal integer");
  }
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      throw std::invalid_argument(exc::QuoteForMessage(text) + " is not a decimal integer");
    }
  }
  // The magnitude is gathered unsigned; the negative limit is one more than the positive.
  const Unsigned max = static_cast<Unsigned>(std::numeric_limits<T>::max());
  const Unsigned limit = negative ? max + 1 : max;
  Unsigned magnitude = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    const Unsigned digit = static_cast<Unsigned>(text[i] - '0');
    if (magnitude > (limit - digit) / 10) {
      throw std::out_of_range(exc::QuoteForMessage(text) + " is out of range for " + typeName);
    }
    magnitude = magnitude * 10 + digit;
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
