// The edges of the common library's and the XML component's tables, each value on either
// side of an edge: hex digits and separators of GUIDs, the calendar's months and fields, the
// digits of date-times, the code points and encodings of the reader, the white space between
// markup, and names matched exactly. A fault that moves an edge by one fails a row here with
// the value or the message it changed.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "datetime/datetime.h"
#include "exc/exc.h"
#include "guid/guid.h"
#include "test_support.h"
#include "xmlpp/xmlpp.h"

namespace {

using datetime::CDateTime;
using guid::guid_t;
using test_support::ThrownMessage;
using xmlpp::CXmlDocument;
using xmlpp::CXmlException;
using xmlpp::CXmlNode;
using xmlpp::CXmlParseException;

// ---- GUIDs ---------------------------------------------------------------------------------

const char kGuid[] = "01234567-89ab-cdef-fedc-ba9876543210";

bool Parses(const std::string& text) {
  guid_t out;
  return guid_t::TryParse(text.data(), text.size(), out);
}

// Every hex digit place takes the six edges of the digit ranges and refuses the bytes just
// beside them; every separator place takes only '-'.
TEST(GuidBoundaries, DigitsAndSeparatorsAtEveryPlace) {
  const struct {
    char digit;
    int value;
  } kEdges[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15}};
  const char kBeside[] = {'/', ':', '`', 'g', '@', 'G', ' ', '-', '\0', '\x80'};
  const std::string text = kGuid;
  for (std::size_t at = 0; at < text.size(); ++at) {
    SCOPED_TRACE(at);
    const bool separator = at == 8 || at == 13 || at == 18 || at == 23;
    if (separator) {
      for (const char c : {'_', '+', '0', 'a', ' ', '\0'}) {
        std::string wrong = text;
        wrong[at] = c;
        EXPECT_FALSE(Parses(wrong)) << exc::QuoteForMessage(wrong);
      }
      continue;
    }
    // The byte this place sets: two digits a byte, the dashes skipped.
    const std::size_t digitIndex = at - (at > 8) - (at > 13) - (at > 18) - (at > 23);
    for (const auto& edge : kEdges) {
      std::string changed = text;
      changed[at] = edge.digit;
      guid_t out;
      ASSERT_TRUE(guid_t::TryParse(changed.data(), changed.size(), out)) << changed;
      const std::uint8_t byte = out.Bytes()[digitIndex / 2];
      EXPECT_EQ(digitIndex % 2 == 0 ? byte >> 4 : byte & 0x0F, edge.value) << changed;
    }
    for (const char c : kBeside) {
      std::string wrong = text;
      wrong[at] = c;
      EXPECT_FALSE(Parses(wrong)) << exc::QuoteForMessage(wrong);
    }
  }
}

TEST(GuidBoundaries, BracesAndLengths) {
  const std::string text = kGuid;
  EXPECT_TRUE(Parses("{" + text + "}"));
  const std::string refused[] = {"{" + text,
                                 text + "}",
                                 "(" + text + ")",
                                 "[" + text + "]",
                                 "{" + text + ")",
                                 "}" + text + "{",
                                 text.substr(0, 35),
                                 text + "0",
                                 "0" + text,
                                 "{" + text + "}}",
                                 "{{" + text + "}",
                                 "",
                                 "{}",
                                 text.substr(1) + "0"};
  for (const std::string& wrong : refused) {
    SCOPED_TRACE(exc::QuoteForMessage(wrong));
    EXPECT_FALSE(Parses(wrong));
    EXPECT_EQ(ThrownMessage<std::invalid_argument>([&] { guid_t::FromStr(wrong); }),
              exc::QuoteForMessage(wrong) + " is not a GUID");
  }
}

