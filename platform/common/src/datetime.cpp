// UTC date-time value: calendar arithmetic and the ISO 8601 text form.
#include "datetime/datetime.h"

#include <chrono>
#include <stdexcept>

#include "datetime_text.h"
#include "exc/exc.h"

namespace datetime {

namespace {

const std::int64_t kMicrosPerSecond = 1000000;
const std::int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar. The year is taken to
// begin on 1 March, so that the leap day falls at its end; a 400-year era has 146097 days,
// and 719468 is the day number of 1970-01-01 counted from 0000-03-01.
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  const std::int64_t marchYear = month <= 2 ? year - 1 : year;
  const std::int64_t era = (marchYear >= 0 ? marchYear : marchYear - 399) / 400;
  const std::int64_t yearOfEra = marchYear - era * 400;                 // [0, 399]
  const std::int64_t marchMonth = month > 2 ? month - 3 : month + 9;    // [0, 11], 0 = March
  const std::int64_t dayOfYear = (153 * marchMonth + 2) / 5 + day - 1;  // [0, 365]
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
  int year;
  int month;
  int day;
};

// The inverse of DaysFromCivil.
CivilDate CivilFromDays(std::int64_t days) {
  const std::int64_t shifted = days + 719468;
  const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  const std::int64_t dayOfEra = shifted - era * 146097;  // [0, 146096]
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // [0, 399]
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t marchMonth = (5 * dayOfYear + 2) / 153;  // [0, 11], 0 = March
  CivilDate date;
  date.day = static_cast<int>(dayOfYear - (153 * marchMonth + 2) / 5 + 1);
  date.month = static_cast<int>(marchMonth < 10 ? marchMonth + 3 : marchMonth - 9);
  date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

constexpr std::int64_t kMinMicros = DaysFromCivil(1, 1, 1) * kMicrosPerDay;
constexpr std::int64_t kMaxMicros = (DaysFromCivil(9999, 12, 31) + 1) * kMicrosPerDay - 1;

// Writes the decimal digits of value into the end of buf and returns where they start.
char* FormatDecimal(std::int64_t value, char* end) {
  const bool negative = value < 0;
  // Work on the magnitude as unsigned so that the most negative value does not overflow.
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char* p = end;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) *--p = '-';
  return p;
}

std::string ToDecimal(std::int64_t value) {
  char buf[24];
  char* const end = buf + sizeof(buf);
  return std::string(FormatDecimal(value, end), end);
}

void CheckField(const char* field, int value, int low, int high) {
  if (value < low || value > high) {
    throw std::out_of_range("CDateTime: " + std::string(field) + " " + ToDecimal(value) +
                            " is out of range (" + ToDecimal(low) + "-" + ToDecimal(high) + ")");
  }
}

// Writes value as exactly width digits (value is known to fit).
void WriteDigits(char* out, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// Reads exactly width digits; returns -1 when any of them is not a digit.
int ReadDigits(const char* text, int width) {
  int value = 0;
  for (int i = 0; i < width; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

const char* const kMonthNames[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

// Sets *why (when asked for) and returns false.
bool Refuse(std::string* why, const std::string& reason) {
  if (why != nullptr) *why = reason;
  return false;
}

// Reads "YYYY-MM-DDTHH:MM:SS[.f{1,6}]Z" into *out. For other text returns false and, when why
// is not null, says which part is wrong, the first in the order of the text; the reason is
// built only then.
bool ParseIso8601(const char* text, std::size_t size, CDateTime* out, std::string* why) {
  // The calendar fields: where each starts, its digits, its range and what follows it.
  struct Field {
    std::size_t at;
    int width;
    const char* name;
    int low;
    int high;
    char after;
  };
  static const Field kFields[6] = {{0, 4, "year", 1, 9999, '-'},  {5, 2, "month", 1, 12, '-'},
                                   {8, 2, "day", 1, 31, 'T'},     {11, 2, "hour", 0, 23, ':'},
                                   {14, 2, "minute", 0, 59, ':'}, {17, 2, "second", 0, 59, 0}};
  if (size == 0) return Refuse(why, "the text is empty");
  int values[6];
  for (int i = 0; i < 6; ++i) {
    const Field& field = kFields[i];
    const int value = size >= field.at + static_cast<std::size_t>(field.width)
                          ? ReadDigits(text + field.at, field.width)
                          : -1;
    if (value < 0) {
      return Refuse(why, std::string("the ") + field.name + " is not " +
                             (field.width == 4 ? "four" : "two") + " digits");
    }
    const int high = i == 2 ? DaysInMonth(values[0], values[1]) : field.high;
    if (value < field.low || value > high) {
      if (why == nullptr) return false;
      const std::string written(text + field.at, static_cast<std::size_t>(field.width));
      std::string range = "(";
      range += field.width == 4 ? "0001" : field.low == 0 ? "00" : "01";
      range += "-" + std::to_string(high) + ")";
      std::string reason = std::string(field.name) + " " + written + " is out of range";
      if (i == 2) {
        reason += std::string(" for ") + kMonthNames[values[1] - 1] + " " + std::string(text, 4);
      }
      return Refuse(why, reason + " " + range);
    }
    values[i] = value;
    const std::size_t next = field.at + static_cast<std::size_t>(field.width);
    if (field.after != 0 && (size <= next || text[next] != field.after)) {
      return Refuse(why, std::string("expected '") + field.after + "' after the " + field.name);
    }
  }
  // A fraction of 1 to 6 digits, then the zone, which is always "Z".
  std::size_t p = 19;
  int microsecond = 0;
  if (p < size && text[p] == '.') {
    const std::size_t digits = p + 1;
    std::size_t q = digits;
    while (q < size && text[q] >= '0' && text[q] <= '9') ++q;
    const std::size_t count = q - digits;
    if (count == 0) return Refuse(why, "no fraction digits after '.'");
    if (count > 6) {
      return Refuse(why, std::to_string(count) + " fraction digits (at most 6)");
    }
    microsecond = ReadDigits(text + digits, static_cast<int>(count));
    for (std::size_t i = count; i < 6; ++i) microsecond *= 10;
    p = q;
  }
  if (p == size) return Refuse(why, "no time zone: the text must end in 'Z' (UTC)");
  if (text[p] != 'Z' || p + 1 != size) {
    if (why == nullptr) return false;
    const std::string zone(text + p, size - p);
    if (text[p] == 'Z') return Refuse(why, "text after the time zone 'Z'");
    return Refuse(why, "the time zone is " + exc::QuoteForMessage(zone) + ", not 'Z' (UTC)");
  }
  if (out != nullptr) {
    *out = CDateTime::FromParts(values[0], values[1], values[2], values[3], values[4], values[5],
                                microsecond);
  }
  return true;
}

}  // namespace

namespace detail {

const char kIso8601Form[] = "YYYY-MM-DDTHH:MM:SS[.ffffff]Z";

std::string Iso8601Fault(const char* text, std::size_t size) {
  std::string why;
  ParseIso8601(text, size, nullptr, &why);
  return why;
}

}  // namespace detail

CDateTime CDateTime::FromUnixMicroseconds(std::int64_t micros) {
  if (micros < kMinMicros || micros > kMaxMicros) {
    throw std::out_of_range("CDateTime: " + ToDecimal(micros) +
                            " microseconds since the epoch lie outside the years 0001-9999");
  }
  return CDateTime(micros);
}

CDateTime CDateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                               int microsecond) {
  CheckField("year", year, 1, 9999);
  CheckField("month", month, 1, 12);
  CheckField("day", day, 1, DaysInMonth(year, month));
  CheckField("hour", hour, 0, 23);
  CheckField("minute", minute, 0, 59);
  CheckField("second", second, 0, 59);
  CheckField("microsecond", microsecond, 0, 999999);
  const std::int64_t seconds =
      DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  return CDateTime(seconds * kMicrosPerSecond + microsecond);
}

CDateTime CDateTime::FromIso8601(const std::string& text) {
  CDateTime result;
  std::string why;
  if (!ParseIso8601(text.data(), text.size(), &result, &why)) {
    throw std::invalid_argument(exc::QuoteForMessage(text) + " is not an ISO 8601 UTC date-time (" +
                                detail::kIso8601Form + "): " + why);
  }
  return result;
}

bool CDateTime::TryParseIso8601(const char* text, std::size_t size, CDateTime& out) {
  return ParseIso8601(text, size, &out, nullptr);
}

CDateTime CDateTime::Now() {
  const std::chrono::system_clock::duration sinceEpoch =
      std::chrono::system_clock::now().time_since_epoch();
  return CDateTime(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count());
}

std::string CDateTime::ToIso8601() const {
  char text[27];
  FormatIso8601(text);
  return std::string(text, sizeof(text));
}

void CDateTime::FormatIso8601(char* out) const {
  // Floor division, so that times before the epoch fall on the day they belong to.
  std::int64_t days = micros_ / kMicrosPerDay;
  std::int64_t inDay = micros_ % kMicrosPerDay;
  if (inDay < 0) {
    inDay += kMicrosPerDay;
    --days;
  }
  const CivilDate date = CivilFromDays(days);
  const int seconds = static_cast<int>(inDay / kMicrosPerSecond);
  WriteDigits(out, date.year, 4);
  out[4] = '-';
  WriteDigits(out + 5, date.month, 2);
  out[7] = '-';
  WriteDigits(out + 8, date.day, 2);
  out[10] = 'T';
  WriteDigits(out + 11, seconds / 3600, 2);
  out[13] = ':';
  WriteDigits(out + 14, seconds / 60 % 60, 2);
  out[16] = ':';
  WriteDigits(out + 17, seconds % 60, 2);
  out[19] = '.';
  WriteDigits(out + 20, static_cast<int>(inDay % kMicrosPerSecond), 6);
  out[26] = 'Z';
}

}  // namespace datetime
