// The writers' exact bytes for a table of records, held in tests/golden/: every build, on
// every toolchain and byte order, writes these documents byte for byte and reads them back to
// the records they came from. A change of the wire format shows here first.
//
// When a change of the written bytes is intended, run this test with ZELCI_GOLDEN_UPDATE=1
// in the environment: it rewrites the files in the source tree, and the diff shows the change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "commonlib/testing.h"
#include "compat/version.h"
#include "datetime/datetime.h"
#include "guid/guid.h"
#include "model_equality.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "tebplatform/model/structs/EOwnership.h"
#include "tebplatform/model/structs/SBackupJob.h"
#include "tebplatform/model/structs/SJobFilter.h"
#include "tebplatform/model/structs/SJobSession.h"
#include "test_support.h"
#include "zelclientinteractionlib/SEventConfig.h"
#include "zelclientinteractionlib/SJobConfiguration.h"
#include "zelclientinteractionlib/SSessionSerialization.h"
#include "zelclientinteractionlib/VersionSerialization.h"
#include "zelclientinteractionlib/ZelOwnershipInfo.h"
#include "zelclientinteractionlib/ZelProductInfo.h"

using tebplatform::model::CDateTimeEx;
using tebplatform::model::structs::EOwnershipMode;
using tebplatform::model::structs::EOwnershipType;
using tebplatform::model::structs::SBackupJob;
using tebplatform::model::structs::SJobFilter;
using tebplatform::model::structs::SJobSession;
using namespace zelclientinteractionlib;