// The generator of a child process is seeded again: parent and child give other values after
// fork, as two threads do.
TEST(GuidBoundaries, ForkedChildAndOtherThreadsGenerateOtherValues) {
  guid_t::Generate();  // the parent's generator is seeded before the fork
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string value = guid_t::Generate().ToStr();
    const ssize_t written = write(pipeFds[1], value.data(), value.size());
    _exit(written == static_cast<ssize_t>(value.size()) ? 0 : 1);
  }
  close(pipeFds[1]);
  const std::string parent = guid_t::Generate().ToStr();
  char buffer[36];
  ssize_t got = 0;
  while (got < 36) {
    const ssize_t n = read(pipeFds[0], buffer + got, sizeof buffer - static_cast<std::size_t>(got));
    if (n <= 0) break;
    got += n;
  }
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(got, 36);
  EXPECT_NE(std::string(buffer, 36), parent);

  std::string fromThread;
  std::thread([&fromThread] { fromThread = guid_t::Generate().ToStr(); }).join();
  EXPECT_NE(fromThread, guid_t::Generate().ToStr());
}

// ---- Date-times ----------------------------------------------------------------------------

std::string DateTimeFault(const std::string& text) {
  return ThrownMessage<std::invalid_argument>([&] { CDateTime::FromIso8601(text); });
}

std::string Refused(const std::string& text, const std::string& why) {
  return exc::QuoteForMessage(text) +
         " is not an ISO 8601 UTC date-time (YYYY-MM-DDTHH:MM:SS[.ffffff]Z): " + why;
}

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// The last day of every month, in a leap year and in the years around it, reads; the day after
// it is refused naming the month and its days.
TEST(DateTimeBoundaries, LastDayOfEveryMonth) {
  const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
  const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (const int year : {1900, 2000, 2023, 2024, 2100, 2400}) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    for (int month = 1; month <= 12; ++month) {
      const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
      const std::string prefix = std::to_string(year) + "-" + TwoDigits(month) + "-";
      const std::string good = prefix + TwoDigits(last) + "T23:59:59.999999Z";
      SCOPED_TRACE(good);
      const CDateTime t = CDateTime::FromIso8601(good);
      EXPECT_EQ(t.ToIso8601(), good);
      EXPECT_EQ(CDateTime::FromParts(year, month, last, 23, 59, 59, 999999), t);
      // One microsecond later is the first of the next month (or year).
      const std::string next =
          CDateTime::FromUnixMicroseconds(t.ToUnixMicroseconds() + 1).ToIso8601();
      EXPECT_EQ(next.substr(0, 10),
                month == 12 ? std::to_string(year + 1) + "-01-01"
                            : std::to_string(year) + "-" + TwoDigits(month + 1) + "-01");
      const std::string bad = prefix + TwoDigits(last + 1) + "T00:00:00Z";
      EXPECT_EQ(
          DateTimeFault(bad),
          Refused(bad, "day " + TwoDigits(last + 1) + " is out of range for " + kMonths[month - 1] +
                           " " + std::to_string(year) + " (01-" + std::to_string(last) + ")"));
      EXPECT_EQ(ThrownMessage<std::out_of_range>(
                    [&] { CDateTime::FromParts(year, month, last + 1, 0, 0, 0); }),
                "CDateTime: day " + std::to_string(last + 1) + " is out of range (1-" +
                    std::to_string(last) + ")");
    }
  }
}

TEST(DateTimeBoundaries, FieldsOnEitherSideOfTheirRange) {
  const struct {
    const char* text;
    const char* why;  // null: read, and written back the same
  } kRows[] = {
      {"0001-01-01T00:00:00.000000Z", nullptr},
      {"9999-12-31T23:59:59.999999Z", nullptr},
      {"0000-01-01T00:00:00Z", "year 0000 is out of range (0001-9999)"},
      {"2024-00-01T00:00:00Z", "month 00 is out of range (01-12)"},
      {"2024-13-01T00:00:00Z", "month 13 is out of range (01-12)"},
      {"2024-12-00T00:00:00Z", "day 00 is out of range for December 2024 (01-31)"},
      {"2024-01-01T24:00:00Z", "hour 24 is out of range (00-23)"},
      {"2024-01-01T00:60:00Z", "minute 60 is out of range (00-59)"},
      {"2024-01-01T00:00:60Z", "second 60 is out of range (00-59)"},
      {"2024-01-01T00:00:00.999999Z", nullptr},
      {"2024-01-01T00:00:00.9999990Z", "7 fraction digits (at most 6)"},
      {"2024-01-01T00:00:00.Z", "no fraction digits after '.'"},
      {"2024-01-01T00:00:00z", "the time zone is 'z', not 'Z' (UTC)"},
      {"2024-01-01T00:00:00ZZ", "text after the time zone 'Z'"},
      {"2024-01-01T00:00:00", "no time zone: the text must end in 'Z' (UTC)"},
      {"2024/01-01T00:00:00Z", "expected '-' after the year"},
      {"2024-01/01T00:00:00Z", "expected '-' after the month"},
      {"2024-01-01t00:00:00Z", "expected 'T' after the day"},
      {"2024-01-01 00:00:00Z", "expected 'T' after the day"},
      {"2024-01-01T00.00:00Z", "expected ':' after the hour"},
      {"2024-01-01T00:00-00Z", "expected ':' after the minute"},
      {"", "the text is empty"},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.text);
    if (row.why == nullptr) {
      EXPECT_EQ(CDateTime::FromIso8601(row.text).ToIso8601(), row.text);
    } else {
      EXPECT_EQ(DateTimeFault(row.text), Refused(row.text, row.why));
    }
  }
}

