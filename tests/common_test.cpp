#include <gtest/gtest.h>

#include <cstddef>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "compat/version.h"
#include "datetime/datetime.h"
#include "exc/exc.h"
#include "logging/logging.h"
#include "util/fromstr.h"

namespace {

// ---- exc ----------------------------------------------------------------------------------

TEST(FormatMessage, FillsPlaceholdersInOnePass) {
  struct Row {
    const char* message;
    const char* first;
    const char* second;
    const char* expected;
  };
  // One pass matters in the row "%1 and %2" with "x%2" and "y": filling "%1" and then searching
  // the result for "%2" would give "xy and y" instead of "x%2 and y". In "%%1" the first '%' is
  // followed by neither 1 nor 2, so it stays and the scan goes on at "%1".
  const Row rows[] = {
      {"%1: Failed to deserialize from XML string [%2]", "SRec", "<a/>",
       "SRec: Failed to deserialize from XML string [<a/>]"},
      {"Failed to parse SJobSession from xml string", "x", "y",
       "Failed to parse SJobSession from xml string"},
      {"", "x", "y", ""},
      {"%2 before %1", "one", "two", "two before one"},
      {"%1%1%2%2", "a", "b", "aabb"},
      // Inserted text is never scanned again.
      {"%1 and %2", "x%2", "y", "x%2 and y"},
      {"%1/%2", "a", "%1%2", "a/%1%2"},
      {"[%1]", "%1", "", "[%1]"},
      // Only "%1" and "%2" are placeholders; every other '%' stays.
      {"%%1", "v", "", "%v"},
      {"100% of %3, %0 and %", "a", "b", "100% of %3, %0 and %"},
      {"%12", "a", "b", "a2"},
      {"%", "a", "b", "%"},
      {"%1", "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(row.expected, exc::FormatMessage(row.message, row.first, row.second));
  }
}

// Runs regen inside a handler of std::out_of_range("cause") and records what it threw.
template <typename Regen>
void CatchRegen(Regen regen, std::string& what, std::string& causeWhat) {
  // Callers reuse the same two strings, so text left from an earlier call could make a regen that
  // throws nothing look correct.
  what.clear();
  causeWhat.clear();
  try {
    try {
      throw std::out_of_range("cause");
    } catch (const std::exception& e) {
      // The call is made while the std::out_of_range is being handled, which is what lets the new
      // exception capture it as its nested cause. What regen throws leaves the inner try block and
      // reaches the handler below.
      regen(e);
    }
  } catch (const exc::CTraceExc& e) {
    what = e.what();
    try {
      // Does nothing when e carries no nested exception; causeWhat then stays empty and the
      // caller's comparison with "cause" fails.
      std::rethrow_if_nested(e);
    } catch (const std::out_of_range& cause) {
      causeWhat = cause.what();
    }
  }
}

TEST(RegenTraceExc, EachOverloadFillsOnlyItsArgumentsAndKeepsTheCause) {
  std::string what;
  std::string cause;
  CatchRegen([](const std::exception& e) { exc::RegenTraceExc("no %1 or %2 [x]", e); }, what,
             cause);
  EXPECT_EQ("no %1 or %2 [x]", what);
  EXPECT_EQ("cause", cause);

  // With one argument the template's own "%2" has no value and stays as text, and the "%2" inside
  // the argument is not taken as a placeholder either, so both appear in the result.
  CatchRegen([](const std::exception& e) { exc::RegenTraceExc("%1 then %2", "A%2", e); }, what,
             cause);
  EXPECT_EQ("A%2 then %2", what);
  EXPECT_EQ("cause", cause);

  CatchRegen([](const std::exception& e) { exc::RegenTraceExc("%1 then %2", "A", "B%1", e); }, what,
             cause);
  EXPECT_EQ("A then B%1", what);
  EXPECT_EQ("cause", cause);
}

// Has no return statement after the handler: it builds warning-free (-Werror=return-type)
// only because RegenTraceExc is [[noreturn]].
long ReadOrRaise(const std::string& text) {
  try {
    long value = 0;
    util::fromStr(text, value);
    return value;
  } catch (const std::exception& e) {
    exc::RegenTraceExc("Failed to read %1", text, e);
  }
}

TEST(RegenTraceExc, NeverReturns) {
  EXPECT_EQ(-5, ReadOrRaise("-5"));
  try {
    ReadOrRaise("x");
    ADD_FAILURE() << "no exception";
  } catch (const exc::CTraceExc& e) {
    // Without a separator argument DescribeChain puts each message on its own line, outermost
    // first: the guard's text, then the cause raised by util::fromStr.
    EXPECT_EQ("Failed to read x\n'x' is not a decimal integer", exc::DescribeChain(e));
  }
}

// Two guards around a failing step, as nested record operations stack them.
void InnerGuard() {
  try {
    throw std::invalid_argument("'12a' is not a decimal integer");
  } catch (const std::exception& e) {
    exc::RegenTraceExc("Failed to parse %1::FromXml", "SJobConfiguration", e);
  }
}
void OuterGuard() {
  try {
    InnerGuard();
  } catch (const std::exception& e) {
    // The second argument holds a literal "%1", as a document might; it has to come out unchanged
    // in every message built from this exception.
    exc::RegenTraceExc("%1: Failed to deserialize from XML string [%2]", "SRec", "<r a=\"%1\"/>",
                       e);
  }
}

TEST(RegenTraceExc, NestedGuardsKeepTheWholeChain) {
  try {
    OuterGuard();
    FAIL() << "no exception";
  } catch (const std::exception& outer) {
    // dynamic_cast also accepts a class derived from CTraceExc, such as one that carries the
    // nested cause as a second base. The innermost exception is compared by typeid instead,
    // because it must arrive with its exact original type.
    EXPECT_NE(nullptr, dynamic_cast<const exc::CTraceExc*>(&outer));
    EXPECT_STREQ("SRec: Failed to deserialize from XML string [<r a=\"%1\"/>]", outer.what());
    try {
      std::rethrow_if_nested(outer);
      FAIL() << "no cause";
    } catch (const std::exception& middle) {
      EXPECT_NE(nullptr, dynamic_cast<const exc::CTraceExc*>(&middle));
      EXPECT_STREQ("Failed to parse SJobConfiguration::FromXml", middle.what());
      try {
        std::rethrow_if_nested(middle);
        FAIL() << "no cause";
      } catch (const std::exception& inner) {
        EXPECT_EQ(typeid(std::invalid_argument), typeid(inner));
        EXPECT_STREQ("'12a' is not a decimal integer", inner.what());
        // The root was thrown plainly, so it holds no further cause and the chain ends here.
        EXPECT_EQ(nullptr, dynamic_cast<const std::nested_exception*>(&inner));
      }
    }
    EXPECT_EQ(
        "SRec: Failed to deserialize from XML string [<r a=\"%1\"/>]\n"
        "Failed to parse SJobConfiguration::FromXml\n"
        "'12a' is not a decimal integer",
        exc::DescribeChain(outer));
    EXPECT_EQ(
        "SRec: Failed to deserialize from XML string [<r a=\"%1\"/>]: "
        "Failed to parse SJobConfiguration::FromXml: '12a' is not a decimal integer",
        exc::DescribeChain(outer, ": "));
  }
}

TEST(DescribeChain, SingleAndForeignCauses) {
  EXPECT_EQ("alone", exc::DescribeChain(std::runtime_error("alone")));

  // A cause that is not a std::exception, itself holding a std::exception.
  struct Foreign {};
  // Builds three levels from the inside out: "root" is nested in a Foreign, which is nested in
  // "top". Foreign has no what(), so it is shown as "unknown exception", yet the walk must still
  // go through it to reach "root".
  try {
    try {
      try {
        throw std::logic_error("root");
      } catch (...) {
        std::throw_with_nested(Foreign());
      }
    } catch (...) {
      std::throw_with_nested(std::runtime_error("top"));
    }
  } catch (const std::exception& e) {
    EXPECT_EQ("top\nunknown exception\nroot", exc::DescribeChain(e));
  }

  try {
    try {
      // An int cannot carry a nested exception, so the description stops after naming it as
      // unknown.
      throw 42;
    } catch (...) {
      std::throw_with_nested(std::runtime_error("top"));
    }
  } catch (const std::exception& e) {
    EXPECT_EQ("top\nunknown exception", exc::DescribeChain(e));
  }
}

TEST(RegenTraceExc, OutsideAHandlerKeepsTheCauseMessage) {
  try {
    // No exception is being handled here, so std::current_exception() is null and standard nesting
    // has nothing to hold. The cause's message has to come from the argument, a temporary that is
    // already destroyed when the handler below runs.
    exc::RegenTraceExc("%1 failed", "step", std::runtime_error("reason"));
  } catch (const exc::CTraceExc& e) {
    EXPECT_EQ("step failed\nreason", exc::DescribeChain(e));
  }
}

// The escaped form undone: what a reader of a message or log line finds the input from.
std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    const char kind = text[++i];
    if (kind == 'x' || kind == 'u') {
      const std::size_t digits = kind == 'x' ? 2 : 4;
      const unsigned long code = std::stoul(text.substr(i + 1, digits), nullptr, 16);
      i += digits;
      if (kind == 'x') {
        out += static_cast<char>(code);
      } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
      } else {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
      }
      continue;
    }
    const std::string simple("\\\\0\0t\tn\nr\r", 10);  // pairs: escape letter, byte
    const std::size_t at = simple.find(kind);
    if (at == std::string::npos || at % 2 != 0) return out + "<unknown escape>";
    out += simple[at + 1];
  }
  return out;
}

