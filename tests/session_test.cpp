#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <limits>
#include <locale>
#include <string>
#include <thread>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "commonlib/testing.h"
#include "datetime/datetime.h"
#include "exc/exc.h"
#include "guid/guid.h"
#include "model_equality.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "tebplatform/model/SJobSessionProgressDetails.h"
#include "tebplatform/model/structs/SJobSession.h"
#include "test_support.h"
#include "xmlpp/xmlpp.h"
#include "zelclientinteractionlib/SSessionSerialization.h"

using tebplatform::model::CDateTimeEx;
using tebplatform::model::SJobSessionProgressDetails;
using tebplatform::model::structs::SJobSession;
using zelclientinteractionlib::SSessionSerialization;

// Checked when the test is compiled: giving the record a default constructor stops the build here.
static_assert(!std::is_default_constructible<SSessionSerialization>::value,
              "a session record is only built from a session");

using test_support::AttributesInText;
using test_support::Names;

namespace {

// Reading from a string passes two guards, reading from a node just the second. A failure in an
// attribute thus carries both messages when it began with a string, the string's message
// outermost.
const char kStringMessage[] = "Failed to parse SJobSession from xml string";
const char kNodeMessage[] = "Failed to parse SSessionSerialization::FromXml";

// The attributes of "SessionInfo", in the order in which they are written.
const std::vector<std::string> kAttributes = {"id",
                                              "jobId",
                                              "pointId",
                                              "jobName",
                                              "type",
                                              "startTime",
                                              "endTime",
                                              "state",
                                              "stateChanged",
                                              "logText",
                                              "logsDirPath",
                                              "progress",
                                              "progressDetailsRaw",
                                              "detailsRaw",
                                              "retriedSessionId",
                                              "usn",
                                              "policyTag"};

CDateTimeEx Time(int year, int month, int day, int hour, int minute, int second, int micros) {
  return CDateTimeEx::fromUtcTime(
      commonlib_testing::DateTimeFromParts(year, month, day, hour, minute, second, micros));
}

// A session in which every member differs from its default, with texts that need escaping.
SJobSession FullSession() {
  SJobSession s;
  s.id = commonlib_testing::GuidFromStr("6f9619ff-8b86-d011-b42d-00c04fc964ff");
  s.jobId = commonlib_testing::GuidFromStr("{0E8B6A2C-41D7-4F4B-9C3E-7A1D2B3C4D5E}");
  s.pointId = commonlib_testing::GuidFromStr("ffffffff-ffff-ffff-ffff-ffffffffffff");
  s.jobName = "Nightly \"C:\" & <system> 'state'";
  s.extraValue = commonlib_testing::GuidFromStr("01234567-89ab-cdef-0123-456789abcdef");
  s.type = tebplatform::model::structs::EJobSessionType::Validation;
  s.startTime = Time(2024, 2, 29, 23, 59, 58, 123456);
  s.endTime = Time(1, 1, 1, 0, 0, 0, 1);  // before the start: nothing is checked
  s.state = tebplatform::model::structs::EJobSessionState::Idle;
  s.stateChanged = Time(2024, 3, 1, 0, 0, 1, 999999);
  s.logText =
      "[2024-02-29 23:59:58]\tINFO\tSession started\n"
      "[2024-02-29 23:59:59]\tWARN\tFile <C:\\pagefile.sys> skipped: \"locked\" & busy\r\n"
      "\tdetails: <error code='32'/>\n";
  s.logsDirPath = "C:\\ProgramData\\Agent\\Logs\\Nightly & more";
  s.progress = std::numeric_limits<std::uint64_t>::max();
  s.progressDetailsRaw =
      "<?xml version=\"1.0\"?>\n<ProgressDetails processedBytes=\"1073741824\">\n"
      "\t<Object name='disk &amp; volume' done=\"50%\"/>\n</ProgressDetails>\n";
  s.detailsRaw = "<![CDATA[ raw ]]> &lt;not an entity&gt; &#10;";
  s.retriedSessionId = commonlib_testing::GuidFromStr("a1b2c3d4-e5f6-4789-8abc-def012345678");
  s.usn = 1234567890123456789u;
  s.policyTag = "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac";
  return s;
}

// An attribute that is not there is recorded as a failure and gives an empty string, so the
// caller's comparison still runs.
std::string RawValue(const std::string& text, const std::string& name) {
  for (const auto& a : AttributesInText(text, "SessionInfo")) {
    if (a.first == name) return a.second;
  }
  ADD_FAILURE() << "no attribute " << name;
  return std::string();
}

// The document of a default session with one attribute set to value.
std::string WithAttribute(const std::string& name, const std::string& value) {
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
  xmlpp::CXmlNode root = doc.CreateRootNode("SessionInfo");
  // Writes all attributes first, so the changed one is the single difference from a document that
  // reads without failure.
  SSessionSerialization(SJobSession()).ToXml(root);
  root.SetAttribute(name, value);
  // Unindented output puts the root on the first line, right behind the declaration. The expected
  // error messages name that place.
  return doc.Serialize(false);
}

// One exception of a chain: its message, its dynamic type, and whether a guard raised it.
struct Link {
  std::string what;
  const std::type_info* type;
  bool traced;
  bool holdsCause;  // derives from std::nested_exception
};

void Unwind(const std::exception& e, std::vector<Link>& chain) {
  chain.push_back({e.what(), &typeid(e), dynamic_cast<const exc::CTraceExc*>(&e) != nullptr,
                   dynamic_cast<const std::nested_exception*>(&e) != nullptr});
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& cause) {
    Unwind(cause, chain);
  } catch (...) {
    chain.push_back({"(not a std::exception)", nullptr, false, false});
  }
}