namespace {

// Markup, quotes, a CDATA end, an entity written out, tab, CR, LF, other control characters,
// DEL, two- to four-byte UTF-8, and blanks at both ends.
const std::string kAwkward =
    "  R&D \"<drafts>\" 'q' ]]> &amp; \t\r\n\x01\x1f\x7f gr\xc3\xbc\xc3\x9f "
    "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x92\xbe  ";
// Bytes that are not UTF-8, carried unchanged.
const std::string kNotUtf8 = "\xff\xfe not UTF-8 \x80";
// 4294967295, which would turn into -1 if a writer or reader passed it through a signed 32-bit
// integer.
const std::uint32_t kMaxCode = std::numeric_limits<std::uint32_t>::max();
// 18446744073709551615, past the range of a signed 64-bit integer.
const std::uint64_t kMaxUint64 = std::numeric_limits<std::uint64_t>::max();

// Defined ahead of the constants that call it; those are initialised in the order they stand in
// this file, so one that uses another must come after it.
guid::guid_t Guid(const char* text) { return commonlib_testing::GuidFromStr(text); }
const guid::guid_t kAllOnes = Guid("ffffffff-ffff-ffff-ffff-ffffffffffff");

CDateTimeEx Time(int year, int month, int day, int hour, int minute, int second, int micro) {
  return CDateTimeEx::fromUtcTime(
      commonlib_testing::DateTimeFromParts(year, month, day, hour, minute, second, micro));
}
// The outer ends of the four-digit years, from the first microsecond of year 1 to the last one of
// 9999.
const CDateTimeEx kFirst = Time(1, 1, 1, 0, 0, 0, 0);
const CDateTimeEx kLast = Time(9999, 12, 31, 23, 59, 59, 999999);
// One microsecond before 1970 begins, so a count from the epoch is negative here and rounding
// towards zero would show.
const CDateTimeEx kBeforeEpoch = Time(1969, 12, 31, 23, 59, 59, 999999);
const CDateTimeEx kLeapDay = Time(2024, 2, 29, 12, 0, 0, 1);

// The two ids are the same for each filter; the arguments set what differs between rows.
SJobFilter Filter(std::uint32_t recType, std::uint32_t objType, const std::string& value,
                  const std::string& hint) {
  SJobFilter f;
  f.id = Guid("0e8b6a2c-41d7-4f4b-9c3e-7a1d2b3c4d5e");
  f.jobId = kAllOnes;
  f.recType = recType;
  f.objType = objType;
  f.value = value;
  f.hint = hint;
  return f;
}

SJobConfiguration FullJobConfiguration() {
  SBackupJob job;
  job.id = kAllOnes;
  job.name = kAwkward;
  job.optionsStr = "<Options compress=\"true\"/>";
  job.repositoryId = Guid("00000000-0000-0000-0000-000000000001");
  job.createTime = kLast;
  job.currentBackupId = Guid("6f9619ff-8b86-d011-b42d-00c04fc964ff");
  job.jobKeyId = Guid("80000000-0000-0000-0000-000000000000");
  job.policyJobId = kAllOnes;
  job.policyTag = kNotUtf8;
  // 2147483647 is the largest signed 32-bit value and 2147483648 the first beyond it, so the third
  // filter has a code on either side of that limit. The first filter has zeros and empty strings,
  // the second the largest codes.
  return SJobConfiguration(job, {Filter(0, 0, "", ""), Filter(kMaxCode, kMaxCode, kAwkward, "*"),
                                 Filter(2147483648u, 2147483647u, "/srv", kNotUtf8)});
}

// The one number goes into both progress and usn.
SJobSession FullSession(std::uint32_t type, std::uint32_t state, std::uint64_t number,
                        const CDateTimeEx& start, const CDateTimeEx& end) {
  SJobSession s;
  s.id = kAllOnes;
  // Braces and capitals on purpose or not, this is the same GUID that Filter writes in plain lower
  // case.
  s.jobId = Guid("{0E8B6A2C-41D7-4F4B-9C3E-7A1D2B3C4D5E}");
  s.pointId = Guid("00000000-0000-0000-0000-000000000001");
  s.jobName = kAwkward;
  s.type = type;
  s.startTime = start;
  s.endTime = end;
  s.state = state;
  s.logText = kNotUtf8;
  s.logsDirPath = "/var/log/agent/sessions";
  s.progress = number;
  // An XML document as a plain string value, with its own declaration and line breaks, which must
  // come back as text and not become part of the outer document.
  s.progressDetailsRaw = "<?xml version=\"1.0\"?>\n<ProgressDetails done=\"1\"/>\n";
  s.detailsRaw = kAwkward;
  s.retriedSessionId = Guid("6f9619ff-8b86-d011-b42d-00c04fc964ff");
  s.usn = number;
  s.policyTag = "tag";
  return s;
}

// What the session document carries: all but stateChanged and extraValue.
SJobSession AsCarried(SJobSession s) {
  // Works on a copy, so the session that was written stays as it was and only the expected value
  // loses the two fields.
  s.stateChanged = CDateTimeEx();
  s.extraValue = guid::guid_t();
  return s;
}

SZelProductInfo ProductInfo(const guid::guid_t& instance, const guid::guid_t& product,
                            const std::string& name, const std::string& version) {
  SZelProductInfo info;
  info.InstanceGuid = instance;
  info.ProductId = product;
  info.ProductName = name;
  info.ProductVersion = version;
  return info;
}

// The type arrives as a plain number so that a row can give kMaxCode as well as a named
// enumerator.
SZelOwnershipInfo Ownership(const guid::guid_t& id, const std::string& name, std::uint32_t type,
                            const std::string& mode) {
  SZelOwnershipInfo info;
  info.Id = id;
  info.Name = name;
  info.Type = static_cast<EOwnershipType::type>(type);
  info.Mode = mode;
  return info;
}

// One golden document: its file under tests/golden, the writer that gives its bytes, and a
// check that reading the bytes gives back the record written.
struct Golden {
  std::string file;
  std::function<std::string()> write;
  // Mismatches are reported through EXPECT inside the function; an exception from the reader is
  // let through to the caller.
  std::function<void(const std::string&)> readBack;
};

Golden EventConfig(const std::string& file, const SEventConfig& record) {
  // Both lambdas capture the record by value, since Documents passes temporaries that are gone
  // before the functions run. A captured value is const inside the lambda, so a fresh copy does
  // the writing and the record kept for the comparison cannot change.
  return {file, [record] { return SEventConfig(record).ToXmlString(); },
          [record](const std::string& xml) {
            const SEventConfig back = SEventConfig::FromXmlString(xml);
            EXPECT_EQ(record.isSupported, back.isSupported);
            EXPECT_EQ(record.path, back.path);
          }};
}

Golden JobConfiguration(const std::string& file, const SJobConfiguration& record) {
  // No copy is made here: this record's writer can be called on a const object.
  return {file, [record] { return record.ToXmlString(); },
          [record](const std::string& xml) {
            const SJobConfiguration back = SJobConfiguration::FromXmlString(xml);
            EXPECT_EQ(record.job, back.job);
            EXPECT_EQ(record.filters, back.filters);
          }};
}

Golden Session(const std::string& file, const SJobSession& session) {
  return {file, [session] { return SSessionSerialization(session).ToXmlString(); },
          [session](const std::string& xml) {
            // The comparison is with AsCarried, because a session with stateChanged or extraValue
            // set cannot come back equal to itself.
            EXPECT_EQ(AsCarried(session), SSessionSerialization::FromXmlString(xml));
          }};
}

Golden Product(const std::string& file, const SZelProductInfo& record) {
  return {file, [record] { return SZelProductInfo(record).ToXmlString(); },
          [record](const std::string& xml) {
            const SZelProductInfo back = SZelProductInfo::FromXmlString(xml);
            EXPECT_EQ(record.InstanceGuid, back.InstanceGuid);
            EXPECT_EQ(record.ProductId, back.ProductId);
            EXPECT_EQ(record.ProductName, back.ProductName);
            EXPECT_EQ(record.ProductVersion, back.ProductVersion);
          }};
}

// The root name goes to both the writer and the reader, so the document is read under the name it
// was written with. Versions are compared by their text.
Golden Version(const std::string& file, const compat::SVersion& version, const std::string& root) {
  return {file, [version, root] { return SVersionSerialization::ToXmlString(version, root); },
          [version, root](const std::string& xml) {
            EXPECT_EQ(version.ToStr(), SVersionSerialization::FromXmlString(xml, root).ToStr());
          }};
}

Golden Owner(const std::string& file, const SZelOwnershipInfo& record) {
  return {file, [record] { return SZelOwnershipInfo(record).ToXmlString(); },
          [record](const std::string& xml) {
            const SZelOwnershipInfo back = SZelOwnershipInfo::FromXmlString(xml);
            EXPECT_EQ(record.Id, back.Id);
            EXPECT_EQ(record.Name, back.Name);
            EXPECT_EQ(record.Type, back.Type);
            EXPECT_EQ(record.Mode, back.Mode);
          }};
}

// Builds the table afresh for each caller. A new row needs its file in tests/golden/, which an
// updating run creates.
std::vector<Golden> Documents() {
  // Both codes lie above 2147483647; as a signed 32-bit integer 3000000000 would become
  // -1294967296.
  SJobSession stateAndExtra = FullSession(3000000000u, 2147483648u, 1, kBeforeEpoch, kLeapDay);
  // Set to values other than the default so that a writer that began to emit them would change the
  // golden bytes.
  stateAndExtra.stateChanged = kLeapDay;  // neither travels
  stateAndExtra.extraValue = kAllOnes;
  return {
      EventConfig("event-config-default.xml", SEventConfig()),
      EventConfig("event-config-awkward.xml", SEventConfig(kAwkward + kNotUtf8)),
      JobConfiguration("job-configuration-default.xml", SJobConfiguration(SBackupJob(), {})),
      JobConfiguration("job-configuration-extremes.xml", FullJobConfiguration()),
      Session("session-default.xml", SJobSession()),
      Session("session-extremes.xml", FullSession(kMaxCode, kMaxCode, kMaxUint64, kFirst, kLast)),
      Session("session-codes-past-int32.xml", stateAndExtra),
      Product("product-info-default.xml", SZelProductInfo()),
      Product(
          "product-info-awkward.xml",
          ProductInfo(kAllOnes, Guid("6f9619ff-8b86-d011-b42d-00c04fc964ff"), kAwkward, kNotUtf8)),
      Version("version-default.xml", compat::SVersion(), "Version"),
      Version("version-extremes.xml", compat::SVersion(65535, 65535, 65535, 65535), "AgentVersion"),
      Owner("ownership-default.xml", SZelOwnershipInfo()),
      Owner("ownership-extremes.xml", Ownership(kAllOnes, kAwkward, kMaxCode, kNotUtf8)),
      Owner("ownership-named.xml",
            Ownership(guid::guid_t(), "backup-01", EOwnershipType::ServiceProvider,
                      std::string("Managed"))),
  };
}

// The path leads into the source tree, not the build directory, so an updating run changes the
// files that are under version control.
std::string GoldenPath(const std::string& file) {
  return std::string(ZELCI_SOURCE_DIR) + "/tests/golden/" + file;
}

// An exception's message followed by those of the causes nested in it.
std::string Messages(const std::exception& e) {
  const std::vector<std::string> chain = test_support::MessageChain(e);
  // The first message is e's own, so the loop starts at 1. Two messages "a" and "b" give "a <- b",
  // the cause standing to the right.
  std::string text = chain.front();
  for (std::size_t i = 1; i < chain.size(); ++i) text += " <- " + chain[i];
  return text;
}

bool Updating() {
  const char* update = std::getenv("ZELCI_GOLDEN_UPDATE");
  // The null test must come first, since a std::string cannot be made from a null pointer. Only
  // the exact value 1 switches updating on; "true" or "0" leaves the files alone.
  return update != nullptr && std::string(update) == "1";
}

}  // namespace