// A byte just below '0' or just above '9' at any digit place is no digit, and names its field.
TEST(DateTimeBoundaries, DigitsAtEveryPlace) {
  const std::string text = "2024-05-06T07:08:09.123456Z";
  const struct {
    std::size_t from, to;
    const char* field;
  } kFields[] = {{0, 4, "year is not four digits"},    {5, 7, "month is not two digits"},
                 {8, 10, "day is not two digits"},     {11, 13, "hour is not two digits"},
                 {14, 16, "minute is not two digits"}, {17, 19, "second is not two digits"}};
  for (const auto& field : kFields) {
    for (std::size_t at = field.from; at < field.to; ++at) {
      for (const char c : {'/', ':', 'a', ' '}) {
        std::string wrong = text;
        wrong[at] = c;
        SCOPED_TRACE(wrong);
        EXPECT_EQ(DateTimeFault(wrong), Refused(wrong, std::string("the ") + field.field));
      }
    }
  }
  // The fraction ends at the first byte that is no digit.
  for (const char c : {'/', ':'}) {
    std::string wrong = text;
    wrong[22] = c;
    SCOPED_TRACE(wrong);
    EXPECT_EQ(DateTimeFault(wrong),
              Refused(wrong, "the time zone is " + exc::QuoteForMessage(wrong.substr(22)) +
                                 ", not 'Z' (UTC)"));
  }
  // Every digit value reads as itself at every place of the fraction.
  for (int digit = 0; digit <= 9; ++digit) {
    for (std::size_t at = 20; at < 26; ++at) {
      std::string changed = "2024-05-06T07:08:09.000000Z";
      changed[at] = static_cast<char>('0' + digit);
      EXPECT_EQ(CDateTime::FromIso8601(changed).ToIso8601(), changed);
    }
  }
}

// ---- The reader's code points and encodings ------------------------------------------------

std::string ReadValue(const std::string& text) {
  try {
    return "read '" + CXmlDocument::Unserialize(text).GetRootNode().GetAttribute("v") + "'";
  } catch (const CXmlParseException& e) {
    return e.reason();
  }
}

// Character references on either side of every edge of the characters XML carries.
TEST(XmlBoundaries, CharacterReferencesAtEveryEdge) {
  const struct {
    const char* reference;
    const char* read;  // the UTF-8 read, or null for a reference refused
  } kRows[] = {
      {"#x0", nullptr},
      {"#x1", "\x01"},
      {"#x8", "\x08"},
      {"#x9", "\t"},
      {"#xA", "\n"},
      {"#xD", "\r"},
      {"#x1F", "\x1f"},
      {"#x20", " "},
      {"#x7F", "\x7f"},
      {"#x80", "\xc2\x80"},
      {"#x7FF", "\xdf\xbf"},
      {"#x800", "\xe0\xa0\x80"},
      {"#xD7FF", "\xed\x9f\xbf"},
      {"#xD800", nullptr},
      {"#xDBFF", nullptr},
      {"#xDC00", nullptr},
      {"#xDFFF", nullptr},
      {"#xE000", "\xee\x80\x80"},
      {"#xFFFD", "\xef\xbf\xbd"},
      {"#xFFFE", nullptr},
      {"#xFFFF", nullptr},
      {"#x10000", "\xf0\x90\x80\x80"},
      {"#x10FFFF", "\xf4\x8f\xbf\xbf"},
      {"#x110000", nullptr},
      {"#1114111", "\xf4\x8f\xbf\xbf"},
      {"#1114112", nullptr},
      {"#55295", "\xed\x9f\xbf"},
      {"#55296", nullptr},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.reference);
    const std::string outcome = ReadValue(std::string("<a v='&") + row.reference + ";'/>");
    if (row.read != nullptr) {
      EXPECT_EQ(outcome, std::string("read '") + row.read + "'");
    } else {
      EXPECT_EQ(outcome.compare(0, 20, "character reference "), 0) << outcome;
    }
  }
}