// Takes any callable without arguments. If it does not throw, a failure is recorded and the empty
// list returned, which ExpectChain then refuses for its size.
template <typename Call>
std::vector<Link> ChainOf(Call call) {
  std::vector<Link> chain;
  try {
    call();
    ADD_FAILURE() << "did not throw";
  } catch (const std::exception& e) {
    Unwind(e, chain);
  }
  return chain;
}

// The chain is the guard messages given, outermost first, each a CTraceExc, and then the
// original exception: of type cause, not raised by a guard, its message mentioning causePart.
void ExpectChain(const std::vector<Link>& chain, const std::vector<std::string>& guards,
                 const std::type_info& cause, const std::string& causePart) {
  // The loop and back() below depend on this size. ASSERT leaves this function alone, and the
  // calling test goes on.
  ASSERT_EQ(guards.size() + 1, chain.size());
  for (std::size_t i = 0; i < guards.size(); ++i) {
    EXPECT_EQ(guards[i], chain[i].what) << "link " << i;
    EXPECT_TRUE(chain[i].traced) << "link " << i;
  }
  const Link& last = chain.back();
  // Has to come before the next check, which dereferences the pointer.
  ASSERT_NE(nullptr, last.type) << last.what;
  // Demands the exact type; an exception of a class derived from the expected one does not pass.
  EXPECT_TRUE(*last.type == cause) << last.type->name() << ": " << last.what;
  EXPECT_FALSE(last.traced) << last.what;
  // An empty causePart is found in every message, so callers pass "" when the text does not matter
  // or is compared by themselves.
  EXPECT_NE(std::string::npos, last.what.find(causePart)) << last.what;
}

}  // namespace

TEST(Session, ConstructorCopiesEveryMember) {
  const SJobSession full = FullSession();
  const SSessionSerialization record(full);
  EXPECT_EQ(full, static_cast<const SJobSession&>(record));
  // These two are also checked by name, as they are the members that a document does not bring
  // back; the copy in memory has to keep them.
  EXPECT_EQ(full.extraValue, record.extraValue);
  EXPECT_EQ(full.stateChanged, record.stateChanged);
}

// The constructor converts: a session passes where a session record is expected.
TEST(Session, ASessionConvertsToASessionRecord) {
  const SJobSession full = FullSession();
  // The return type is deduced as a plain SJobSession, so the lambda returns a copy. A reference
  // would dangle, because the record made for the call is gone after it.
  const auto copyOf = [](const SSessionSerialization& record) {
    return static_cast<const SJobSession&>(record);
  };
  EXPECT_EQ(full, copyOf(full));
  // Initialization with an equals sign needs a constructor that is not explicit, as do the two
  // calls that pass the session itself.
  const SSessionSerialization assigned = full;
  EXPECT_EQ(full.extraValue, assigned.extraValue);
  EXPECT_EQ(SSessionSerialization(full).ToXmlString(),
            [](SSessionSerialization record) { return record.ToXmlString(); }(full));
}