TEST(QuoteForMessage, EscapesWhatCouldBreakOrDisguiseALineAndKeepsTheRest) {
  struct Row {
    const char* name;
    std::string text;
    const char* expected;
  };
  const Row rows[] = {
      {"empty", "", "''"},
      {"quotes and percent kept", "plain 'quoted' %1", "'plain 'quoted' %1'"},
      {"the backslash itself", "a\\nb", "'a\\\\nb'"},
      {"NUL, the text after it kept", std::string("a\0b", 3), "'a\\0b'"},
      {"tab, LF, CR", "\t\n\r", "'\\t\\n\\r'"},
      {"other C0 controls and DEL", "\x01\x1b[2J\x1f\x7f", "'\\x01\\x1b[2J\\x1f\\x7f'"},
      {"UTF-8 kept", "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80",
       "'caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80'"},
      {"bytes that are not UTF-8", "\xff\xc3(\xe9", "'\\xff\\xc3(\\xe9'"},
      {"overlong form and surrogate", "\xc0\xaf\xed\xa0\x80", "'\\xc0\\xaf\\xed\\xa0\\x80'"},
      {"C1 controls", "\xc2\x80\xc2\x85\xc2\x9b\xc2\x9f\xc2\xa0",
       "'\\u0080\\u0085\\u009b\\u009f\xc2\xa0'"},
      {"line and paragraph separators", "\xe2\x80\xa8\xe2\x80\xa9", "'\\u2028\\u2029'"},
      {"bidirectional controls",
       "\xe2\x80\xaa\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa9\xe2\x80\x8f\xd8\x9c",
       "'\\u202a\\u202e\\u2066\\u2069\\u200f\\u061c'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string quoted = exc::QuoteForMessage(row.text);
    EXPECT_EQ(row.expected, quoted);
    EXPECT_EQ(row.text, Unescape(quoted.substr(1, quoted.size() - 2)));
    EXPECT_EQ(quoted.substr(1, quoted.size() - 2), exc::EscapeForMessage(row.text));
  }
}

TEST(EscapeForMessage, CutsAtAWholeEscapeOrCharacter) {
  const struct {
    const char* name;
    std::string text;
    std::size_t limit;
    std::string expected;
  } rows[] = {
      {"fits", "abc", 3, "abc"},
      {"plain cut", "abcd", 3, "abc\xe2\x80\xa6 (4 bytes in all)"},
      {"escape across the cut", "ab\n", 3, "ab\xe2\x80\xa6 (4 bytes in all)"},
      {"character across the cut", "a\xe6\x97\xa5", 3, "a\xe2\x80\xa6 (4 bytes in all)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, exc::EscapeForMessage(row.text, row.limit));
  }
}

// ---- util::fromStr ------------------------------------------------------------------------

// A row of the conversion table: the value read, or the type and message of the error.
struct NumberRow {
  std::string text;
  long long value;
  const std::type_info* error;  // null: the text reads as value
  std::string message;
};

NumberRow Good(const std::string& text, long long value) { return {text, value, nullptr, ""}; }
// shown: the text as the message quotes it, when that differs from the text.
NumberRow Bad(const std::string& text, const std::string& shown = std::string()) {
  // The object that typeid refers to lives until the program ends, so keeping its address in the
  // row is valid. An empty shown means that the message quotes the text itself, which also suits
  // the row whose text is empty.
  return {text, 0, &typeid(std::invalid_argument),
          "'" + (shown.empty() ? text : shown) + "' is not a decimal integer"};
}
NumberRow Range(const std::string& text, const char* type) {
  return {text, 0, &typeid(std::out_of_range), "'" + text + "' is out of range for " + type};
}

template <typename T>
void CheckNumbers(const std::vector<NumberRow>& rows) {
  for (const NumberRow& row : rows) {
    SCOPED_TRACE(exc::QuoteForMessage(row.text));
    // No row expects 99, so a conversion that returns without storing anything is caught, and
    // after a failure the same number proves that the target was left alone.
    T value = 99;
    try {
      util::fromStr(row.text, value);
      EXPECT_EQ(nullptr, row.error) << "read as " << value;
      EXPECT_EQ(row.value, value);
    } catch (const std::exception& e) {
      // ASSERT rather than EXPECT, because the next line dereferences the pointer.
      ASSERT_NE(nullptr, row.error) << e.what();
      // typeid of a reference to a polymorphic object gives the type actually thrown, so a class
      // derived from the expected one does not pass.
      EXPECT_EQ(*row.error, typeid(e)) << e.what();
      EXPECT_EQ(row.message, e.what());
      EXPECT_EQ(99, value) << "value changed on failure";
    }
  }
}

// Rows that read or fail the same way for any integer type.
std::vector<NumberRow> CommonNumberRows() {
  // The largest number here is 2147483647 because long may have only 32 bits. The last row is both
  // too large and malformed; it must be reported as malformed, so the digits have to be checked to
  // the end before the range error is chosen.
  return {Good("0", 0),
          Good("-0", 0),
          Good("7", 7),
          Good("-42", -42),
          Good("007", 7),
          Good("2147483647", 2147483647),
          Bad(""),
          Bad("-"),
          Bad("+1"),
          Bad(" 1"),
          Bad("1 "),
          Bad("\t1", "\\t1"),
          Bad("12a"),
          Bad("0x10"),
          Bad("1.0"),
          Bad("1e3"),
          Bad("--1"),
          Bad("1-"),
          Bad("- 1"),
          Bad("1,000"),
          Bad(std::string("1\0", 2), "1\\0"),
          Bad("\xd9\xa1"),
          Bad("99999999999999999999999x")};
}

TEST(FromStr, LongLongTable) {
  std::vector<NumberRow> rows = CommonNumberRows();
  rows.push_back(Good("9223372036854775807", std::numeric_limits<long long>::max()));
  rows.push_back(Good("-9223372036854775808", std::numeric_limits<long long>::min()));
  // Has more digits than any 64-bit number needs, yet its value is small: the length of the text
  // must not decide the range.
  rows.push_back(Good("-0000000000000000000000009", -9));
  rows.push_back(Range("9223372036854775808", "long long"));
  rows.push_back(Range("-9223372036854775809", "long long"));
  // This is 2 to the power of 64, which arithmetic that wraps at 64 bits would read as 0.
  rows.push_back(Range("18446744073709551616", "long long"));
  rows.push_back(Range("99999999999999999999999", "long long"));
  CheckNumbers<long long>(rows);
}

TEST(FromStr, LongBoundsFollowTheType) {
  const long max = std::numeric_limits<long>::max();
  // Computed as unsigned because max + 1 would overflow a long. With a 32-bit long, above is
  // 2147483648: as a positive number it is the first that does not fit, while "-2147483648" still
  // does, so the negative row below uses above + 1.
  const unsigned long above = static_cast<unsigned long>(max) + 1;
  std::vector<NumberRow> rows = CommonNumberRows();
  rows.push_back(Good(std::to_string(max), max));
  rows.push_back(
      Good(std::to_string(std::numeric_limits<long>::min()), std::numeric_limits<long>::min()));
  rows.push_back(Range(std::to_string(above), "long"));
  rows.push_back(Range("-" + std::to_string(above + 1), "long"));
  CheckNumbers<long>(rows);
}

// ---- compat::SVersion ---------------------------------------------------------------------

TEST(SVersion, ReadsAndWritesFourParts) {
  struct Row {
    const char* text;
    compat::SVersion value;
  };
  const Row rows[] = {
      {"0.0.0.0", compat::SVersion(0, 0, 0, 0)},
      {"1.2.3.4", compat::SVersion(1, 2, 3, 4)},
      {"10.0.1200.65535", compat::SVersion(10, 0, 1200, 65535)},
      {"65535.65535.65535.65535", compat::SVersion(65535, 65535, 65535, 65535)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const compat::SVersion version(row.text);
    EXPECT_EQ(row.value, version);
    EXPECT_EQ(row.text, version.ToStr());
  }
  EXPECT_EQ("0.0.0.0", compat::SVersion().ToStr());
  // Leading zeros are read and never written.
  const Row padded[] = {
      {"01.2.3.4", compat::SVersion(1, 2, 3, 4)},
      {"1.2.3.00", compat::SVersion(1, 2, 3, 0)},
      {"00000000000000000065535.0.0.007", compat::SVersion(65535, 0, 0, 7)},
  };
  // Checked apart from the first table because ToStr does not give these texts back.
  for (const Row& row : padded) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.value, compat::SVersion(row.text));
  }
  EXPECT_EQ("1.2.3.0", compat::SVersion("01.02.03.00").ToStr());
}

TEST(SVersion, RejectsAnythingElse) {
  struct Row {
    std::string text;
    const char* reason;
  };
  const char kParts[] = "expected four parts separated by '.'";
  // The number of parts is checked before their content: "1.2.3.4." has five parts, the last one
  // empty, and is refused for the count, while "..." has exactly four and is refused for its first
  // empty part. When several parts are bad, as in "a.b.c.d", the first is named.
  const Row rows[] = {
      {"", kParts},
      {"1.2.3", kParts},
      {"1.2.3.4.5", kParts},
      {"1", kParts},
      {"1.2.3.4.", kParts},
      {"...", "part 1 is empty"},
      {".1.2.3", "part 1 is empty"},
      {"1..3.4", "part 2 is empty"},
      {"1.2.3.", "part 4 is empty"},
      {"1.2.3.65536", "part 4 is greater than 65535"},
      {"99999999999999999999.0.0.0", "part 1 is greater than 65535"},
      {"1.2.3.-1", "part 4 is not a decimal number"},
      {"+1.2.3.4", "part 1 is not a decimal number"},
      {" 1.2.3.4", "part 1 is not a decimal number"},
      {"1.2.3.4 ", "part 4 is not a decimal number"},
      {"1.2 .3.4", "part 2 is not a decimal number"},
      {"a.b.c.d", "part 1 is not a decimal number"},
      {"1.2.3.0x1", "part 4 is not a decimal number"},
      {"1.2.3.0000065536", "part 4 is greater than 65535"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(exc::QuoteForMessage(row.text));
    try {
      compat::SVersion version(row.text);
      ADD_FAILURE() << "read as " << version.ToStr();
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ("invalid version '" + row.text + "': " + row.reason, e.what());
    }
  }
  // A NUL would end what() early; the quoted text shows it instead.
  try {
    // The length 8 takes in the seven visible characters and the NUL after them. EXPECT_STREQ
    // stops at the first NUL, so a raw one in the message would cut off the reason and fail the
    // comparison.
    compat::SVersion version(std::string("1.2.3.4\0", 8));
    ADD_FAILURE() << "read as " << version.ToStr();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ("invalid version '1.2.3.4\\0': part 4 is not a decimal number", e.what());
  }
}

// ---- logging ------------------------------------------------------------------------------

// One entry as the capturing sink copied it.
struct SCaptured {
  std::string section;
  logging::log_level level;
  std::string message;
  // Only the address is kept. It can be compared with that of a known object but must not be
  // dereferenced once the logged exception is gone.
  const std::exception* exception;
};

// Installs a sink that records every entry, and puts the previous sink back at the end.
class LogCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink holds this, so it must not stay installed after the fixture is destroyed; TearDown
    // takes it out.
    previous_ = logging::SetLogSink([this](const logging::log_entry& e) {
      entries_.push_back({e.section, e.level, e.message, e.exception});
    });
  }
  void TearDown() override { logging::SetLogSink(previous_); }

  std::vector<SCaptured> entries_;
  logging::log_sink_t previous_;
};

