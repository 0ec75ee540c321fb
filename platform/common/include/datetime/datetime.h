// UTC date-time value of the common library.
#ifndef COMMONLIB_DATETIME_DATETIME_H_
#define COMMONLIB_DATETIME_DATETIME_H_

#include <cstdint>
#include <string>

#include "commonlib/export.h"

namespace datetime {

// A point in time, held as whole microseconds since 1970-01-01T00:00:00Z (UTC, no leap
// seconds), between 0001-01-01T00:00:00.000000Z and 9999-12-31T23:59:59.999999Z.
// The default value is the epoch. A plain value: copyable, comparable, no shared state.
class COMMONLIB_API CDateTime {
 public:
  CDateTime() : micros_(0) {}

#if COMMONLIB_EXTENSIONS  // extensions of the stand-ins
  // Throws std::out_of_range when the value lies outside the supported years.
  static CDateTime FromUnixMicroseconds(std::int64_t micros);
  // From calendar fields in UTC; throws std::out_of_range naming the field that is invalid.
  static CDateTime FromParts(int year, int month, int day, int hour, int minute, int second,
                             int microsecond = 0);
  // Parses "YYYY-MM-DDTHH:MM:SS[.f{1,6}]Z"; throws std::invalid_argument quoting the text.
  static CDateTime FromIso8601(const std::string& text);
  // Parses like FromIso8601; returns false for text of another form.
  static bool TryParseIso8601(const char* text, std::size_t size, CDateTime& out);
  // The current time of the system clock.
  static CDateTime Now();

  std::int64_t ToUnixMicroseconds() const { return micros_; }
  // "YYYY-MM-DDTHH:MM:SS.ffffffZ", always 27 characters.
  std::string ToIso8601() const;
  // Writes the 27 characters of ToIso8601 into out (no terminator).
  void FormatIso8601(char* out) const;
#endif  // COMMONLIB_EXTENSIONS

  friend bool operator==(const CDateTime& a, const CDateTime& b) { return a.micros_ == b.micros_; }
  friend bool operator!=(const CDateTime& a, const CDateTime& b) { return a.micros_ != b.micros_; }
  friend bool operator<(const CDateTime& a, const CDateTime& b) { return a.micros_ < b.micros_; }

 private:
  explicit CDateTime(std::int64_t micros) : micros_(micros) {}
  std::int64_t micros_;
};

}  // namespace datetime

#endif  // COMMONLIB_DATETIME_DATETIME_H_