TEST(Session, RoundTripKeepsAllButStateChangedAndExtraValue) {
  SJobSession extremes;
  extremes.type = 4294967295u;
  extremes.state = 4294967295u;
  extremes.progress = std::numeric_limits<std::uint64_t>::max();
  extremes.usn = std::numeric_limits<std::uint64_t>::max();
  extremes.startTime = Time(1, 1, 1, 0, 0, 0, 0);
  extremes.endTime = Time(9999, 12, 31, 23, 59, 59, 999999);
  // Sets four texts to empty while the rest stays filled, so an empty text has to be kept and not
  // replaced by a default.
  SJobSession emptyTexts = FullSession();
  emptyTexts.jobName.clear();
  emptyTexts.logText.clear();
  emptyTexts.progressDetailsRaw.clear();
  emptyTexts.detailsRaw.clear();
  const struct {
    const char* name;
    SJobSession session;
  } cases[] = {
      {"default", SJobSession()},
      {"full", FullSession()},
      {"extremes", extremes},
      {"empty texts", emptyTexts},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SJobSession expected = c.session;
    // stateChanged is written but not read, and extraValue is not written at all, so both are
    // expected at their defaults.
    expected.stateChanged = CDateTimeEx();
    expected.extraValue = guid::guid_t();
    const std::string xml = SSessionSerialization(c.session).ToXmlString();
    EXPECT_EQ(expected, SSessionSerialization::FromXmlString(xml)) << xml;
  }
}

TEST(Session, WritesSeventeenAttributesInOrder) {
  // The default session shows that attributes are written even when their values are empty or
  // zero, the full one that the values do not alter the order.
  const SJobSession sessions[] = {SJobSession(), FullSession()};
  for (const SJobSession& session : sessions) {
    SCOPED_TRACE(session.jobName.empty() ? "default" : "full");
    const std::string xml = SSessionSerialization(session).ToXmlString();
    EXPECT_EQ(kAttributes, Names(AttributesInText(xml, "SessionInfo"))) << xml;
  }
}

TEST(Session, DefaultSessionWritesZeroCodesAndEmptyProgressDetails) {
  const std::string xml = SSessionSerialization(SJobSession()).ToXmlString();
  EXPECT_EQ("0", RawValue(xml, "type"));
  EXPECT_EQ("0", RawValue(xml, "state"));
  EXPECT_EQ("0", RawValue(xml, "progress"));
  EXPECT_EQ("00000000-0000-0000-0000-000000000000", RawValue(xml, "retriedSessionId"));
  const xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(xml);
  // Read through the parser and not from the raw text, because the value is XML itself and stands
  // escaped in the attribute.
  EXPECT_EQ(SJobSessionProgressDetails::CreateEmptyXml(),
            doc.GetRootNode("SessionInfo").GetAttribute("progressDetailsRaw"));
}

TEST(Session, CodesAreWrittenAsUnsignedDecimal) {
  // 2147483648 is 2^31, the first value that would come out negative if the code were written as a
  // signed 32-bit number.
  const struct {
    std::uint32_t code;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {2147483648u, "2147483648"}, {4294967295u, "4294967295"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SJobSession session;
    session.type = c.code;
    session.state = c.code;
    const std::string xml = SSessionSerialization(session).ToXmlString();
    EXPECT_EQ(c.text, RawValue(xml, "type"));
    EXPECT_EQ(c.text, RawValue(xml, "state"));
  }
}

TEST(Session, CodesIgnoreADigitGroupingGlobalLocale) {
  // A number format with a comma after every three digits, counted from the right. A stream that
  // took it up would write 1000 as "1,000".
  struct Grouping : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
  };
  // Installs the locale while the struct is built and keeps the previous one, which the destructor
  // puts back however the test ends; later tests in the process would otherwise run with the
  // commas. The locale owns the facet made with new and deletes it.
  struct Restore {
    std::locale saved = std::locale::global(std::locale(std::locale::classic(), new Grouping));
    ~Restore() { std::locale::global(saved); }
  } restore;
  SJobSession session;
  // Long enough to be grouped three times, as "4,294,967,295", if the locale had an effect.
  session.type = 4294967295u;
  session.state = 1000;
  const std::string xml = SSessionSerialization(session).ToXmlString();
  EXPECT_EQ("4294967295", RawValue(xml, "type"));
  EXPECT_EQ("1000", RawValue(xml, "state"));
}