TEST_F(LogCapture, SinkGetsSectionLevelMessageAndTheVeryException) {
  logging::log_section_t section("tov_test");
  std::out_of_range failure("index 7");
  section.info("started");
  section.err("", failure);
  // Logged right after an entry with an exception, to show that the exception does not carry over
  // to the next entry.
  section.info("");

  ASSERT_EQ(3u, entries_.size());
  EXPECT_EQ("tov_test", entries_[0].section);
  EXPECT_EQ(logging::log_level::info, entries_[0].level);
  EXPECT_EQ("started", entries_[0].message);
  EXPECT_EQ(nullptr, entries_[0].exception);

  EXPECT_EQ("tov_test", entries_[1].section);
  EXPECT_EQ(logging::log_level::error, entries_[1].level);
  EXPECT_EQ("", entries_[1].message);
  EXPECT_EQ(&failure, entries_[1].exception);

  EXPECT_EQ("", entries_[2].message);
  EXPECT_EQ(nullptr, entries_[2].exception);
}

TEST_F(LogCapture, SetLogSinkReturnsTheSinkItReplaces) {
  // The capture's sink replaced the default one, which comes back as an empty function.
  EXPECT_FALSE(previous_);
  int calls = 0;
  // The call hands back the fixture's own sink, which is needed to reinstall it below. The
  // counting sink refers to the local calls, so it has to be replaced before this test returns.
  logging::log_sink_t capture =
      logging::SetLogSink([&calls](const logging::log_entry&) { ++calls; });
  ASSERT_TRUE(capture);
  logging::log_section_t("s").info("to counter");
  logging::SetLogSink(capture);
  logging::log_section_t("s").info("to capture");
  EXPECT_EQ(1, calls);
  ASSERT_EQ(1u, entries_.size());
  EXPECT_EQ("to capture", entries_[0].message);
}

