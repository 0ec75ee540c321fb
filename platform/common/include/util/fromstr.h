// Text to number conversion.
#ifndef COMMONLIB_UTIL_FROMSTR_H_
#define COMMONLIB_UTIL_FROMSTR_H_

#include <string>

#include "commonlib/export.h"

namespace util {

// Stores in value the signed decimal number that text holds: an optional '-' followed by one
// or more decimal digits (leading zeros allowed, "-0" is 0), nothing else (no blanks, no '+',
// no trailing characters; the locale plays no part). Throws std::invalid_argument for any
// other text and std::out_of_range for a number outside the range of the target type, both
// quoting the text; value is left unchanged then.
COMMONLIB_API void fromStr(const std::string& text, long& value);
#if COMMONLIB_EXTENSIONS  // extensions of the stand-ins
COMMONLIB_API void fromStr(const std::string& text, long long& value);
#endif  // COMMONLIB_EXTENSIONS

}  // namespace util

#endif  // COMMONLIB_UTIL_FROMSTR_H_
