// The reasons of the ISO 8601 reader, for the messages of the XML component. Private to
// CommonLib.
#ifndef COMMONLIB_SRC_DATETIME_TEXT_H_
#define COMMONLIB_SRC_DATETIME_TEXT_H_

#include <cstddef>
#include <string>

namespace datetime {
namespace detail {

// The form that CDateTime::TryParseIso8601 reads, for messages.
extern const char kIso8601Form[];

// Why size bytes at text are not a date-time that CDateTime::TryParseIso8601 reads, naming
// the first part that is wrong in the order of the text ("day 29 is out of range for February
// 2023 (01-28)"); empty when they are one.
std::string Iso8601Fault(const char* text, std::size_t size);

}  // namespace detail
}  // namespace datetime

#endif  // COMMONLIB_SRC_DATETIME_TEXT_H_