TEST_F(LogCapture, ASinkThatLogsGetsAnErrorInsteadOfADeadlock) {
  logging::log_section_t section("s");
  const logging::log_sink_t capture =
      logging::SetLogSink([&section](const logging::log_entry&) { section.info("again"); });
  try {
    section.info("first");
    // ADD_FAILURE lets the test go on, so that the capturing sink is still put back below.
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ("log sink used from inside a log sink", e.what());
  }
  // The lock was released on the way out: the section goes on working.
  logging::SetLogSink(capture);
  section.info("after");
  // Neither "first" nor "again" is recorded, since the capturing sink was not installed at that
  // time.
  ASSERT_EQ(1u, entries_.size());
  EXPECT_EQ("after", entries_[0].message);
}

TEST_F(LogCapture, ConcurrentEntriesAreAllDelivered) {
  const int kThreads = 8;
  const int kEach = 400;
  logging::log_section_t section("tov_threads");
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&section, t] {
      std::runtime_error failure("thread failure");
      for (int i = 0; i < kEach; ++i) {
        // Gives every entry its own number from 0 to 3199: thread 2 at i = 5 writes 805. Because
        // kEach is even, the number is odd exactly when i is, and the level check below relies on
        // that; an odd kEach would break it.
        const std::string message = std::to_string(t * kEach + i);
        if (i % 2 == 0) {
          section.info(message);
        } else {
          section.err(message, failure);
        }
      }
    });
  }
  // After the joins no thread logs any more, so entries_ can be read here without a lock.
  for (std::thread& thread : threads) thread.join();

  // The sink appends without a lock of its own: every entry arrives exactly once.
  ASSERT_EQ(static_cast<std::size_t>(kThreads * kEach), entries_.size());
  // The total alone would hide one lost entry offset by another delivered twice; counting each
  // number finds both.
  std::vector<int> seen(kThreads * kEach, 0);
  for (const SCaptured& entry : entries_) {
    const int n = std::stoi(entry.message);
    ASSERT_TRUE(n >= 0 && n < kThreads * kEach) << entry.message;
    ++seen[static_cast<std::size_t>(n)];
    EXPECT_EQ(n % 2 == 0 ? logging::log_level::info : logging::log_level::error, entry.level);
    EXPECT_EQ("tov_threads", entry.section);
  }
  for (int n = 0; n < kThreads * kEach; ++n) EXPECT_EQ(1, seen[static_cast<std::size_t>(n)]) << n;
}