// UTF-16 units on either side of the surrogate ranges and of the characters XML carries.
TEST(XmlBoundaries, Utf16UnitsAtEveryEdge) {
  const struct {
    std::uint16_t units[2];
    int count;
    const char* read;  // null: refused
  } kRows[] = {
      {{0x0009, 0}, 1, " "},  // a tab as it is: normalised to a space in a value
      {{0x0008, 0}, 1, nullptr},
      {{0xD7FF, 0}, 1, "\xed\x9f\xbf"},
      {{0xD800, 0xDC00}, 2, "\xf0\x90\x80\x80"},
      {{0xDBFF, 0xDFFF}, 2, "\xf4\x8f\xbf\xbf"},
      {{0xD800, 0x0041}, 2, nullptr},
      {{0xDC00, 0xD800}, 2, nullptr},
      {{0xDFFF, 0}, 1, nullptr},
      {{0xE000, 0}, 1, "\xee\x80\x80"},
      {{0xFFFD, 0}, 1, "\xef\xbf\xbd"},
      {{0xFFFE, 0}, 1, nullptr},
      {{0xFFFF, 0}, 1, nullptr},
  };
  for (const bool bigEndian : {false, true}) {
    for (const auto& row : kRows) {
      SCOPED_TRACE(std::to_string(row.units[0]) + (bigEndian ? " BE" : " LE"));
      std::vector<std::uint16_t> units = {0xFEFF, '<', 'a', ' ', 'v', '=', '\''};
      for (int i = 0; i < row.count; ++i) units.push_back(row.units[i]);
      for (const char c : std::string("'/>")) units.push_back(static_cast<std::uint8_t>(c));
      std::string text;
      for (const std::uint16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        text += bigEndian ? std::string{high, low} : std::string{low, high};
      }
      const std::string outcome = ReadValue(text);
      if (row.read != nullptr) {
        EXPECT_EQ(outcome, std::string("read '") + row.read + "'");
      } else {
        EXPECT_EQ(outcome.find("UTF-16 text"), outcome.size() - 11) << outcome;
      }
    }
  }
}

// windows-1252 leaves five bytes undefined; their neighbours are characters.
TEST(XmlBoundaries, Windows1252UndefinedBytesAndTheirNeighbours) {
  const struct {
    unsigned char byte;
    const char* read;  // null: refused
  } kRows[] = {
      {0x7F, "\x7f"},     {0x80, "\xe2\x82\xac"}, {0x81, nullptr},    {0x82, "\xe2\x80\x9a"},
      {0x8C, "\xc5\x92"}, {0x8D, nullptr},        {0x8E, "\xc5\xbd"}, {0x8F, nullptr},
      {0x90, nullptr},    {0x91, "\xe2\x80\x98"}, {0x9C, "\xc5\x93"}, {0x9D, nullptr},
      {0x9E, "\xc5\xbe"}, {0x9F, "\xc5\xb8"},     {0xA0, "\xc2\xa0"}, {0xFF, "\xc3\xbf"},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(static_cast<int>(row.byte));
    const std::string text = std::string("<?xml version='1.0' encoding='windows-1252'?><a v='") +
                             static_cast<char>(row.byte) + "'/>";
    const std::string outcome = ReadValue(text);
    EXPECT_EQ(outcome, row.read != nullptr ? std::string("read '") + row.read + "'"
                                           : std::string("byte undefined in windows-1252"));
  }
}

