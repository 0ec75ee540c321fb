/*
 * Tests how a job record and its filter list turn into XML text and back. Most cases build a
 * record or assemble XML by hand, pass it through ToXmlString or FromXmlString, and compare the
 * result with the original record or with the start tags found in the text. Failure cases flatten
 * the chain of nested exceptions into a list of messages plus the innermost exception, then check
 * both, because callers of the reader see that chain. FromXmlString adds one message around
 * everything and FromXml adds a second around the content, so the number of messages tells how far
 * reading got.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "commonlib/testing.h"
#include "datetime/datetime.h"
#include "exc/exc.h"
#include "guid/guid.h"
#include "model_equality.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "tebplatform/model/structs/SBackupJob.h"
#include "tebplatform/model/structs/SJobFilter.h"
#include "test_support.h"
#include "xmlpp/xmlpp.h"
#include "zelclientinteractionlib/SJobConfiguration.h"

using tebplatform::model::CDateTimeEx;
using tebplatform::model::structs::SBackupJob;
using tebplatform::model::structs::SJobFilter;
using zelclientinteractionlib::SJobConfiguration;

using test_support::StartTags;
using test_support::Tag;

namespace {

// The first is the message of the guard in FromXmlString, the second that of the guard in FromXml.
// Both are compared as whole strings, so any change of wording in the library breaks these tests.
const char kStringMessage[] = "Failed to parse SBackupJob from xml string";
const char kNodeMessage[] = "Failed to parse SJobConfiguration::FromXml";

// The order is part of what is tested: written start tags are compared with this sequence as a
// whole. "isEncrypted" is left out because the writer derives it and the reader does without it,
// while leaving out any name listed here makes reading fail.
const char* const kJobAttributes[] = {"id",           "name",        "optionsStr",
                                      "repositoryId", "createTime",  "currentBackupId",
                                      "jobKeyId",     "policyJobId", "policyTag"};
// The same holds for a filter: this is the written order, and a "Filter" element lacking one of
// these is refused, even when the value would have been empty.
const char* const kFilterAttributes[] = {"id", "jobId", "recType", "objType", "value", "hint"};

// A GUID whose last two bytes hold n and whose first byte is tag, so GUIDs of different roles
// never collide.
guid::guid_t Guid(std::uint8_t tag, unsigned n) {
  // 36 characters and the terminating null. Guid(0x66, 700) gives
  // 66000000-0000-4000-8000-0000000002bc; n has eight hex digits to itself, so the 100,000 filters
  // of the large test still get distinct ids.
  char text[37];
  std::snprintf(text, sizeof text, "%02x000000-0000-4000-8000-0000%08x", static_cast<unsigned>(tag),
                n);
  return commonlib_testing::GuidFromStr(text);
}

// Gives each member a value of its own that differs from the default, so a member that is dropped,
// or swapped with another, shows up in a comparison.
SBackupJob FullJob() {
  SBackupJob job;
  job.id = Guid(0x11, 1);
  job.name = "Nightly <all> & \"everything\" 'else'";
  // XML parsers turn a raw tab or line break inside an attribute into a space, so this text
  // survives only if the writer emits such characters as references.
  job.optionsStr = "a=1;\tb=2\r\nc=3\n  trailing  ";
  job.repositoryId = Guid(0x22, 2);
  // A leap day with all six fractional digits in use: a conversion that kept only milliseconds
  // would not return the same time.
  job.createTime = CDateTimeEx::fromUtcTime(
      commonlib_testing::DateTimeFromParts(2024, 2, 29, 23, 59, 58, 999999));
  job.currentBackupId = Guid(0x33, 3);
  job.jobKeyId = Guid(0x44, 4);
  job.policyJobId = Guid(0x55, 5);
  job.policyTag = "gold \xc3\xa9t\xc3\xa9 \xe6\x97\xa5";
  job.extraStr = "held in memory, never written";
  return job;
}

// The id and the jobId take different tags but the same n, so exchanging the two fields makes
// filters unequal.
SJobFilter Filter(unsigned n, std::uint32_t recType, std::uint32_t objType,
                  const std::string& value, const std::string& hint) {
  SJobFilter filter;
  filter.id = Guid(0x66, n);
  filter.jobId = Guid(0x77, n);  // need not be the job's id
  filter.recType = recType;
  filter.objType = objType;
  filter.value = value;
  filter.hint = hint;
  return filter;
}

// Filters with texts that need escaping, extreme codes, and duplicates in a known order.
std::vector<SJobFilter> TrickyFilters() {
  // The two codes hold the smallest and the largest 32-bit value, and the next filter has them the
  // other way round, so neither a signed conversion nor a mix-up of the fields goes unnoticed.
  const SJobFilter a = Filter(1, 0, 4294967295u, "/export/home", "recursive");
  const SJobFilter b = Filter(2, 4294967295u, 0, "R&D <\"drafts\"> 'x'", "");
  // The byte 0x01 is not allowed in XML 1.0 and 0xff 0xfe is not valid UTF-8, yet the value must
  // come back byte for byte. The hint already looks escaped, so its ampersand has to be escaped
  // again or it would be read back as a bare "&".
  const SJobFilter c = Filter(3, 7, 12, "tab\there\r\nCRLF \x01 \xff\xfe", "&amp; stays");
  // Six entries from three filters, neither sorted nor grouped: sorting, removing duplicates or
  // collecting into a set would each change the list.
  return {a, b, a, c, a, b};
}

// Works on the flat list of start tags, so it finds an element at any depth and the result says
// nothing about nesting.
std::vector<Tag> TagsNamed(const std::string& text, const std::string& name) {
  std::vector<Tag> named;
  for (const Tag& tag : StartTags(text)) {
    if (tag.name == name) named.push_back(tag);
  }
  return named;
}

// The marker keeps a missing attribute apart from one that is present with an empty value.
std::string AttributeInText(const Tag& tag, const std::string& name) {
  for (const auto& a : tag.attributes) {
    if (a.first == name) return a.second;
  }
  return "(absent)";
}

// A failed call: the messages of the exception and of its nested causes, outermost first,
// and the innermost exception itself.
struct Failure {
  // The cause stays null when the call did not throw, and CauseIs then answers false for any type.
  std::vector<std::string> messages;
  std::exception_ptr cause;
};

// Called inside the handler of e, so the current exception is e.
void WalkChain(const std::exception& e, Failure& failure) {
  failure.messages.push_back(e.what());
  // rethrow_if_nested throws the nested exception if e carries one and otherwise returns. The line
  // after it therefore runs only for the innermost exception, which is still the current one
  // because its handler is active; outer levels go on through the handler below.
  try {
    std::rethrow_if_nested(e);
    failure.cause = std::current_exception();
  } catch (const std::exception& inner) {
    WalkChain(inner, failure);
  }
}

// When nothing is thrown, the test is marked as failed but goes on with an empty Failure. Tests
// that index into the messages must therefore assert their number first.
template <typename F>
Failure FailureOf(F call) {
  Failure failure;
  try {
    call();
    ADD_FAILURE() << "did not throw";
  } catch (const std::exception& e) {
    WalkChain(e, failure);
  }
  return failure;
}

Failure ReadFailure(const std::string& xml) {
  return FailureOf([&xml] { SJobConfiguration::FromXmlString(xml); });
}

// Matches by catching, so a type derived from Cause counts as well. Any other exception is
// swallowed and answered with false.
template <typename Cause>
bool CauseIs(const Failure& failure) {
  try {
    if (failure.cause) std::rethrow_exception(failure.cause);
  } catch (const Cause&) {
    return true;
  } catch (...) {
  }
  return false;
}

// A failure inside FromXml, seen through FromXmlString: both messages, then the cause.
template <typename Cause>
void ExpectContentFailure(const std::string& xml) {
  const Failure failure = ReadFailure(xml);
  // A failed ASSERT leaves only this helper, not the test that called it, so a loop over many
  // documents still tries the rest. It also keeps the indexing below in range.
  ASSERT_EQ(3u, failure.messages.size()) << ::testing::PrintToString(failure.messages);
  EXPECT_EQ(kStringMessage, failure.messages[0]);
  EXPECT_EQ(kNodeMessage, failure.messages[1]);
  EXPECT_TRUE(CauseIs<Cause>(failure)) << failure.messages[2];
}

const char kNil[] = "00000000-0000-0000-0000-000000000000";

// A job element named root with the nine stored attributes, holding children.
std::string JobDocument(const std::string& children, const std::string& root = "JobConfiguration",
                        const std::string& extraAttributes = "") {
  // Leaves out "isEncrypted", which the reader does not need, and inserts the children unescaped.
  // Extra attributes must begin with a space, since they directly follow the last quote.
  return "<" + root + " id='11000000-0000-4000-8000-000000000001' name='n' optionsStr='o'" +
         " repositoryId='" + kNil + "' createTime='2020-01-02T03:04:05.000006Z' currentBackupId='" +
         kNil + "' jobKeyId='" + kNil + "' policyJobId='" + kNil + "' policyTag='t'" +
         extraAttributes + ">" + children + "</" + root + ">";
}

// The value is "v" followed by n, so FilterValues can tell which elements were read and in which
// order. The codes go in as raw XML text, which lets a test pass malformed numbers or character
// references.
std::string FilterElement(unsigned n, const std::string& recType = "1",
                          const std::string& objType = "2", const std::string& extra = "") {
  return "<Filter id='" + commonlib_testing::GuidToStr(Guid(0x66, n)) + "' jobId='" + kNil +
         "' recType='" + recType + "' objType='" + objType + "' value='v" + std::to_string(n) +
         "' hint='h'" + extra + "/>";
}

std::vector<std::string> FilterValues(const SJobConfiguration& config) {
  std::vector<std::string> values;
  for (const SJobFilter& filter : config.filters) values.push_back(filter.value);
  return values;
}

// Takes the job by value, so the caller's record keeps its extraStr. The result is what a reader
// should return for a record that was written.
SBackupJob Sent(SBackupJob job) {
  job.extraStr.clear();  // does not travel
  return job;
}

// Changes the first occurrence only and returns the text as it was when there is none. A test that
// relies on the change has to make sure the searched text is there.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t pos = text.find(from);
  if (pos != std::string::npos) text.replace(pos, from.size(), to);
  return text;
}

}  // namespace

TEST(JobConfiguration, RoundTripKeepsEveryMemberButExtraStr) {
  const SBackupJob job = FullJob();
  const std::vector<SJobFilter> filters = TrickyFilters();
  const SJobConfiguration config(job, filters);
  EXPECT_EQ(job, config.job);  // the constructor copies extraStr too
  EXPECT_EQ(filters, config.filters);

  const std::string xml = config.ToXmlString();
  const SJobConfiguration back = SJobConfiguration::FromXmlString(xml);
  EXPECT_EQ(Sent(job), back.job);
  EXPECT_EQ("", back.job.extraStr);
  // Compares the times as ISO 8601 text too, which does not depend on how the equality of the
  // records treats them.
  EXPECT_EQ(commonlib_testing::DateTimeToIso8601(job.createTime.getUtcTime()),
            commonlib_testing::DateTimeToIso8601(back.job.createTime.getUtcTime()));
  EXPECT_EQ(filters, back.filters);  // in order, duplicates included
  // Writing what was read gives the same bytes, so repeated saving and loading does not alter a
  // document step by step.
  EXPECT_EQ(xml, back.ToXmlString());
}

TEST(JobConfiguration, DefaultRecordWritesEveryAttributeAndAnEmptyFilters) {
  const SJobConfiguration config{SBackupJob(), std::vector<SJobFilter>()};
  const std::string xml = config.ToXmlString();
  const std::string nil = kNil;
  // Pins the exact start of the output: no line break after the declaration, nil GUIDs written out
  // in full, empty strings kept as empty attributes, and the default time as the start of 1970.
  const std::string start = "<?xml version=\"1.0\"?><JobConfiguration id=\"" + nil +
                            "\" name=\"\" optionsStr=\"\" repositoryId=\"" + nil +
                            "\" createTime=\"1970-01-01T00:00:00.000000Z\" currentBackupId=\"" +
                            nil + "\" jobKeyId=\"" + nil + "\" policyJobId=\"" + nil +
                            "\" policyTag=\"\" isEncrypted=\"false\">";
  // Has to be fatal: with a shorter text, the substr below would throw because its start lies past
  // the end.
  ASSERT_EQ(start, xml.substr(0, start.size()));
  // How an empty element is spelt is the serializer's business; that it is empty is ours.
  const std::string rest = xml.substr(start.size());
  EXPECT_TRUE(rest == "<Filters/></JobConfiguration>" || rest == "<Filters /></JobConfiguration>" ||
              rest == "<Filters></Filters></JobConfiguration>")
      << rest;
  const SJobConfiguration back = SJobConfiguration::FromXmlString(xml);
  EXPECT_EQ(SBackupJob(), back.job);
  EXPECT_TRUE(back.filters.empty());
}

TEST(JobConfiguration, AttributesStandInTheirOrder) {
  const std::string xml = SJobConfiguration(FullJob(), TrickyFilters()).ToXmlString();
  const std::vector<Tag> tags = StartTags(xml);
  // One job element, one "Filters" and the six filters make eight start tags, so any additional
  // element would be noticed here.
  ASSERT_EQ(2u + TrickyFilters().size(), tags.size());
  EXPECT_EQ("JobConfiguration", tags[0].name);
  std::vector<std::string> jobOrder(std::begin(kJobAttributes), std::end(kJobAttributes));
  jobOrder.push_back("isEncrypted");
  EXPECT_EQ(jobOrder, tags[0].Names());
  EXPECT_EQ("Filters", tags[1].name);  // the one child, first in the job element
  EXPECT_TRUE(tags[1].attributes.empty());
  const std::vector<std::string> filterOrder(std::begin(kFilterAttributes),
                                             std::end(kFilterAttributes));
  for (std::size_t i = 2; i < tags.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ("Filter", tags[i].name);
    EXPECT_EQ(filterOrder, tags[i].Names());
  }
  const std::string end = "</Filters></JobConfiguration>";  // nothing after the filters
  EXPECT_EQ(end, xml.substr(xml.size() - end.size()));
}

TEST(JobConfiguration, IsEncryptedIsDerivedFromTheKey) {
  const struct {
    guid::guid_t key;
    const char* written;
  } cases[] = {
      {guid::guid_t(), "false"},
      {Guid(0x44, 4), "true"},
      {Guid(0, 1), "true"},  // one bit set is enough
  };
  // The third key is 00000000-0000-4000-8000-000000000001: a leading zero byte does not make it
  // nil. The written value depends on the key alone, as the other members are the same in each
  // case.
  for (const auto& c : cases) {
    SCOPED_TRACE(commonlib_testing::GuidToStr(c.key));
    SBackupJob job = FullJob();
    job.jobKeyId = c.key;
    const SJobConfiguration config(job, TrickyFilters());
    const std::string xml = config.ToXmlString();
    const std::vector<Tag> root = TagsNamed(xml, "JobConfiguration");
    ASSERT_EQ(1u, root.size());
    EXPECT_EQ(c.written, AttributeInText(root[0], "isEncrypted"));
  }
}

TEST(JobConfiguration, IsEncryptedIsIgnoredWhenReading) {
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted);
    SBackupJob job = FullJob();
    if (!encrypted) job.jobKeyId = guid::guid_t();
    const std::string consistent = SJobConfiguration(job, TrickyFilters()).ToXmlString();
    const std::string attribute =
        std::string(" isEncrypted=\"") + (encrypted ? "true" : "false") + "\"";
    // Without this check a changed spelling in the writer would make the Replace calls below do
    // nothing, and the test would compare a document with itself.
    ASSERT_NE(std::string::npos, consistent.find(attribute));
    const SJobConfiguration expected = SJobConfiguration::FromXmlString(consistent);
    // The attribute in turn contradicts the key, is missing, and is no boolean at all. None of
    // these may change the record or make reading fail.
    const std::string variants[] = {
        Replace(consistent, attribute,
                encrypted ? " isEncrypted=\"false\"" : " isEncrypted=\"true\""),
        Replace(consistent, attribute, ""),
        Replace(consistent, attribute, " isEncrypted=\"perhaps\""),
    };
    for (const std::string& variant : variants) {
      SCOPED_TRACE(variant);
      const SJobConfiguration back = SJobConfiguration::FromXmlString(variant);
      EXPECT_EQ(expected.job, back.job);
      EXPECT_EQ(expected.filters, back.filters);
    }
  }
}

TEST(JobConfiguration, FiltersComeBackInDocumentOrderWithDuplicates) {
  const SJobConfiguration back = SJobConfiguration::FromXmlString(
      JobDocument("<Filters>" + FilterElement(3) + FilterElement(1) + FilterElement(3) +
                  FilterElement(3) + FilterElement(2) + "</Filters>"));
  EXPECT_EQ((std::vector<std::string>{"v3", "v1", "v3", "v3", "v2"}), FilterValues(back));
  ASSERT_EQ(5u, back.filters.size());
  // Equal elements become separate entries that compare equal in all their members; they are not
  // merged.
  EXPECT_EQ(back.filters[0], back.filters[2]);
  EXPECT_EQ(Guid(0x66, 1), back.filters[1].id);
}

TEST(JobConfiguration, CodesAreDecimalTextWithTheLow32BitsKept) {
  // Written: the exact decimal text.
  const SJobConfiguration config(
      SBackupJob(), {Filter(1, 0, 4294967295u, "", ""), Filter(2, 4294967295u, 0, "", ""),
                     Filter(3, 1234567, 10, "", "")});
  // Checked against the text rather than by reading back, since a writer and a reader sharing the
  // same wrong format would still agree with each other.
  const std::vector<Tag> written = TagsNamed(config.ToXmlString(), "Filter");
  ASSERT_EQ(3u, written.size());
  const char* const expectedText[3][2] = {
      {"0", "4294967295"}, {"4294967295", "0"}, {"1234567", "10"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(expectedText[i][0], AttributeInText(written[i], "recType"));
    EXPECT_EQ(expectedText[i][1], AttributeInText(written[i], "objType"));
  }

  // Read: a signed or an unsigned 32-bit number, leading zeros included, negative ones as
  // their two's complement.
  const struct {
    const char* text;
    std::uint32_t code;
  } numbers[] = {
      {"0", 0},
      {"4294967295", 4294967295u},
      {"-1", 4294967295u},
      {"-2147483648", 2147483648u},
      {"01", 1},
      {"007", 7},
      {"-0", 0},
  };
  // Negative text wraps modulo 2^32: -1 becomes 4294967295, and -2147483648 becomes 4294967296 -
  // 2147483648 = 2147483648. The other code is set to 5 to show that each attribute fills its own
  // member.
  for (const auto& n : numbers) {
    for (const bool inRecType : {true, false}) {
      SCOPED_TRACE(std::string(n.text) + (inRecType ? " as recType" : " as objType"));
      const std::string filter =
          inRecType ? FilterElement(1, n.text, "5") : FilterElement(1, "5", n.text);
      const SJobConfiguration back =
          SJobConfiguration::FromXmlString(JobDocument("<Filters>" + filter + "</Filters>"));
      ASSERT_EQ(1u, back.filters.size());
      EXPECT_EQ(n.code, inRecType ? back.filters[0].recType : back.filters[0].objType);
      EXPECT_EQ(5u, inRecType ? back.filters[0].objType : back.filters[0].recType);
    }
  }
}

// The chain of a code that does not read: both guards, the attribute's level, then the
// conversion's exception: util::fromStr's own for text that holds no number; the library's
// range error for a number that is no code, with util::fromStr's kept below it where that
// could not hold the number in a long.
TEST(JobConfiguration, CodeThatIsNoNumberOrOutOfRangeFailsWithBothMessagesAndTheCause) {
  // The second filter, on a line of its own, indented by two: line 3, column 3.
  const char kNoNumber[] = "is not a decimal integer";
  const char kOutOfRange[] = "is out of range for a 32-bit code (-2147483648 to 4294967295)";
  // The digits leave out the sign bit, so a 64-bit long reports 63 and a 32-bit one 31. With a
  // 32-bit long, 4294967296 already fails in the conversion to long, which adds one more level to
  // the chain.
  const bool longHas64Bits = std::numeric_limits<long>::digits >= 63;
  const struct {
    const char* text;
    const char* why;
    bool fitsLong;  // the number fits a long of this platform
  } cases[] = {
      {"include", kNoNumber, false},
      {"", kNoNumber, false},
      {" 1", kNoNumber, false},
      {"1 ", kNoNumber, false},
      {"+1", kNoNumber, false},
      {"0x10", kNoNumber, false},
      {"1.5", kNoNumber, false},
      {"12abc", kNoNumber, false},
      {"1&#10;", kNoNumber, false},
      // Refused rather than cut to 32 bits.
      {"4294967296", kOutOfRange, longHas64Bits},
      {"-2147483649", kOutOfRange, longHas64Bits},
      {"9223372036854775807", kOutOfRange, longHas64Bits},
      {"9223372036854775808", kOutOfRange, false},
      {"-9223372036854775809", kOutOfRange, false},
  };
  for (const auto& c : cases) {
    for (const bool inRecType : {true, false}) {
      SCOPED_TRACE(std::string("'") + c.text + (inRecType ? "' as recType" : "' as objType"));
      const std::string filter =
          inRecType ? FilterElement(1, c.text) : FilterElement(1, "1", c.text);
      const std::string xml =
          JobDocument("<Filters>\n" + FilterElement(2) + "\n  " + filter + "</Filters>");
      // The parser resolves the character reference before the conversion sees the text, so the
      // message shows a real line break instead of "&#10;".
      const std::string shown = std::string(c.text) == "1&#10;" ? "1\n" : c.text;
      std::vector<std::string> expected = {
          kStringMessage, kNodeMessage,
          test_support::AttributeLevel(inRecType ? "recType" : "objType", "Filter",
                                       "at line 3, column 3"),
          commonlib_testing::QuoteForMessage(shown) + " " + c.why};
      // Compares pointers, not characters. This works because each case stores the address of one
      // of the two arrays above; a literal with the same words would not match.
      if (c.why == kOutOfRange && !c.fitsLong) {
        expected.push_back("'" + shown + "' is out of range for long");
      }
      const Failure failure = ReadFailure(xml);
      EXPECT_EQ(expected, failure.messages);
      // The type is that of the innermost exception. For a number too large for long that is the
      // conversion's own error, for other numbers out of range the library's, and both are
      // std::out_of_range.
      if (c.why == kNoNumber) {
        EXPECT_TRUE(CauseIs<std::invalid_argument>(failure));
      } else {
        EXPECT_TRUE(CauseIs<std::out_of_range>(failure));
      }
    }
  }
}

TEST(JobConfiguration, BadValueInOneOfManyFiltersSaysWhichFilter) {
  // Filter 700 of 1,000 holds the bad value; each filter on a line of its own (line n + 1),
  // or all on one line as the writer puts them. The messages below the two guards:
  const struct {
    const char* name;
    std::string from;
    std::string to;
    std::vector<std::string> why;
  } faults[] = {
      {"GUID",
       "jobId='" + std::string(kNil) + "'",
       "jobId='not-a-guid'",
       {"attribute 'jobId' of element 'Filter' at line 701, column 3: 'not-a-guid' is not a "
        "GUID"}},
      {"code",
       "recType='1'",
       "recType='x1'",
       {test_support::AttributeLevel("recType", "Filter", "at line 701, column 3"),
        "'x1' is not a decimal integer"}},
      {"missing attribute",
       " hint='h'",
       "",
       {"element 'Filter' at line 701, column 3 has no attribute 'hint'"}},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.name);
    std::string lines = "<Filters>\n";
    for (unsigned n = 1; n <= 1000; ++n) {
      const std::string filter = FilterElement(n);
      lines += "  " + (n == 700 ? Replace(filter, fault.from, fault.to) : filter) + "\n";
    }
    const Failure failure = ReadFailure(JobDocument(lines + "</Filters>"));
    ASSERT_EQ(2 + fault.why.size(), failure.messages.size());
    EXPECT_EQ(fault.why,
              std::vector<std::string>(failure.messages.begin() + 2, failure.messages.end()));
  }

  // The writer's compact form: one line, the column is the byte where filter 700 starts.
  std::vector<SJobFilter> filters;
  for (unsigned n = 1; n <= 1000; ++n) filters.push_back(Filter(n, 1, 2, "v", "h"));
  std::string xml = SJobConfiguration(SBackupJob(), filters).ToXmlString();
  std::size_t at = 0;
  // After 700 steps, at holds the zero-based offset of filter 700, and the column counts from one,
  // hence at + 1 below. Starting the search at offset 1 skips nothing, as the text begins with the
  // XML declaration.
  for (int n = 0; n < 700; ++n) at = xml.find("<Filter ", at + 1);
  const std::size_t value = xml.find("recType=\"1\"", at);
  // 11 is the length of recType="1". The search began at filter 700, so this filter is changed and
  // its own position stays where it was.
  xml.replace(value, 11, "recType=\"x\"");
  const std::vector<std::string> messages = ReadFailure(xml).messages;
  ASSERT_EQ(4u, messages.size());
  EXPECT_EQ(test_support::AttributeLevel("recType", "Filter",
                                         "at line 1, column " + std::to_string(at + 1)),
            messages[2]);
  EXPECT_EQ("'x' is not a decimal integer", messages[3]);
}

TEST(JobConfiguration, ParseAndRootFailuresCarryTheOuterMessageAlone) {
  const std::string valid = SJobConfiguration(FullJob(), TrickyFilters()).ToXmlString();
  const std::string otherRoot = JobDocument("<Filters/>", "BackupJob");
  const std::string cases[] = {
      "",
      "not xml at all",
      valid.substr(0, valid.size() - 1),  // cut short
      valid + "<JobConfiguration/>",      // two top-level elements
      otherRoot,
      JobDocument("<Filters/>", "jobConfiguration"),  // names are case-sensitive
  };
  // These documents fail before FromXml is entered, so its message is absent and the chain has two
  // levels: the guard of FromXmlString and the XML component's exception.
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml);
    const Failure failure = ReadFailure(xml);
    ASSERT_EQ(2u, failure.messages.size()) << ::testing::PrintToString(failure.messages);
    EXPECT_EQ(kStringMessage, failure.messages[0]);
    EXPECT_TRUE(CauseIs<xmlpp::CXmlException>(failure)) << failure.messages[1];
  }
  // Text that is not XML gives the more specific parse exception, which the loop above also
  // accepts as a CXmlException.
  EXPECT_TRUE(CauseIs<xmlpp::CXmlParseException>(ReadFailure("not xml at all")));
}

// The reader tests nothing for presence: an absent "Filters" or attribute fails where the XML
// component's lookup or getter throws, like a malformed value does.
TEST(JobConfiguration, MissingOrMalformedContentFailsWithBothMessages) {
  std::vector<std::string> cases = {
      JobDocument(""),
      JobDocument("<Filter/><filters/>"),  // neither is "Filters"
      JobDocument("<Other><Filters/></Other>"),
  };
  const std::string filters = "<Filters>" + FilterElement(1) + "</Filters>";
  const std::string complete = JobDocument(filters);
  // Cuts out one attribute at a time, from the space before its name to its closing quote: for
  // "name" the piece " name='n'" goes. The result is still well-formed XML, so the failure comes
  // from the missing attribute and not from the parser.
  for (const char* name : kJobAttributes) {
    const std::size_t pos = complete.find(std::string(" ") + name + "='");
    ASSERT_NE(std::string::npos, pos) << name;
    const std::size_t end = complete.find('\'', complete.find('\'', pos) + 1);
    cases.push_back(complete.substr(0, pos) + complete.substr(end + 1));
  }
  // An intact filter stands before the damaged one, so one good filter is not enough: a fault in a
  // later one fails the whole document.
  for (const char* name : kFilterAttributes) {
    const std::string filter = FilterElement(1);
    const std::size_t pos = filter.find(std::string(" ") + name + "='");
    ASSERT_NE(std::string::npos, pos) << name;
    const std::size_t end = filter.find('\'', filter.find('\'', pos) + 1);
    cases.push_back(JobDocument("<Filters>" + FilterElement(2) + filter.substr(0, pos) +
                                filter.substr(end + 1) + "</Filters>"));
  }
  cases.push_back(Replace(complete, "id='11000000-0000-4000-8000-000000000001'", "id='job-1'"));
  cases.push_back(Replace(complete, "2020-01-02T03:04:05.000006Z", "yesterday"));
  // The search is case-sensitive, so it passes over policyJobId in the job element and changes the
  // jobId of the filter.
  cases.push_back(Replace(complete, "jobId='" + std::string(kNil) + "'", "jobId='{nil}'"));
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml);
    ExpectContentFailure<xmlpp::CXmlException>(xml);
  }
}

TEST(JobConfiguration, FromXmlOnItsOwnCarriesItsMessageAlone) {
  // The element is called "Job", and the failure comes from its missing "Filters": FromXml does
  // not check the name of the element it is given. With FromXmlString not involved, its message is
  // absent.
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(JobDocument("", "Job"));
  xmlpp::CXmlNode node = doc.GetRootNode("Job");
  const Failure failure = FailureOf([&node] { SJobConfiguration::FromXml(node); });
  ASSERT_EQ(2u, failure.messages.size()) << ::testing::PrintToString(failure.messages);
  EXPECT_EQ(kNodeMessage, failure.messages[0]);
  EXPECT_TRUE(CauseIs<xmlpp::CXmlException>(failure)) << failure.messages[1];
}

TEST(JobConfiguration, ToXmlTwiceOnACallersElement) {
  const SJobConfiguration first(FullJob(), TrickyFilters());
  SBackupJob secondJob;
  secondJob.id = Guid(0x99, 9);
  secondJob.name = "second";
  const SJobConfiguration second(secondJob, {Filter(9, 9, 9, "only in the second", "")});

  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
  xmlpp::CXmlNode root = doc.CreateRootNode("Agent");
  xmlpp::CXmlNode jobNode = root.CreateChildNode("Job");
  jobNode.SetAttribute("owner", "caller");
  first.ToXml(jobNode);
  // Writing to the same element again overwrites the job's attributes but appends a further
  // "Filters", so one element ends up with the second job and both filter lists.
  second.ToXml(jobNode);
  root.CreateChildNode("After");
  const std::string xml = doc.Serialize(false);

  // Attributes are replaced in place; each call added its own "Filters".
  const std::vector<Tag> job = TagsNamed(xml, "Job");
  ASSERT_EQ(1u, job.size());
  std::vector<std::string> order = {"owner"};
  order.insert(order.end(), std::begin(kJobAttributes), std::end(kJobAttributes));
  order.push_back("isEncrypted");
  // The caller's attribute stays in first place, and the order of the others is that of the first
  // write.
  EXPECT_EQ(order, job[0].Names());
  EXPECT_EQ("second", AttributeInText(job[0], "name"));
  // The first job has a key and wrote "true"; the second has none, so its "false" must have
  // replaced that.
  EXPECT_EQ("false", AttributeInText(job[0], "isEncrypted"));
  EXPECT_EQ(2u, TagsNamed(xml, "Filters").size());
  EXPECT_EQ(first.filters.size() + 1, TagsNamed(xml, "Filter").size());

  // Read from the element of another name: the job written last, the filters of the first
  // "Filters". Likewise from the serialized text.
  const SJobConfiguration back = SJobConfiguration::FromXml(jobNode);
  EXPECT_EQ(secondJob, back.job);
  EXPECT_EQ(first.filters, back.filters);
  xmlpp::CXmlDocument reread = xmlpp::CXmlDocument::Unserialize(xml);
  xmlpp::CXmlNode rereadJob = reread.GetRootNode("Agent").GetFirstChildNode("Job");
  const SJobConfiguration backFromText = SJobConfiguration::FromXml(rereadJob);
  EXPECT_EQ(secondJob, backFromText.job);
  EXPECT_EQ(first.filters, backFromText.filters);
}

TEST(JobConfiguration, OnlyTheFirstFiltersAndItsFilterChildrenAreRead) {
  // Filter 8 sits in a "Filters" nested in another element, 7 in a group, and 9 in a second
  // "Filters"; the lower-case "filter" has a different name. Only direct "Filter" children of the
  // job's first direct "Filters" count, which leaves 1 and 2. Unknown attributes and elements are
  // passed over.
  const SJobConfiguration back = SJobConfiguration::FromXmlString(JobDocument(
      "<Description>text</Description><Other><Filters>" + FilterElement(8) +
          "</Filters></Other>"
          "<Filters origin='x'>" +
          FilterElement(1, "1", "2", " weight='3' recTypeName='include'") +
          "<filter/><Comment>c</Comment><Group>" + FilterElement(7) + "</Group>" +
          FilterElement(2) + "</Filters>" + "<Filters>" + FilterElement(9) + "</Filters>",
      "JobConfiguration", " schedule='hourly' isEncrypted='true' extraStr='not read'"));
  EXPECT_EQ((std::vector<std::string>{"v1", "v2"}), FilterValues(back));
  EXPECT_EQ("n", back.job.name);
  EXPECT_EQ("", back.job.extraStr);
  EXPECT_EQ(guid::guid_t(), back.job.jobKeyId);
}

TEST(JobConfiguration, WriteFailureIsTheComponentsOwn) {
  const SJobConfiguration config(
      SBackupJob(), {Filter(1, 0, 0, "ok", ""), Filter(2, 0, 0, std::string("a\0b", 3), "")});
  // The reader's guards throw exc::CTraceExc, so the inner handler fails the test if the writer
  // wraps its error in the same way. The XML component's exception passes that handler and reaches
  // EXPECT_THROW as it was thrown.
  EXPECT_THROW(
      {
        try {
          config.ToXmlString();
        } catch (const exc::CTraceExc&) {
          FAIL() << "writer must not add a message";
        }
      },
      xmlpp::CXmlException);
}

TEST(JobConfiguration, HundredThousandFiltersRoundTrip) {
  const unsigned count = 100000;
  std::vector<SJobFilter> filters;
  filters.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    // The codes run in opposite directions, i upwards and 4294967295 - i downwards, and values and
    // ids are unique, so a lost or misplaced filter shows as a difference.
    filters.push_back(Filter(i, i, 4294967295u - i, "/data/dir" + std::to_string(i) + "/*.tmp",
                             i % 2 ? "" : "h&" + std::to_string(i)));
  }
  const SJobConfiguration config(FullJob(), filters);
  const SJobConfiguration back = SJobConfiguration::FromXmlString(config.ToXmlString());
  ASSERT_EQ(count, back.filters.size());
  EXPECT_TRUE(filters == back.filters);  // not EXPECT_EQ: a mismatch would print it all
  for (unsigned i = 0; i < count; ++i) {
    if (!(filters[i] == back.filters[i])) {
      ADD_FAILURE() << "first differing filter: " << i;
      break;
    }
  }
  EXPECT_EQ(Sent(config.job), back.job);
}

TEST(JobConfiguration, ThreadsConvertAtOnce) {
  // One record written from several threads while none changes it, each thread reading its
  // own text back and failing a read of its own; under the thread sanitizer this shows any
  // state shared between calls.
  const SJobConfiguration shared(FullJob(), TrickyFilters());
  const std::string bad = JobDocument("<Filters>" + FilterElement(1, "x") + "</Filters>");
  // What went wrong first in each thread, empty when nothing did. An exception is caught in
  // its thread (one escaping would end the whole test program) and its message reported here.
  std::string failure[4];
  std::vector<std::thread> threads;
  for (std::string& result : failure) {
    // Each thread writes only to its own element of the array, so no lock is needed. The captured
    // objects are locals of this test and must outlive the threads, which the joins below ensure.
    threads.emplace_back([&shared, &bad, &result] {
      try {
        // Stops at the first problem, so a later round cannot overwrite its message. The checks
        // fill in a string instead of using test macros; the main thread does the reporting.
        for (int i = 0; i < 50 && result.empty(); ++i) {
          const SJobConfiguration back = SJobConfiguration::FromXmlString(shared.ToXmlString());
          if (!(back.job == Sent(shared.job) && back.filters == shared.filters))
            result = "the record read back differs";
          try {
            SJobConfiguration::FromXmlString(bad);
            result = "the bad document was read";
          } catch (const exc::CTraceExc& e) {
            if (std::string(kStringMessage) != e.what()) result = e.what();
          }
        }
      } catch (const std::exception& e) {
        result = std::string("exception: ") + e.what();
      }
    });
  }
  // Join first, then read the results: the join makes each thread's last write visible here.
  for (std::thread& t : threads) t.join();
  for (const std::string& result : failure) EXPECT_EQ("", result);
}

// The example documents read, or fail, for the reason their names and comments give.
TEST(JobConfiguration, ExampleDocuments) {
  // Opened in binary mode so that line endings reach the parser unchanged. A file that cannot be
  // opened marks the test as failed and yields an empty text, which then fails to parse.
  const auto read = [](const std::string& name) {
    std::ifstream in(std::string(ZELCI_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };

  const SJobConfiguration normal = SJobConfiguration::FromXmlString(read("job-configuration.xml"));
  EXPECT_NE(guid::guid_t(), normal.job.jobKeyId);
  ASSERT_EQ(3u, normal.filters.size());
  EXPECT_EQ("/srv/projects/R&D \"<drafts>\"", normal.filters[1].value);

  const std::string contradicting = read("job-configuration-isEncrypted-contradicts.xml");
  const SJobConfiguration ignored = SJobConfiguration::FromXmlString(contradicting);
  // The document says it is encrypted but has a nil key. The record follows the key, and
  // correcting the attribute gives an equal record.
  EXPECT_EQ(guid::guid_t(), ignored.job.jobKeyId);
  const SJobConfiguration consistent = SJobConfiguration::FromXmlString(
      Replace(contradicting, "isEncrypted=\"true\"", "isEncrypted=\"false\""));
  EXPECT_EQ(consistent.job, ignored.job);
  EXPECT_EQ(consistent.filters, ignored.filters);

  const SJobConfiguration foreign =
      SJobConfiguration::FromXmlString(read("lenient/job-configuration-foreign.xml"));
  EXPECT_EQ((std::vector<std::string>{"/Users/shared", "*/Caches/*"}), FilterValues(foreign));
  EXPECT_EQ("Laptop sync", foreign.job.name);

  const Failure recType = ReadFailure(read("bad-job-configuration-recType.xml"));
  // Four levels: both guards, the position of the attribute, and the conversion's error, which is
  // the innermost.
  ASSERT_EQ(4u, recType.messages.size());
  EXPECT_TRUE(CauseIs<std::invalid_argument>(recType)) << recType.messages[3];
  ExpectContentFailure<xmlpp::CXmlException>(read("bad-job-configuration-no-Filters.xml"));
  const Failure root = ReadFailure(read("bad-job-configuration-root.xml"));
  // A wrong root element is refused before FromXml runs, so only the outer message and its cause
  // are there.
  ASSERT_EQ(2u, root.messages.size());
  EXPECT_EQ(kStringMessage, root.messages[0]);
  EXPECT_TRUE(CauseIs<xmlpp::CXmlException>(root)) << root.messages[1];
}
