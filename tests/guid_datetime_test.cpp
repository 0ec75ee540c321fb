// GUID values and UTC date-times of the common library.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>

#include "datetime/datetime.h"
#include "guid/guid.h"
#include "test_support.h"

namespace {

using datetime::CDateTime;
using guid::guid_t;

using test_support::ThrownMessage;

// All sixteen bytes differ, so a swapped or repeated byte shows in the text. The text gives them
// in array order, without reversing the bytes of the first three groups.
const std::uint8_t kBytes[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

// ---- GUIDs -------------------------------------------------------------------------------

TEST(Guid, TextForms) {
  // ToStr gives bare lower-case text, ToAStr braces and upper case. FromStr takes both forms and
  // mixed case as well, and its error quotes the whole input.
  const guid_t g(kBytes);
  EXPECT_EQ(g.ToStr(), "01234567-89ab-cdef-fedc-ba9876543210");
  EXPECT_EQ(g.ToAStr(), "{01234567-89AB-CDEF-FEDC-BA9876543210}");
  EXPECT_EQ(guid_t::FromStr(g.ToStr()), g);
  EXPECT_EQ(guid_t::FromStr(g.ToAStr()), g);
  EXPECT_EQ(guid_t::FromStr("01234567-89AB-cdef-FEDC-ba9876543210"), g);
  EXPECT_EQ(guid_t().ToStr(), "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(ThrownMessage<std::invalid_argument>([] { guid_t::FromStr("{01234567}"); }),
            "'{01234567}' is not a GUID");
}

TEST(Guid, TryParseLeavesOutputOnFailure) {
  guid_t out(kBytes);
  // Right length and right hyphens, with thirty good digits before the bad pair, so parsing fails
  // only at the very end.
  const std::string bad = "01234567-89ab-cdef-fedc-ba98765432zz";
  EXPECT_FALSE(guid_t::TryParse(bad.data(), bad.size(), out));
  EXPECT_EQ(out, guid_t(kBytes));
  const std::string nil = "{00000000-0000-0000-0000-000000000000}";
  // out still holds the non-nil value here, so IsNil afterwards proves that success overwrote it.
  EXPECT_TRUE(guid_t::TryParse(nil.data(), nil.size(), out));
  EXPECT_TRUE(out.IsNil());
}

TEST(Guid, NilCompareAndOrder) {
  const guid_t nil;
  const guid_t g(kBytes);
  EXPECT_TRUE(nil.IsNil());
  EXPECT_FALSE(g.IsNil());
  EXPECT_TRUE(g != nil);
  EXPECT_FALSE(g == nil);
  guid_t copy;
  copy = g;
  EXPECT_EQ(copy, g);
  EXPECT_TRUE(nil < g);
  EXPECT_FALSE(g < nil);
  // Equal values must not be less than each other, or containers such as the std::set in the next
  // test would keep duplicates.
  EXPECT_FALSE(g < copy);
}

TEST(Guid, GenerateGivesDistinctVersion4Values) {
  std::set<guid_t> seen;
  for (int i = 0; i < 1000; ++i) {
    const guid_t g = guid_t::Generate();
    // The upper half of byte 6 holds the version: 0x4A >> 4 is 4. In the text that digit stands at
    // index 14, after eight digits, a hyphen, four digits and another hyphen.
    EXPECT_EQ(g.Bytes()[6] >> 4, 4);       // version 4
    // The mask keeps the top two bits, which must be 10, so byte 8 lies between 0x80 and 0xBF.
    EXPECT_EQ(g.Bytes()[8] & 0xC0, 0x80);  // RFC 4122 variant
    EXPECT_EQ(g.ToStr()[14], '4');
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

// ---- Date-times --------------------------------------------------------------------------

TEST(DateTime, ExactValuesAndText) {
  // Each row ties the parts, the microsecond count and the text together, and the loop converts
  // between them in both directions. The rows sit at turning points: -1 just before the epoch,
  // both ends of the range, 1900 without a leap day, 1600 and 2000 with one, and 2147483648
  // seconds, one more than a signed 32-bit count holds.
  const struct {
    int year, month, day, hour, minute, second, micro;
    std::int64_t micros;
    const char* text;
  } rows[] = {
      {1970, 1, 1, 0, 0, 0, 0, 0, "1970-01-01T00:00:00.000000Z"},
      {1969, 12, 31, 23, 59, 59, 999999, -1, "1969-12-31T23:59:59.999999Z"},
      {1, 1, 1, 0, 0, 0, 0, -62135596800000000LL, "0001-01-01T00:00:00.000000Z"},
      {9999, 12, 31, 23, 59, 59, 999999, 253402300799999999LL, "9999-12-31T23:59:59.999999Z"},
      {1900, 3, 1, 0, 0, 0, 0, -2203891200000000LL, "1900-03-01T00:00:00.000000Z"},
      {1600, 2, 29, 12, 0, 0, 1, -11670955200000000LL + 1, "1600-02-29T12:00:00.000001Z"},
      {2000, 2, 29, 0, 0, 0, 0, 951782400000000LL, "2000-02-29T00:00:00.000000Z"},
      {2038, 1, 19, 3, 14, 8, 0, 2147483648000000LL, "2038-01-19T03:14:08.000000Z"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const CDateTime t = CDateTime::FromParts(row.year, row.month, row.day, row.hour, row.minute,
                                             row.second, row.micro);
    EXPECT_EQ(t.ToUnixMicroseconds(), row.micros);
    EXPECT_EQ(t.ToIso8601(), row.text);
    EXPECT_EQ(CDateTime::FromIso8601(row.text), t);
    EXPECT_EQ(CDateTime::FromUnixMicroseconds(row.micros), t);
  }
  EXPECT_EQ(CDateTime().ToIso8601(), "1970-01-01T00:00:00.000000Z");
}

// Consecutive days over two whole 400-year cycles, before and after the epoch, are exactly one
// day apart, and each formats to its own calendar date.
TEST(DateTime, CalendarIsContinuous) {
  const std::int64_t day = 86400000000LL;
  // Starts at the day before the loop's first, so the first step is checked like the others.
  std::int64_t previous = CDateTime::FromParts(1599, 12, 31, 0, 0, 0).ToUnixMicroseconds();
  const int daysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int year = 1600; year < 2400; ++year) {
    // The Gregorian rule, worked out here independently of the library: 1700 is not a leap year,
    // 2000 is.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    for (int month = 1; month <= 12; ++month) {
      const int days = daysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
      for (int d = 1; d <= days; ++d) {
        const CDateTime t = CDateTime::FromParts(year, month, d, 0, 0, 0);
        // An ASSERT, because one wrong day could otherwise repeat its failure through the rest of
        // some 292000 days.
        ASSERT_EQ(t.ToUnixMicroseconds() - previous, day) << year << "-" << month << "-" << d;
        // Exactly the 27 characters of the text, with no room for a terminator, so the digits are
        // picked out by index and the buffer is not used as a C string.
        char text[27];
        t.FormatIso8601(text);
        const int parsedYear =
            (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
        const int parsedMonth = (text[5] - '0') * 10 + (text[6] - '0');
        const int parsedDay = (text[8] - '0') * 10 + (text[9] - '0');
        // Packs the date into one number, 20000229 for 29 February 2000, so a single comparison
        // covers year, month and day.
        ASSERT_EQ(parsedYear * 10000 + parsedMonth * 100 + parsedDay,
                  year * 10000 + month * 100 + d);
        previous = t.ToUnixMicroseconds();
      }
    }
  }
}

TEST(DateTime, FromPartsNamesTheBadField) {
  // Each row has one bad field, mostly just past its limit. The limit for the day follows the
  // month and year: 28 in February 2023, 29 in February 2024. Second 60 is refused, so leap
  // seconds have no representation.
  const struct {
    int year, month, day, hour, minute, second, micro;
    const char* message;
  } rows[] = {
      {0, 1, 1, 0, 0, 0, 0, "CDateTime: year 0 is out of range (1-9999)"},
      {10000, 1, 1, 0, 0, 0, 0, "CDateTime: year 10000 is out of range (1-9999)"},
      {2024, 13, 1, 0, 0, 0, 0, "CDateTime: month 13 is out of range (1-12)"},
      {2024, 0, 1, 0, 0, 0, 0, "CDateTime: month 0 is out of range (1-12)"},
      {2023, 2, 29, 0, 0, 0, 0, "CDateTime: day 29 is out of range (1-28)"},
      {1900, 2, 29, 0, 0, 0, 0, "CDateTime: day 29 is out of range (1-28)"},
      {2024, 2, 30, 0, 0, 0, 0, "CDateTime: day 30 is out of range (1-29)"},
      {2024, 4, 31, 0, 0, 0, 0, "CDateTime: day 31 is out of range (1-30)"},
      {2024, 1, 0, 0, 0, 0, 0, "CDateTime: day 0 is out of range (1-31)"},
      {2024, 1, 1, 24, 0, 0, 0, "CDateTime: hour 24 is out of range (0-23)"},
      {2024, 1, 1, -1, 0, 0, 0, "CDateTime: hour -1 is out of range (0-23)"},
      {2024, 1, 1, 0, 60, 0, 0, "CDateTime: minute 60 is out of range (0-59)"},
      {2024, 1, 1, 0, 0, 60, 0, "CDateTime: second 60 is out of range (0-59)"},
      {2024, 1, 1, 0, 0, 0, 1000000, "CDateTime: microsecond 1000000 is out of range (0-999999)"},
      {2024, 1, 1, 0, 0, 0, -1, "CDateTime: microsecond -1 is out of range (0-999999)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(ThrownMessage<std::out_of_range>([&] {
                CDateTime::FromParts(row.year, row.month, row.day, row.hour, row.minute, row.second,
                                     row.micro);
              }),
              row.message);
  }
}

TEST(DateTime, MicrosecondRangeIsChecked) {
  // The limits come from FromParts, and one step beyond each must fail. max + 1 is
  // 253402300800000000, midnight at the start of year 10000.
  const std::int64_t min = CDateTime::FromParts(1, 1, 1, 0, 0, 0).ToUnixMicroseconds();
  const std::int64_t max =
      CDateTime::FromParts(9999, 12, 31, 23, 59, 59, 999999).ToUnixMicroseconds();
  EXPECT_EQ(ThrownMessage<std::out_of_range>([&] { CDateTime::FromUnixMicroseconds(min - 1); }),
            "CDateTime: -62135596800000001 microseconds since the epoch lie outside the years "
            "0001-9999");
  EXPECT_EQ(ThrownMessage<std::out_of_range>([&] { CDateTime::FromUnixMicroseconds(max + 1); }),
            "CDateTime: 253402300800000000 microseconds since the epoch lie outside the years "
            "0001-9999");
  // The lowest 64-bit value, whose negation does not fit the type, must still be refused and
  // printed correctly.
  EXPECT_EQ(ThrownMessage<std::out_of_range>([&] { CDateTime::FromUnixMicroseconds(INT64_MIN); }),
            "CDateTime: -9223372036854775808 microseconds since the epoch lie outside the years "
            "0001-9999");
}

TEST(DateTime, Iso8601Forms) {
  EXPECT_EQ(CDateTime::FromIso8601("2024-05-06T07:08:09Z").ToIso8601(),
            "2024-05-06T07:08:09.000000Z");
  // A short fraction counts from the left: .1 is 100000 microseconds, not 1.
  EXPECT_EQ(CDateTime::FromIso8601("2024-05-06T07:08:09.1Z").ToIso8601(),
            "2024-05-06T07:08:09.100000Z");
  EXPECT_EQ(CDateTime::FromIso8601("2024-05-06T07:08:09.000120Z").ToIso8601(),
            "2024-05-06T07:08:09.000120Z");
  // A seventh digit is refused, not rounded or dropped.
  EXPECT_EQ(ThrownMessage<std::invalid_argument>(
                [] { CDateTime::FromIso8601("2024-05-06T07:08:09.1234567Z"); }),
            "'2024-05-06T07:08:09.1234567Z' is not an ISO 8601 UTC date-time "
            "(YYYY-MM-DDTHH:MM:SS[.ffffff]Z): 7 fraction digits (at most 6)");
  // The input has two faults, a day that 2100 lacks and a trailing newline. The day is the one
  // reported, and the newline is quoted as an escape, so the message stays on one line.
  EXPECT_EQ(ThrownMessage<std::invalid_argument>(
                [] { CDateTime::FromIso8601("2100-02-29T00:00:00Z\n"); }),
            "'2100-02-29T00:00:00Z\\n' is not an ISO 8601 UTC date-time "
            "(YYYY-MM-DDTHH:MM:SS[.ffffff]Z): day 29 is out of range for February 2100 (01-28)");
  CDateTime out = CDateTime::FromParts(2000, 1, 1, 0, 0, 0);
  // 20 is the length of the text, which is passed separately. As with GUIDs, a failed parse must
  // leave out as it was.
  EXPECT_FALSE(CDateTime::TryParseIso8601("2023-02-29T00:00:00Z", 20, out));
  EXPECT_EQ(out, CDateTime::FromParts(2000, 1, 1, 0, 0, 0));
}

TEST(DateTime, NowIsAValidRecentTime) {
  const CDateTime now = CDateTime::Now();
  EXPECT_LT(CDateTime::FromParts(2020, 1, 1, 0, 0, 0), now);
  // Equality holds only because the text carries all six fraction digits, the full resolution of
  // the clock value.
  EXPECT_EQ(CDateTime::FromIso8601(now.ToIso8601()), now);
}

}  // namespace