// Names: characters on either side of the edges of the name ranges beyond ASCII, as the first
// character and after one.
TEST(XmlBoundaries, NameCharactersAtEveryEdge) {
  const struct {
    const char* character;
    bool start;
    bool inner;
  } kRows[] = {
      {"\xc2\xb6", false, false},          // U+00B6
      {"\xc2\xb7", false, true},           // U+00B7, middle dot
      {"\xc3\x80", true, true},            // U+00C0
      {"\xc3\x97", false, false},          // U+00D7, multiplication sign
      {"\xc3\xb7", false, false},          // U+00F7, division sign
      {"\xc3\xb8", true, true},            // U+00F8
      {"\xcc\x80", false, true},           // U+0300, combining
      {"\xcd\xaf", false, true},           // U+036F
      {"\xcd\xb0", true, true},            // U+0370
      {"\xcd\xbd", true, true},            // U+037D
      {"\xcd\xbe", false, false},          // U+037E, Greek question mark
      {"\xcd\xbf", true, true},            // U+037F
      {"\xe2\x80\x8b", false, false},      // U+200B
      {"\xe2\x80\x8c", true, true},        // U+200C
      {"\xe2\x80\xbf", false, true},       // U+203F
      {"\xe2\x81\x80", false, true},       // U+2040
      {"\xe2\x81\xb0", true, true},        // U+2070
      {"\xe2\x86\x8f", true, true},        // U+218F
      {"\xe2\x86\x90", false, false},      // U+2190
      {"\xe2\xbf\xaf", true, true},        // U+2FEF
      {"\xe2\xbf\xb0", false, false},      // U+2FF0
      {"\xe3\x80\x80", false, false},      // U+3000
      {"\xe3\x80\x81", true, true},        // U+3001
      {"\xed\x9f\xbf", true, true},        // U+D7FF
      {"\xef\xa4\x80", true, true},        // U+F900
      {"\xef\xb7\x8f", true, true},        // U+FDCF
      {"\xef\xb7\x90", false, false},      // U+FDD0
      {"\xef\xb7\xb0", true, true},        // U+FDF0
      {"\xef\xbf\xbd", true, true},        // U+FFFD
      {"\xef\xbf\xbe", false, false},      // U+FFFE
      {"\xf0\x90\x80\x80", true, true},    // U+10000
      {"\xf3\xaf\xbf\xbf", true, true},    // U+EFFFF
      {"\xf3\xb0\x80\x80", false, false},  // U+F0000
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(exc::QuoteForMessage(row.character));
    const std::string first = std::string(row.character) + "x";
    const std::string after = std::string("x") + row.character;
    const struct {
      const std::string& name;
      bool good;
    } kNames[] = {{first, row.start}, {after, row.inner}};
    for (const auto& name : kNames) {
      SCOPED_TRACE(exc::QuoteForMessage(name.name));
      const std::string element = "<" + name.name + " v='1'/>";
      const std::string attribute = "<a " + name.name + "='1' v='1'/>";
      EXPECT_EQ(ReadValue(element), name.good ? "read '1'"
                                              : "element name " + exc::QuoteForMessage(name.name) +
                                                    " is not an XML name");
      EXPECT_EQ(ReadValue(attribute), name.good
                                          ? "read '1'"
                                          : "attribute name " + exc::QuoteForMessage(name.name) +
                                                " of element 'a' is not an XML name");
      CXmlDocument doc = CXmlDocument::CreateNew();
      if (name.good) {
        doc.CreateRootNode(name.name).SetAttribute(name.name, "1");
        EXPECT_EQ(CXmlDocument::Unserialize(doc.Serialize(false))
                      .GetRootNode(name.name)
                      .GetAttribute(name.name),
                  "1");
      } else {
        EXPECT_EQ(ThrownMessage<CXmlException>([&] { doc.CreateRootNode(name.name); }),
                  "element name " + exc::QuoteForMessage(name.name) + " is not an XML name");
      }
    }
  }
}

// ---- White space between markup -------------------------------------------------------------