// The root of a document that WithAttribute writes starts after the declaration.
const char kRootPlace[] = "at line 1, column 22";

TEST(Session, CodesReadFromEither32BitRange) {
  // A signed or an unsigned 32-bit number, leading zeros included; negative ones as their
  // two's complement.
  const struct {
    const char* text;
    std::uint32_t code;
  } cases[] = {
      {"0", 0},
      {"4294967295", 4294967295u},
      {"-1", 4294967295u},
      {"-2147483648", 2147483648u},
      {"2147483648", 2147483648u},
      {"01", 1},
      {"007", 7},
      {"00", 0},
      {"-0", 0},
      {"-007", 4294967289u},
      {"00004294967295", 4294967295u},
  };
  for (const char* attribute : {"type", "state"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(attribute) + "=" + c.text);
      const SJobSession back =
          SSessionSerialization::FromXmlString(WithAttribute(attribute, c.text));
      // The attribute's name decides which member is compared; the other keeps its default.
      EXPECT_EQ(c.code, std::string(attribute) == "type" ? back.type : back.state);
    }
  }
}

// Below the guards: the attribute's level (a std::runtime_error holding the cause), then the
// conversion's exception, util::fromStr's own for text that holds no number, the library's
// range error for a number that is no code, with util::fromStr's kept below that where it
// could not hold the number in a long.
TEST(Session, CodeThatIsNoNumberOrOutOfRangeFailsBothGuardsAndKeepsTheCause) {
  const char kNoNumber[] = "is not a decimal integer";
  const char kOutOfRange[] = "is out of range for a 32-bit code (-2147483648 to 4294967295)";
  const bool longHas64Bits = std::numeric_limits<long>::digits >= 63;
  const struct {
    const char* text;
    const char* why;
    bool fitsLong;  // the number fits a long of this platform
  } cases[] = {
      {"Backup", kNoNumber, false},
      {"", kNoNumber, false},
      {" 1", kNoNumber, false},
      {"+1", kNoNumber, false},
      {"1.0", kNoNumber, false},
      {"0x10", kNoNumber, false},
      // Refused rather than cut to 32 bits.
      {"4294967296", kOutOfRange, longHas64Bits},
      {"-2147483649", kOutOfRange, longHas64Bits},
      {"9223372036854775807", kOutOfRange, longHas64Bits},
      {"9223372036854775808", kOutOfRange, false},
      {"-9223372036854775809", kOutOfRange, false},
  };
  for (const char* attribute : {"type", "state"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(attribute) + "=" + c.text);
      const std::string xml = WithAttribute(attribute, c.text);
      std::vector<std::string> below = {
          test_support::AttributeLevel(attribute, "SessionInfo", kRootPlace, false),
          commonlib_testing::QuoteForMessage(c.text) + " " + c.why};
      const bool platformBelow = c.why == kOutOfRange && !c.fitsLong;
      if (platformBelow) below.push_back("'" + std::string(c.text) + "' is out of range for long");
      const std::type_info& cause =
          c.why == kNoNumber ? typeid(std::invalid_argument) : typeid(std::out_of_range);
      for (const bool fromString : {true, false}) {
        SCOPED_TRACE(fromString ? "FromXmlString" : "FromXml");
        std::vector<std::string> guards = {kNodeMessage};
        if (fromString) guards.insert(guards.begin(), kStringMessage);
        const xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(xml);
        xmlpp::CXmlNode root = doc.GetRootNode("SessionInfo");
        const std::vector<Link> chain =
            fromString ? ChainOf([&] { SSessionSerialization::FromXmlString(xml); })
                       : ChainOf([&] { SSessionSerialization::FromXml(root); });
        ASSERT_EQ(guards.size() + below.size(), chain.size());
        std::vector<std::string> messages;
        for (const Link& link : chain) messages.push_back(link.what);
        guards.insert(guards.end(), below.begin(), below.end());
        EXPECT_EQ(guards, messages);
        // The attribute's level is the library's own, no guard's; the cause is the
        // conversion's exception itself, of its own type.
        const Link& level = chain[chain.size() - below.size()];
        EXPECT_FALSE(level.traced);
        EXPECT_TRUE(level.holdsCause);
        ASSERT_NE(nullptr, chain.back().type);
        EXPECT_TRUE(*chain.back().type == cause) << chain.back().type->name();
      }
    }
  }
}

