/*
 * Checks that SZelOwnershipInfo survives the trip to XML text and back, and that failures in
 * either direction arrive wrapped in the right exception. Most tests fill a record, write it, look
 * at the attributes in the raw text and read it back; others build the text by hand to reach input
 * that the writer would not produce. Failed reads go through one helper, which matches the outer
 * message exactly and then the messages nested below it. The tests share only constants and
 * helpers, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "commonlib/testing.h"
#include "exc/exc.h"
#include "guid/guid.h"
#include "tebplatform/model/structs/EOwnership.h"
#include "test_support.h"
#include "xmlpp/xmlpp.h"
#include "zelclientinteractionlib/ZelOwnershipInfo.h"

using tebplatform::model::structs::EOwnershipMode;
using tebplatform::model::structs::EOwnershipType;
using zelclientinteractionlib::SZelOwnershipInfo;

using test_support::AttributesInText;

namespace {

// Ends in an open bracket: ExpectReadFailure appends the input and "]" to get the full message.
const char kReadMessage[] = "SZelOwnershipInfo: Failed to deserialize from XML string [";
const char kWriteMessage[] = "SZelOwnershipInfo: Failed to serialize to XML string";

// Uses EXPECT, not ASSERT, so one run reports each member that differs.
void ExpectEqualRecords(const SZelOwnershipInfo& expected, const SZelOwnershipInfo& actual) {
  EXPECT_EQ(expected.Id, actual.Id);
  EXPECT_EQ(expected.Name, actual.Name);
  EXPECT_EQ(expected.Type, actual.Type);
  EXPECT_EQ(expected.Mode, actual.Mode);
}

// A failed read: the exact outer message with the whole input, and a nested cause whose
// message holds causePart.
// The messages of the exceptions nested below e, outermost first; the first of them must be
// no guard's (the reader has one guard).
std::vector<std::string> CausesOf(const exc::CTraceExc& e) {
  // The chain starts with e's own message, which is dropped to leave the causes. The erase needs a
  // chain that is not empty.
  std::vector<std::string> causes = test_support::MessageChain(e);
  causes.erase(causes.begin());
  try {
    // Throws the direct cause if there is one and otherwise does nothing, so an exception without
    // a cause passes through here quietly. Only this one level is tested for being a CTraceExc.
    std::rethrow_if_nested(e);
  } catch (const exc::CTraceExc& inner) {
    // ADD_FAILURE records the failure and goes on; FAIL would not compile here, as it returns
    // without a value.
    ADD_FAILURE() << "the cause is the component's or the model's, not another guard: "
                  << inner.what();
  } catch (...) {
  }
  return causes;
}

// The read fails under the guard, and the causes below it are exactly causes, or, given one
// text alone, one of them mentions it.
void ExpectReadFailure(const std::string& xml, const std::vector<std::string>& causes) {
  try {
    SZelOwnershipInfo::FromXmlString(xml);
    // FAIL returns from the helper and throws nothing, so the handler below does not see it. An
    // exception of another type leaves the helper and fails the test in gtest.
    FAIL() << "read did not fail";
  } catch (const exc::CTraceExc& e) {
    EXPECT_EQ(std::string(kReadMessage) + xml + "]", e.what());
    const std::vector<std::string> found = CausesOf(e);
    test_support::ExpectCauses(found, causes);
  }
}

std::string Document(const std::string& id, const std::string& type, const std::string& mode) {
  return "<OwnershipInfo Id='" + id + "' Name='n' Type='" + type + "' Mode='" + mode + "'/>";
}

// The form the writer is expected to produce. Tests also give the same GUID in lower case without
// braces, to show that both spellings read as one id.
const char kSomeId[] = "{3B9E7C52-81D4-4A6F-B0E2-9F4C16A8D735}";

}  // namespace

TEST(Ownership, DefaultRecord) {
  const SZelOwnershipInfo info;
  EXPECT_TRUE(commonlib_testing::GuidIsNil(info.Id));
  EXPECT_EQ("", info.Name);
  // Compared as a number because the default is the code 0 itself, whatever name the model has for
  // it.
  EXPECT_EQ(0u, static_cast<std::uint32_t>(info.Type));
  EXPECT_EQ(EOwnershipMode::NotSet, info.Mode);
}

TEST(Ownership, DefaultWritesInOrderAndReadsBack) {
  SZelOwnershipInfo info;
  const std::string xml = info.ToXmlString();
  // Comparing the whole vector checks the order and the number of attributes as well as their
  // values. The text for Type comes from the model's ToStr, so the test holds no copy of that
  // name.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Id", guid::guid_t().ToAStr()},
      {"Name", ""},
      {"Type", EOwnershipType::ToStr(static_cast<EOwnershipType::type>(0))},
      {"Mode", EOwnershipMode::NotSet}};
  EXPECT_EQ(expected, AttributesInText(xml, "OwnershipInfo")) << xml;
  EXPECT_EQ(std::string::npos, xml.find("</OwnershipInfo>")) << "no children expected: " << xml;
  ExpectEqualRecords(SZelOwnershipInfo(), SZelOwnershipInfo::FromXmlString(xml));
}

TEST(Ownership, IdIsWrittenInBracedUpperCaseAndReadsBack) {
  SZelOwnershipInfo info;
  info.Id = commonlib_testing::GuidFromStr("3b9e7c52-81d4-4a6f-b0e2-9f4c16a8d735");
  const std::string xml = info.ToXmlString();
  const auto attributes = AttributesInText(xml, "OwnershipInfo");
  // Stops the test before attributes[0] would index an empty vector.
  ASSERT_FALSE(attributes.empty()) << xml;
  EXPECT_EQ("Id", attributes[0].first);
  EXPECT_EQ(kSomeId, attributes[0].second);
  EXPECT_EQ(info.Id, SZelOwnershipInfo::FromXmlString(xml).Id);
}

TEST(Ownership, FullRecordsRoundTripByteForByte) {
  const struct {
    const char* name;
    std::string mode;
  } cases[] = {
      {"backup-01.example.net", std::string("Exclusive")},
      {"<&>\"' quoted", std::string("Shared")},
      {"tab\there\nnew line\r\nCRLF", std::string("Managed")},
      {"\xc3\xa9quipe \xe6\x97\xa5\xe6\x9c\xac", "\xff\xfe not UTF-8 \x80"},
      {"  spaces kept  ", "&amp; stays &amp;"},
      {"\x01\x1f control", "Some mode the model does not know"},
      {"", ""},
  };
  // The rows hold what XML handling tends to alter: markup characters, tabs and line ends that a
  // parser turns into blanks when they stand unescaped in an attribute, bytes that are not UTF-8,
  // control characters, and a mode that already looks like an entity and must not be decoded once
  // too often.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SZelOwnershipInfo info;
    info.Id = commonlib_testing::GuidFromStr(kSomeId);
    info.Name = c.name;
    info.Type = EOwnershipType::ServiceProvider;
    info.Mode = c.mode;
    const std::string xml = info.ToXmlString();
    ExpectEqualRecords(info, SZelOwnershipInfo::FromXmlString(xml));
    // The writer only reads the record.
    EXPECT_EQ(c.name, info.Name);
    EXPECT_EQ(c.mode, info.Mode);
  }
}

TEST(Ownership, EveryTypeThatIsWrittenReadsBack) {
  const std::uint32_t codes[] = {EOwnershipType::None,
                                 EOwnershipType::BackupServer,
                                 EOwnershipType::ServiceProvider,
                                 EOwnershipType::Standalone,
                                 4u,
                                 12345u,
                                 0xFFFFFFFFu};
  for (std::uint32_t code : codes) {
    SCOPED_TRACE(code);
    SZelOwnershipInfo info;
    // The cast lets the record hold codes beyond the named constants in the list, up to the
    // largest 32-bit value.
    info.Type = static_cast<EOwnershipType::type>(code);
    const std::string xml = info.ToXmlString();
    const auto attributes = AttributesInText(xml, "OwnershipInfo");
    // Type is the third attribute, after Id and Name, so the count is asserted before index 2 is
    // used.
    ASSERT_EQ(4u, attributes.size()) << xml;
    EXPECT_EQ(EOwnershipType::ToStr(info.Type), attributes[2].second);
    EXPECT_EQ(code, static_cast<std::uint32_t>(SZelOwnershipInfo::FromXmlString(xml).Type));
  }
}

// The value decides, not the number of digits: "04294967295" has eleven characters but is still
// 0xFFFFFFFF. One more, 4294967296, is among the failures further down.
TEST(Ownership, NumericTypesReadLeadingZeros) {
  const struct {
    const char* text;
    std::uint32_t code;
  } cases[] = {{"007", 7u}, {"0001", EOwnershipType::BackupServer}, {"04294967295", 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.code, static_cast<std::uint32_t>(
                          SZelOwnershipInfo::FromXmlString(Document(kSomeId, c.text, "")).Type));
  }
}

TEST(Ownership, ModeIsReadAsItStands) {
  // Neither an unknown mode nor an empty one falls back to NotSet.
  const std::string modes[] = {"", "Leased", "exclusive", " Shared ", std::string("Managed")};
  // "exclusive" differs from a known mode only in case and " Shared " only in its blanks; both
  // must come back unchanged.
  for (const std::string& mode : modes) {
    SCOPED_TRACE(mode);
    const SZelOwnershipInfo info =
        SZelOwnershipInfo::FromXmlString(Document(kSomeId, "BackupServer", mode));
    EXPECT_EQ(mode, info.Mode);
    EXPECT_EQ(commonlib_testing::GuidFromStr(kSomeId), info.Id);
    EXPECT_EQ("n", info.Name);
    EXPECT_EQ(EOwnershipType::BackupServer, info.Type);
  }
}

// Attributes are found by name, so the reversed order does no harm. The child has an Id of its
// own, which must not replace the one on the root.
TEST(Ownership, ExtrasAreIgnored) {
  const SZelOwnershipInfo info = SZelOwnershipInfo::FromXmlString(
      "<?xml version='1.0'?><OwnershipInfo Extra='1' Mode='Shared' Type='Standalone' Name='x' "
      "Id='3b9e7c52-81d4-4a6f-b0e2-9f4c16a8d735'><Child Id='{00000000-0000-0000-0000-"
      "000000000001}'/>text</OwnershipInfo>");
  EXPECT_EQ(commonlib_testing::GuidFromStr(kSomeId), info.Id);
  EXPECT_EQ("x", info.Name);
  EXPECT_EQ(EOwnershipType::Standalone, info.Type);
  EXPECT_EQ("Shared", info.Mode);
}

TEST(Ownership, ReadFailuresCarryTheRecordAndTheWholeInput) {
  const struct {
    std::string xml;
    // Two texts must match the causes one for one; a single text need only occur in one of them.
    std::vector<std::string> causes;
  } cases[] = {
      // The type's level above the model's own exception.
      {Document(kSomeId, "Landlord", "Shared"),
       {test_support::AttributeLevel("Type", "OwnershipInfo", "at line 1, column 1"),
        "unknown ownership type 'Landlord'"}},
      {Document(kSomeId, "4294967296", "Shared"),
       {test_support::AttributeLevel("Type", "OwnershipInfo", "at line 1, column 1"),
        "unknown ownership type '4294967296'"}},
      {Document(kSomeId, "", "Shared"), {""}},
      {Document(kSomeId, "backupserver", "Shared"), {"backupserver"}},
      {Document("{not-a-guid}", "None", "Shared"), {"Id"}},
      {"not xml at all", {"XML parse error"}},
      {"", {"XML parse error"}},
      {"<Ownership Id='" + std::string(kSomeId) + "' Name='n' Type='None' Mode='NotSet'/>",
       {"root element"}},
      {"<OwnershipInfo Name='n' Type='None' Mode='NotSet'/>", {"Id"}},
      {"<OwnershipInfo Id='" + std::string(kSomeId) + "' Name='n' Mode='NotSet'/>", {"Type"}},
      // Placeholders inside the input are not filled in again.
      {"<OwnershipInfo Id='%1' Name='%2'/>", {"Id"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    // Since the outer message is compared with the whole input, the row with %1 and %2 fails if
    // either is replaced while the message is built.
    ExpectReadFailure(c.xml, c.causes);
  }
}

// The 100000 characters must appear in full twice: in the outer message, as part of the input, and
// in the innermost cause, as the rejected type.
TEST(Ownership, LongInputIsPassedWhole) {
  ExpectReadFailure(Document(kSomeId, std::string(100000, 'T'), "Shared"),
                    {test_support::AttributeLevel("Type", "OwnershipInfo", "at line 1, column 1"),
                     "unknown ownership type '" + std::string(100000, 'T') + "'"});
}

TEST(Ownership, WriteFailureIsGuardedAndLeavesTheRecord) {
  SZelOwnershipInfo info;
  // The length is given because a string built from the literal alone would end at the NUL and
  // hold just "a", which can be written.
  info.Name = std::string("a\0b", 3);  // NUL cannot be carried by XML
  try {
    info.ToXmlString();
    FAIL() << "write did not fail";
  } catch (const exc::CTraceExc& e) {
    EXPECT_STREQ(kWriteMessage, e.what());
    try {
      // Throws the nested cause into the handler below; the FAIL after it is reached only when
      // nothing is nested. A cause of another type would escape and fail the test.
      std::rethrow_if_nested(e);
      FAIL() << "no cause nested";
    } catch (const xmlpp::CXmlException&) {
      // the component's own exception is the cause
    }
  }
  EXPECT_EQ(std::string("a\0b", 3), info.Name);
}