// Tab, LF and CR are white space wherever markup takes it, at every place of a block the scan
// reads at once; the bytes beside them, and white space of other kinds, are not.
TEST(XmlBoundaries, WhiteSpaceOtherThanTheSpaceInMarkup) {
  for (std::size_t pad = 0; pad < 70; ++pad) {
    const std::string padding(pad, 'p');
    for (const char* space : {" ", "\t", "\n", "\r", "\r\n", "\t \n"}) {
      const std::string s = space;
      SCOPED_TRACE(std::to_string(pad) + " " + exc::QuoteForMessage(s));
      const std::string text = "<a" + s + "p='" + padding + "'" + s + "v" + s + "=" + s + "'1'" +
                               s + "><b" + s + "/></a" + s + ">";
      EXPECT_EQ(ReadValue(text), "read '1'");
    }
    for (const char* other : {"\x0b", "\x0c", "\x1f", "\xc2\xa0", "\xc2\x85", "\xe3\x80\x80"}) {
      const std::string s = other;
      SCOPED_TRACE(std::to_string(pad) + " " + exc::QuoteForMessage(s));
      const std::string text = "<a p='" + padding + "'" + s + "v='1'/>";
      EXPECT_NE(ReadValue(text), "read '1'");
    }
  }
}

// ---- Names matched exactly ---------------------------------------------------------------

// Names that share a prefix, a length, a first and a last byte, or differ in case are told
// apart by every getter and setter; the setters' quick look-up by first byte, last byte and
// length must not take one for another.
TEST(XmlBoundaries, NamesMatchExactly) {
  const CXmlDocument doc = CXmlDocument::Unserialize(
      "<Root ab='1' abc='2' aB='3' axb='4' ayb='5'><Child n='1'/><Childx n='2'/><Chil n='3'/>"
      "<child n='4'/><Child n='5'/></Root>");
  const CXmlNode root = doc.GetRootNode("Root");
  const struct {
    const char* name;
    const char* value;  // null: not there
  } kAttributes[] = {{"ab", "1"},     {"abc", "2"},     {"aB", "3"},       {"axb", "4"},
                     {"ayb", "5"},    {"a", nullptr},   {"abcd", nullptr}, {"Ab", nullptr},
                     {"AB", nullptr}, {"azb", nullptr}, {"b", nullptr},    {"ab ", nullptr}};
  for (const auto& row : kAttributes) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(root.HasAttribute(row.name), row.value != nullptr);
    if (row.value != nullptr) {
      EXPECT_EQ(root.GetAttribute(row.name), row.value);
    } else {
      EXPECT_EQ(
          ThrownMessage<CXmlException>([&] { root.GetAttribute(row.name); }),
          "element 'Root' at line 1, column 1 has no attribute '" + std::string(row.name) + "'");
    }
  }
  std::vector<std::string> found;
  for (const CXmlNode& child : root.GetChildNodes("Child")) {
    found.push_back(child.GetAttribute("n"));
  }
  EXPECT_EQ(found, (std::vector<std::string>{"1", "5"}));
  EXPECT_EQ(root.GetFirstChildNode("Chil").GetAttribute("n"), "3");
  EXPECT_EQ(root.GetFirstChildNode("child").GetAttribute("n"), "4");
  EXPECT_TRUE(root.GetChildNodes("Chi").empty());
  EXPECT_TRUE(root.GetChildNodes("CHILD").empty());
  for (const char* other : {"Roo", "Rootx", "root", "ROOT", "Root "}) {
    EXPECT_EQ(ThrownMessage<CXmlException>([&] { doc.GetRootNode(other); }),
              std::string("root element is 'Root', expected '") + other + "'");
  }

  // A new element: names of one length with the same first and last byte are set apart, and
  // setting one again replaces it in place, on the root after its children as on a child.
  CXmlDocument written = CXmlDocument::CreateNew();
  CXmlNode top = written.CreateRootNode("R");
  CXmlNode child = top.CreateChildNode("C");
  for (CXmlNode* node : {&child, &top}) {
    node->SetAttribute("axb", "1");
    node->SetAttribute("ayb", "2");
    node->SetAttribute("ab", "3");
    node->SetAttribute("axb", "4");
    node->SetAttribute("a", "5");
    node->SetAttribute("ayb", "6");
  }
  EXPECT_EQ(written.Serialize(false),
            "<?xml version=\"1.0\"?><R axb=\"4\" ayb=\"6\" ab=\"3\" a=\"5\">"
            "<C axb=\"4\" ayb=\"6\" ab=\"3\" a=\"5\"/></R>");
}

}  // namespace
