/*
 * Checks the plain model records, the ownership constants and the date wrapper, together with the
 * equality and printing helpers that such tests rely on. Default records are compared with nil
 * GUIDs, zeros and empty texts, then changed one member at a time to show that the comparison
 * notices. The ownership type is converted from code to text and back, and malformed texts must be
 * refused with an exact message. The tests share just two constants and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "datetime/datetime.h"
#include "guid/guid.h"
#include "model_equality.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "tebplatform/model/SJobSessionProgressDetails.h"
#include "tebplatform/model/structs/EOwnership.h"
#include "tebplatform/model/structs/SBackupJob.h"
#include "tebplatform/model/structs/SJobFilter.h"
#include "tebplatform/model/structs/SJobSession.h"

using tebplatform::model::CDateTimeEx;
using tebplatform::model::SJobSessionProgressDetails;
using tebplatform::model::structs::EOwnershipMode;
using tebplatform::model::structs::EOwnershipType;
using tebplatform::model::structs::SBackupJob;
using tebplatform::model::structs::SJobFilter;
using tebplatform::model::structs::SJobSession;

namespace {

const guid::guid_t kNil;
// The exact text expected both from CreateEmptyXml() and in the progressDetailsRaw of a default
// session.
const char kEmptyProgress[] = "<?xml version=\"1.0\"?><ProgressDetails />";

TEST(ModelRecords, Defaults) {
  EXPECT_EQ(kEmptyProgress, SJobSessionProgressDetails::CreateEmptyXml());
  EXPECT_EQ(0, CDateTimeEx().getUtcTime().ToUnixMicroseconds());

  const SBackupJob job;
  // The conditions are joined in one expectation, so a failure says that some GUID is not nil but
  // not which one.
  EXPECT_TRUE(job.id == kNil && job.repositoryId == kNil && job.currentBackupId == kNil &&
              job.jobKeyId == kNil && job.policyJobId == kNil);
  EXPECT_TRUE(job.name.empty() && job.optionsStr.empty() && job.policyTag.empty() &&
              job.extraStr.empty());
  EXPECT_EQ(CDateTimeEx(), job.createTime);

  // A const object without an initialiser compiles only if the type has its own default
  // constructor or initialises its plain numbers. The checks below then make sure that the numbers
  // start at zero.
  const SJobFilter filter;
  EXPECT_TRUE(filter.id == kNil && filter.jobId == kNil);
  EXPECT_EQ(0u, filter.recType);
  EXPECT_EQ(0u, filter.objType);
  EXPECT_TRUE(filter.value.empty() && filter.hint.empty());

  const SJobSession session;
  EXPECT_TRUE(session.id == kNil && session.jobId == kNil && session.pointId == kNil &&
              session.extraValue == kNil && session.retriedSessionId == kNil);
  // progressDetailsRaw is missing from this list on purpose: a default session holds an empty XML
  // document there, not an empty string, and the last check of this test covers it.
  EXPECT_TRUE(session.jobName.empty() && session.logText.empty() && session.logsDirPath.empty() &&
              session.detailsRaw.empty() && session.policyTag.empty());
  EXPECT_EQ(0u, session.type);
  EXPECT_EQ(0u, session.state);
  EXPECT_EQ(0u, session.progress);
  EXPECT_EQ(0u, session.usn);
  EXPECT_TRUE(session.startTime == CDateTimeEx() && session.endTime == CDateTimeEx() &&
              session.stateChanged == CDateTimeEx());
  EXPECT_EQ(kEmptyProgress, session.progressDetailsRaw);
}

// The equality of the test header must look at every member: changing any one of them
// makes a record differ from the default one.
template <typename Record>
void CheckEveryMemberCounts(const std::vector<std::function<void(Record&)>>& changes) {
  const Record original;
  // The baseline for the loop: without it, an operator== that returned false for everything would
  // pass all the checks that follow.
  EXPECT_TRUE(original == Record());
  EXPECT_FALSE(original != Record());
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // Counts from one, in the order of the caller's list: "member #3" for SBackupJob is
    // optionsStr.
    SCOPED_TRACE("member #" + std::to_string(i + 1));
    // A fresh record for every turn, so that exactly one member differs. If changes piled up, the
    // earlier ones would hide a member that the comparison skips.
    Record changed;
    changes[i](changed);
    EXPECT_FALSE(changed == original);
    EXPECT_TRUE(changed != original);
  }
}

// Both values must differ from the defaults, or the changes below would change nothing: the GUID
// ends in 1 instead of being nil, and the time is one microsecond after the Unix epoch, where a
// default CDateTimeEx stands at 0.
TEST(ModelEquality, EveryMemberCounts) {
  const guid::guid_t id = guid::guid_t::FromStr("00000000-0000-0000-0000-000000000001");
  const CDateTimeEx time = CDateTimeEx::fromUtcTime(datetime::CDateTime::FromUnixMicroseconds(1));
  // The record type is spelled out because it cannot be deduced from a braced list of lambdas. The
  // lists are kept by hand, so a new member needs a line here to be covered. Capturing by
  // reference is enough, as the lambdas run before the call returns.
  CheckEveryMemberCounts<SBackupJob>({
      [&](SBackupJob& r) { r.id = id; },
      [](SBackupJob& r) { r.name = "x"; },
      [](SBackupJob& r) { r.optionsStr = "x"; },
      [&](SBackupJob& r) { r.repositoryId = id; },
      [&](SBackupJob& r) { r.createTime = time; },
      [&](SBackupJob& r) { r.currentBackupId = id; },
      [&](SBackupJob& r) { r.jobKeyId = id; },
      [&](SBackupJob& r) { r.policyJobId = id; },
      [](SBackupJob& r) { r.policyTag = "x"; },
      [](SBackupJob& r) { r.extraStr = "x"; },
  });
  CheckEveryMemberCounts<SJobFilter>({
      [&](SJobFilter& r) { r.id = id; },
      [&](SJobFilter& r) { r.jobId = id; },
      [](SJobFilter& r) { r.recType = 1; },
      [](SJobFilter& r) { r.objType = 1; },
      [](SJobFilter& r) { r.value = "x"; },
      [](SJobFilter& r) { r.hint = "x"; },
  });
  // progressDetailsRaw is cleared rather than filled, which is a change because its default is not
  // empty.
  CheckEveryMemberCounts<SJobSession>({
      [&](SJobSession& r) { r.id = id; },
      [&](SJobSession& r) { r.jobId = id; },
      [&](SJobSession& r) { r.pointId = id; },
      [](SJobSession& r) { r.jobName = "x"; },
      [&](SJobSession& r) { r.extraValue = id; },
      [](SJobSession& r) { r.type = 1; },
      [&](SJobSession& r) { r.startTime = time; },
      [&](SJobSession& r) { r.endTime = time; },
      [](SJobSession& r) { r.state = 1; },
      [&](SJobSession& r) { r.stateChanged = time; },
      [](SJobSession& r) { r.logText = "x"; },
      [](SJobSession& r) { r.logsDirPath = "x"; },
      [](SJobSession& r) { r.progress = 1; },
      [](SJobSession& r) { r.progressDetailsRaw.clear(); },
      [](SJobSession& r) { r.detailsRaw = "x"; },
      [&](SJobSession& r) { r.retriedSessionId = id; },
      [](SJobSession& r) { r.usn = 1; },
      [](SJobSession& r) { r.policyTag = "x"; },
  });
}

TEST(ModelEquality, PrintToShowsMembersReadably) {
  SJobFilter filter;
  // The largest 32-bit value shows that the number is printed unsigned; as a signed one it would
  // read -1.
  filter.recType = 4294967295u;
  // One sample for each branch of printing::Text: plain letters, quote, backslash, newline, tab, a
  // control byte and two bytes above 0x7f. The last two form one UTF-8 letter but are escaped byte
  // by byte, as \xc3\xa9.
  filter.value = "a\"b\\c\n\t\x01\xc3\xa9";
  EXPECT_EQ(
      "SJobFilter{id=00000000-0000-0000-0000-000000000000, "
      "jobId=00000000-0000-0000-0000-000000000000, recType=4294967295, objType=0, "
      "value=\"a\\\"b\\\\c\\n\\t\\x01\\xc3\\xa9\", hint=\"\"}",
      ::testing::PrintToString(filter));
}

TEST(EOwnershipType, TextsReadBack) {
  struct Row {
    std::uint32_t code;
    const char* text;
  };
  const Row rows[] = {
      {EOwnershipType::None, "None"},
      {EOwnershipType::BackupServer, "BackupServer"},
      {EOwnershipType::ServiceProvider, "ServiceProvider"},
      {EOwnershipType::Standalone, "Standalone"},
      // Codes without a name are written as their number.
      {4, "4"},
      {7, "7"},
      {2147483648u, "2147483648"},
      {4294967295u, "4294967295"},
  };
  // Checks both directions for the same row, so a text that ToStr writes is shown to be one that
  // FromStr accepts.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const EOwnershipType::type value = static_cast<EOwnershipType::type>(row.code);
    EXPECT_EQ(row.text, EOwnershipType::ToStr(value));
    EXPECT_EQ(value, EOwnershipType::FromStr(row.text));
  }
  // A named kind may also be given by its code.
  EXPECT_EQ(EOwnershipType::Standalone, EOwnershipType::FromStr("3"));
  EXPECT_EQ(EOwnershipType::None, EOwnershipType::FromStr("0"));
  // Leading zeros do not matter: "0001" is read as the number 1, the code of BackupServer.
  EXPECT_EQ(EOwnershipType::BackupServer, EOwnershipType::FromStr("0001"));
}

TEST(EOwnershipType, RejectsUnknownTexts) {
  struct Row {
    // A std::string and not a C string, because one row holds a NUL: cut off there, it would
    // become "1", which is a valid code.
    std::string text;
    const char* message;
  };
  // Names must match exactly, with case and without blanks around them, and numbers may hold
  // nothing but decimal digits. 4294967296 is one above the largest 32-bit value; truncated to 32
  // bits it would become 0 and pass for None. The row of 23 nines is too large even for 64 bits.
  const Row rows[] = {
      {"", "unknown ownership type ''"},
      {"none", "unknown ownership type 'none'"},
      {"NONE", "unknown ownership type 'NONE'"},
      {"BackupServer ", "unknown ownership type 'BackupServer '"},
      {" Standalone", "unknown ownership type ' Standalone'"},
      {"-1", "unknown ownership type '-1'"},
      {"+1", "unknown ownership type '+1'"},
      {"1.0", "unknown ownership type '1.0'"},
      {"0x1", "unknown ownership type '0x1'"},
      {"1 ", "unknown ownership type '1 '"},
      {"4294967296", "unknown ownership type '4294967296'"},
      {"99999999999999999999999", "unknown ownership type '99999999999999999999999'"},
      // A NUL would end what() early, so control characters are shown escaped.
      {std::string("1\0", 2), "unknown ownership type '1\\0'"},
      {"\tNone", "unknown ownership type '\\tNone'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    try {
      const EOwnershipType::type value = EOwnershipType::FromStr(row.text);
      // ADD_FAILURE records the failure and lets the loop go on, where FAIL would leave the test
      // at the first bad row.
      ADD_FAILURE() << "read as " << static_cast<std::uint32_t>(value);
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(row.message, e.what());
    }
  }
}

TEST(EOwnershipMode, Texts) {
  EXPECT_EQ("NotSet", EOwnershipMode::NotSet);
  EXPECT_EQ("Exclusive", EOwnershipMode::Exclusive);
  EXPECT_EQ("Shared", EOwnershipMode::Shared);
  EXPECT_EQ("Managed", EOwnershipMode::Managed);
  // String constants: compared by value, with the string operations at hand.
  static_assert(std::is_same<decltype(EOwnershipMode::NotSet), const std::string>::value,
                "the modes are std::string constants");
  EXPECT_FALSE(EOwnershipMode::NotSet.empty());
  // The right side is joined at run time, so it is a separate string and the match has to come
  // from the content.
  EXPECT_TRUE(EOwnershipMode::Shared == std::string("Shar") + "ed");
  EXPECT_FALSE(EOwnershipMode::Shared == EOwnershipMode::Managed);
}

TEST(CDateTimeEx, KeepsTheUtcTimeExactly) {
  // Edge values: the default, the first moment of year 1, a leap day with odd microseconds that
  // rounding to milliseconds would lose, the last microsecond of 9999, one microsecond before the
  // Unix epoch, and the current time.
  const datetime::CDateTime times[] = {
      datetime::CDateTime(),
      datetime::CDateTime::FromParts(1, 1, 1, 0, 0, 0, 0),
      datetime::CDateTime::FromParts(2024, 2, 29, 23, 59, 58, 123457),
      datetime::CDateTime::FromParts(9999, 12, 31, 23, 59, 59, 999999),
      datetime::CDateTime::FromUnixMicroseconds(-1),
      datetime::CDateTime::Now(),
  };
  for (const datetime::CDateTime& time : times) {
    SCOPED_TRACE(time.ToIso8601());
    const CDateTimeEx value = CDateTimeEx::fromUtcTime(time);
    EXPECT_EQ(time, value.getUtcTime());
    // Assigns to an object that already exists, so that operator= is exercised and not the copy
    // constructor.
    CDateTimeEx assigned;
    assigned = value;
    EXPECT_EQ(time, assigned.getUtcTime());
    EXPECT_EQ(value, assigned);
  }
}

}  // namespace
