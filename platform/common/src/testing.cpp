#include "commonlib/testing.h"

#include "exc/exc.h"

namespace commonlib_testing {

guid::guid_t GuidFromStr(const std::string& text) { return guid::guid_t::FromStr(text); }

std::string GuidToStr(const guid::guid_t& value) { return value.ToStr(); }

bool GuidIsNil(const guid::guid_t& value) { return value.IsNil(); }

datetime::CDateTime DateTimeFromParts(int year, int month, int day, int hour, int minute,
                                      int second, int microsecond) {
  return datetime::CDateTime::FromParts(year, month, day, hour, minute, second, microsecond);
}

std::string DateTimeToIso8601(const datetime::CDateTime& value) { return value.ToIso8601(); }

std::string QuoteForMessage(const std::string& text) { return exc::QuoteForMessage(text); }

std::string LogSectionName(const logging::log_section_t& section) { return section.name(); }

}  // namespace commonlib_testing