TEST(Session, SixtyFourBitNumbersReadLeadingZeros) {
  // The last text has 23 digits but its value is the 64-bit maximum. Leading zeros must not count
  // towards an overflow.
  const struct {
    const char* text;
    std::uint64_t value;
  } cases[] = {{"01", 1}, {"007", 7}, {"00", 0}, {"00018446744073709551615", UINT64_MAX}};
  for (const char* attribute : {"progress", "usn"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(attribute) + "=" + c.text);
      const SJobSession back =
          SSessionSerialization::FromXmlString(WithAttribute(attribute, c.text));
      EXPECT_EQ(c.value, std::string(attribute) == "usn" ? back.usn : back.progress);
    }
  }
  // Written without them.
  SJobSession session;
  // A value that was read as "01" would thus be written as "1".
  session.progress = 1;
  EXPECT_EQ("1", RawValue(SSessionSerialization(session).ToXmlString(), "progress"));
}

TEST(Session, StateChangedInTheDocumentIsNeverRead) {
  // The second and third values would fail as date-times, so reading without an exception shows
  // that the attribute is not looked at.
  for (const char* value : {"2030-01-01T12:00:00.000000Z", "not a time", ""}) {
    SCOPED_TRACE(value);
    const SJobSession back =
        SSessionSerialization::FromXmlString(WithAttribute("stateChanged", value));
    EXPECT_EQ(CDateTimeEx(), back.stateChanged);
  }
}

TEST(Session, ReadsAHandWrittenDocumentAndIgnoresTheRest) {
  // No "stateChanged", single quotes, upper-case GUIDs in braces, attributes in another
  // order, an unknown attribute, a child element and text.
  const SJobSession back = SSessionSerialization::FromXmlString(
      "<?xml version='1.0' encoding='UTF-8'?>\n"
      "<SessionInfo policyTag='gold' usn='5' "
      "retriedSessionId='{A1B2C3D4-E5F6-4789-8ABC-DEF012345678}'\n"
      "    detailsRaw='' progressDetailsRaw='' progress='42' logsDirPath='/var/log/agent'\n"
      "    logText='line 1&#10;&#9;line 2' state='2' endTime='2024-05-01T10:30:00.500000Z'\n"
      "    startTime='2024-05-01T10:00:00.000000Z' type='1' jobName='Daily' unknown='x'\n"
      "    pointId='00000000-0000-0000-0000-000000000000' "
      "jobId='00000000-0000-0000-0000-000000000001'\n"
      "    id='6F9619FF-8B86-D011-B42D-00C04FC964FF'>\n"
      "  <Child a='b'/>text\n"
      "</SessionInfo>\n");
  SJobSession expected;
  expected.id = commonlib_testing::GuidFromStr("6f9619ff-8b86-d011-b42d-00c04fc964ff");
  expected.jobId = commonlib_testing::GuidFromStr("00000000-0000-0000-0000-000000000001");
  expected.jobName = "Daily";
  expected.type = 1;
  expected.startTime = Time(2024, 5, 1, 10, 0, 0, 0);
  expected.endTime = Time(2024, 5, 1, 10, 30, 0, 500000);
  expected.state = 2;
  expected.logText = "line 1\n\tline 2";
  expected.logsDirPath = "/var/log/agent";
  expected.progress = 42;
  expected.progressDetailsRaw = "";
  expected.retriedSessionId =
      commonlib_testing::GuidFromStr("a1b2c3d4-e5f6-4789-8abc-def012345678");
  expected.usn = 5;
  expected.policyTag = "gold";
  EXPECT_EQ(expected, back);
}

TEST(Session, EmptyProgressDetailsStayEmpty) {
  // Makes sure that the default differs from an empty text; otherwise a reader that left the
  // default in place would go unnoticed.
  ASSERT_NE("", SJobSessionProgressDetails::CreateEmptyXml());
  EXPECT_EQ("", SSessionSerialization::FromXmlString(WithAttribute("progressDetailsRaw", ""))
                    .progressDetailsRaw);
}