// Splits a default log line into its time and the rest, checking the time's form and that
// it lies between before and after.
std::string AfterTime(const std::string& line, const datetime::CDateTime& before,
                      const datetime::CDateTime& after) {
  // Nineteen characters for date and time to the second, the point at index 19, six fraction
  // digits, and the 'Z' at index 26: 19 + 1 + 6 + 1 = 27.
  const std::size_t kTimeSize = 27;
  EXPECT_GT(line.size(), kTimeSize) << line;
  // The expectation above does not stop the function, and ASSERT cannot be used in one that
  // returns a value, so a short line leaves here before it is indexed.
  if (line.size() <= kTimeSize) return std::string();
  const std::string time = line.substr(0, kTimeSize);
  // Six fraction digits and the zone: the strict reader below checks the rest of the form.
  EXPECT_EQ('.', time[19]) << line;
  EXPECT_EQ('Z', time[26]) << line;
  const datetime::CDateTime at = datetime::CDateTime::FromIso8601(time);
  // Both limits are inclusive, since two readings of the clock may be equal.
  EXPECT_FALSE(at < before) << line;
  EXPECT_FALSE(after < at) << line;
  return line.substr(kTimeSize);
}

TEST(LogLine, DefaultFormat) {
  const std::string section = "tov_interaction";
  const std::string message = "write %1 failed";
  std::runtime_error plain("disk full");
  std::string chainedWhat;

  const datetime::CDateTime before = datetime::CDateTime::Now();
  const std::string info =
      logging::FormatLogLine({section, logging::log_level::info, message, nullptr});
  const std::string error =
      logging::FormatLogLine({section, logging::log_level::error, message, &plain});
  std::string chained;
  try {
    OuterGuard();
  } catch (std::exception& e) {
    // Formatted inside the handler because the entry only points to the exception, which may be
    // destroyed when the handler ends.
    chained = logging::FormatLogLine({section, logging::log_level::error, "read", &e});
  }
  const datetime::CDateTime after = datetime::CDateTime::Now();

  EXPECT_EQ(" [tov_interaction] INFO write %1 failed", AfterTime(info, before, after));
  EXPECT_EQ(" [tov_interaction] ERROR write %1 failed: disk full", AfterTime(error, before, after));
  // The causes are joined with ": " so that an entry stays on one line; DescribeChain's default
  // separator would break it into three.
  EXPECT_EQ(
      " [tov_interaction] ERROR read: SRec: Failed to deserialize from XML string [<r a=\"%1\"/>]"
      ": Failed to parse SJobConfiguration::FromXml: '12a' is not a decimal integer",
      AfterTime(chained, before, after));
}

// A plain TEST rather than one of the LogCapture fixture, which would replace the very sink under
// test.
TEST(LogLine, DefaultSinkWritesOneLineToStderr) {
  logging::log_section_t section("tov_default");
  std::invalid_argument failure("bad");
  const datetime::CDateTime before = datetime::CDateTime::Now();
  ::testing::internal::CaptureStderr();
  section.err("oops", failure);
  const std::string written = ::testing::internal::GetCapturedStderr();
  const datetime::CDateTime after = datetime::CDateTime::Now();
  // Must stop the test when nothing was written, because back() and the size() - 1 below need at
  // least one character.
  ASSERT_FALSE(written.empty());
  EXPECT_EQ('\n', written.back());
  EXPECT_EQ(" [tov_default] ERROR oops: bad",
            AfterTime(written.substr(0, written.size() - 1), before, after));
}

}  // namespace
