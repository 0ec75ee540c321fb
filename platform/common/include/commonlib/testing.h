// Test support of the platform stand-ins. NOT part of the platform's interface: the real
// platform libraries have none of it, and the library never includes this header. It holds
// what the library's tests need beyond that interface, and is offered also by the strict
// form of the stand-ins' headers: making a GUID or a date-time from its parts or text,
// quoting a text as the stand-ins' messages quote it, and capturing log entries (the log
// sink of logging/log_sink.h).
#ifndef COMMONLIB_COMMONLIB_TESTING_H_
#define COMMONLIB_COMMONLIB_TESTING_H_

#include <string>

#include "commonlib/export.h"
#include "datetime/datetime.h"
#include "guid/guid.h"
#include "logging/log_sink.h"
#include "logging/logging.h"

namespace commonlib_testing {

// The GUID of "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (braces and either case allowed);
// throws std::invalid_argument quoting any other text.
COMMONLIB_API guid::guid_t GuidFromStr(const std::string& text);
// The text of a GUID in the form the XML GUID attributes use (lower case, no braces).
COMMONLIB_API std::string GuidToStr(const guid::guid_t& value);
// Whether value is the nil GUID.
COMMONLIB_API bool GuidIsNil(const guid::guid_t& value);

// The UTC date-time of calendar fields; throws std::out_of_range naming an invalid field.
COMMONLIB_API datetime::CDateTime DateTimeFromParts(int year, int month, int day, int hour,
                                                    int minute, int second, int microsecond = 0);
// "YYYY-MM-DDTHH:MM:SS.ffffffZ".
COMMONLIB_API std::string DateTimeToIso8601(const datetime::CDateTime& value);

// text in single quotes with control characters escaped, as the stand-ins' messages quote a
// bad value.
COMMONLIB_API std::string QuoteForMessage(const std::string& text);

// The name a log section was built with.
COMMONLIB_API std::string LogSectionName(const logging::log_section_t& section);

}  // namespace commonlib_testing

#endif  // COMMONLIB_COMMONLIB_TESTING_H_