TEST(Session, TextsTravelByteForByte) {
  // Beyond markup and blanks these hold bytes that are not UTF-8, control characters, and 100000
  // "<" that grow when they are escaped. A NUL is not among them, as writing it fails.
  const std::string texts[] = {
      FullSession().logText,
      FullSession().progressDetailsRaw,
      "line 1\nline 2\r\nline 3\rline 4\n\n",
      "\t leading and trailing blanks \t",
      "\"double\" 'single' <a b=\"c\"/> & &amp; &#38; ]]> <!-- -->",
      "\xc3\xa9v\xc3\xa9nements \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x92\xbe",
      "\xff\xfe not UTF-8 \x80",
      "\x01\x1f\x7f control",
      std::string(100000, '<') + "end",
  };
  for (const std::string& text : texts) {
    // The trace is cut to 60 bytes because one text has more than 100000.
    SCOPED_TRACE(text.substr(0, 60));
    SJobSession session;
    // The same text goes into all six text members, so a member that is written or read in a way
    // of its own shows up by name.
    session.jobName = text;
    session.logText = text;
    session.logsDirPath = text;
    session.progressDetailsRaw = text;
    session.detailsRaw = text;
    session.policyTag = text;
    const SJobSession back =
        SSessionSerialization::FromXmlString(SSessionSerialization(session).ToXmlString());
    EXPECT_EQ(text, back.jobName);
    EXPECT_EQ(text, back.logText);
    EXPECT_EQ(text, back.logsDirPath);
    EXPECT_EQ(text, back.progressDetailsRaw);
    EXPECT_EQ(text, back.detailsRaw);
    EXPECT_EQ(text, back.policyTag);
  }
}