TEST(Golden, WritersGiveTheCommittedBytes) {
  for (const Golden& golden : Documents()) {
    SCOPED_TRACE(golden.file);
    const std::string written = golden.write();
    if (Updating()) {
      // Binary mode keeps line ends as written on platforms that would translate them. The stream
      // is a temporary, so the file is closed at the end of this statement, before the next test
      // reads it.
      std::ofstream(GoldenPath(golden.file), std::ios::binary) << written;
      // An updating run compares nothing in this test, so its passing says nothing about the
      // bytes; the diff has to be looked at.
      continue;
    }
    EXPECT_EQ(test_support::ReadFile(GoldenPath(golden.file)), written);
  }
}

// Reads the files, not freshly written text, so documents already committed must stay readable.
// Tests run in the order they are defined unless shuffled, so in an updating run this one reads
// the new files.
TEST(Golden, CommittedDocumentsReadBackToTheirRecords) {
  for (const Golden& golden : Documents()) {
    SCOPED_TRACE(golden.file);
    // Caught per document, so one that cannot be read is reported with its causes and the rest are
    // still checked.
    try {
      golden.readBack(test_support::ReadFile(GoldenPath(golden.file)));
    } catch (const std::exception& e) {
      ADD_FAILURE() << "reading failed: " << Messages(e);
    }
  }
}