TEST(Session, ReadFailuresCarryTheGuardMessages) {
  const std::string good = SSessionSerialization(FullSession()).ToXmlString();
  std::string otherRoot = good;
  // "<SessionInfo" has 12 characters. Renaming the start tag is enough, because the element is
  // written empty and has no end tag.
  otherRoot.replace(otherRoot.find("<SessionInfo"), 12, "<Session");
  // Failures in parsing the text or finding the root happen before the node's guard is entered and
  // carry one message; failures in an attribute carry both.
  const std::vector<std::string> outer = {kStringMessage};
  const std::vector<std::string> both = {kStringMessage, kNodeMessage};
  const struct {
    const char* name;
    std::string xml;
    // A reference to one of the two lists above, which therefore have to outlive the cases.
    const std::vector<std::string>& guards;
    const std::type_info& cause;
    const char* causePart;
  } cases[] = {
      {"not XML", "session: 42", outer, typeid(xmlpp::CXmlParseException), ""},
      {"empty text", "", outer, typeid(xmlpp::CXmlParseException), ""},
      {"cut short", good.substr(0, good.size() / 2), outer, typeid(xmlpp::CXmlParseException), ""},
      {"other root", otherRoot, outer, typeid(xmlpp::CXmlException), "SessionInfo"},
      {"root in other case", "<sessioninfo/>", outer, typeid(xmlpp::CXmlException), "SessionInfo"},
      {"no attributes", "<SessionInfo/>", both, typeid(xmlpp::CXmlException), "id"},
      {"bad id", WithAttribute("id", "not-a-guid"), both, typeid(xmlpp::CXmlException),
       "not-a-guid"},
      {"bad retriedSessionId", WithAttribute("retriedSessionId", "{6f9619ff}"), both,
       typeid(xmlpp::CXmlException), "retriedSessionId"},
      {"bad startTime", WithAttribute("startTime", "2024-02-30T00:00:00Z"), both,
       typeid(xmlpp::CXmlException), "startTime"},
      {"endTime without zone", WithAttribute("endTime", "2024-01-01T00:00:00"), both,
       typeid(xmlpp::CXmlException), "endTime"},
      {"negative progress", WithAttribute("progress", "-1"), both, typeid(xmlpp::CXmlException),
       "attribute 'progress' of element 'SessionInfo' at line 1, column 22: '-1' is not an "
       "unsigned 64-bit integer"},
      {"usn beyond 64 bits", WithAttribute("usn", "18446744073709551616"), both,
       typeid(xmlpp::CXmlException),
       "attribute 'usn' of element 'SessionInfo' at line 1, column 22: '18446744073709551616' is "
       "not an unsigned 64-bit integer"},
      {"February 29 of a common year", WithAttribute("endTime", "2023-02-29T00:00:00Z"), both,
       typeid(xmlpp::CXmlException),
       "attribute 'endTime' of element 'SessionInfo' at line 1, column 22: "
       "'2023-02-29T00:00:00Z' is not a UTC date-time of the form "
       "YYYY-MM-DDTHH:MM:SS[.ffffff]Z: day 29 is out of range for February 2023 (01-28)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The call runs inside ChainOf, so the exception of one case does not end the loop.
    ExpectChain(ChainOf([&] { SSessionSerialization::FromXmlString(c.xml); }), c.guards, c.cause,
                c.causePart);
  }
}

TEST(Session, ContentWorksOnACallersElement) {
  // A session written into an element of another document, beside an attribute of the
  // caller's, and read back from there: the element's name is the caller's.
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
  xmlpp::CXmlNode root = doc.CreateRootNode("Agent");
  xmlpp::CXmlNode element = root.CreateChildNode("Session");
  // Set before the session is written, so it has to stand first in the text and to be left alone
  // by ToXml.
  element.SetAttribute("owner", "me");
  SSessionSerialization(FullSession()).ToXml(element);
  const std::string xml = doc.Serialize(false);
  std::vector<std::string> names = {"owner"};
  names.insert(names.end(), kAttributes.begin(), kAttributes.end());
  EXPECT_EQ(names, Names(AttributesInText(xml, "Session"))) << xml;

  const xmlpp::CXmlDocument read = xmlpp::CXmlDocument::Unserialize(xml);
  // The element is called "Session" here. FromXml takes the node it is given and does not ask for
  // the name "SessionInfo"; that name matters when reading from a string.
  xmlpp::CXmlNode readElement = read.GetRootNode("Agent").GetFirstChildNode("Session");
  SJobSession expected = FullSession();
  expected.stateChanged = CDateTimeEx();
  expected.extraValue = guid::guid_t();
  EXPECT_EQ(expected, SSessionSerialization::FromXml(readElement));
}

TEST(Session, WriteFailureIsTheComponentsOwn) {
  SJobSession session;
  // The length is needed: without it the constructor would stop at the NUL and the name would be a
  // plain "a".
  session.jobName = std::string("a\0b", 3);
  const SSessionSerialization record(session);
  // No guard messages are expected, so the chain is the XML exception by itself.
  ExpectChain(ChainOf([&] { record.ToXmlString(); }), {}, typeid(xmlpp::CXmlException), "");

  // What was set before the failure stays on the caller's element.
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
  xmlpp::CXmlNode root = doc.CreateRootNode("SessionInfo");
  EXPECT_THROW(record.ToXml(root), xmlpp::CXmlException);
  // jobName is the fourth attribute, so the three before it were set when the exception came. A
  // caller who goes on after a failure has to deal with the element half written.
  EXPECT_EQ((std::vector<std::string>{"id", "jobId", "pointId"}),
            Names(AttributesInText(doc.Serialize(false), "SessionInfo")));
}

TEST(Session, ThreadsConvertAtOnce) {
  // One record written from several threads while none changes it, each thread reading its
  // own copies back; run under the thread sanitizer this shows any state shared between calls.
  const SSessionSerialization shared(FullSession());
  SJobSession expected = FullSession();
  expected.stateChanged = CDateTimeEx();
  expected.extraValue = guid::guid_t();
  // A plain array, so each thread writes an object of its own. The elements of a std::vector<bool>
  // could share a byte, and a bool& could not refer to them.
  bool ok[4] = {};
  std::vector<std::thread> threads;
  for (bool& result : ok) {
    // The reference to result is bound to an element of the array, not to the loop variable's
    // scope, so it stays valid after the loop moves on.
    threads.emplace_back([&shared, &expected, &result] {
      result = true;
      for (int i = 0; i < 50; ++i) {
        // Once a comparison has failed, the && skips the remaining conversions and the result
        // stays false.
        result = result && SSessionSerialization::FromXmlString(shared.ToXmlString()) == expected;
      }
    });
  }
  // All threads have to be joined before the results are read; until then they may still be
  // writing them and using the shared record.
  for (std::thread& t : threads) t.join();
  for (bool result : ok) EXPECT_TRUE(result);
}
