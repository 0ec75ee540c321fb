// The schemas in schemas/ describe what the writers produce: every document written for a
// table of records (defaults, full values, extreme values, texts that need escaping) validates
// with xmllint, and documents that the writers never produce (other text forms, missing or
// extra attributes and children) do not. The example documents take both sides: those in
// examples/ validate, those in examples/lenient/ read but are refused. Skipped when xmllint is
// not installed.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compat/version.h"
#include "datetime/datetime.h"
#include "exc/exc.h"
#include "guid/guid.h"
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

namespace {

using tebplatform::model::CDateTimeEx;
using tebplatform::model::structs::EOwnershipMode;
using tebplatform::model::structs::EOwnershipType;
using tebplatform::model::structs::SBackupJob;
using tebplatform::model::structs::SJobFilter;
using tebplatform::model::structs::SJobSession;
using zelclientinteractionlib::SEventConfig;
using zelclientinteractionlib::SJobConfiguration;
using zelclientinteractionlib::SSessionSerialization;
using zelclientinteractionlib::SVersionSerialization;
using zelclientinteractionlib::SZelOwnershipInfo;
using zelclientinteractionlib::SZelProductInfo;

// xmllint's exit status for a document that is well-formed but not valid.
const int kInvalid = 3;

// Ends with a slash, so that a schema's file name can be appended directly.
const std::string kSchemas = std::string(ZELCI_SOURCE_DIR) + "/schemas/";
// Scratch files go to the build tree, which leaves the source tree unchanged; WriteFile creates
// the directory when it is first needed.
const std::string kWork = std::string(ZELCI_BINARY_DIR) + "/schema_test/";

// Texts the writers must carry: markup characters, both quotes, a CDATA end, tab, CR and LF,
// blanks at both ends, and non-ASCII UTF-8 (two-, three- and four-byte sequences).
const char* const kTricky[] = {
    "",
    "R&D \"<drafts>\" 'q' ]]> &amp;",
    "line one\r\nline two\ttab\rcr\n",
    "  blanks at both ends  ",
    "gr\xc3\xbc\xc3\x9f \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x92\xbe",
    "<?xml version=\"1.0\"?>\n<ProgressDetails a=\"1\">\n\t<Object/>\n</ProgressDetails>\n",
};

// The static keeps the answer, so the lookup runs once per process although SetUp asks before each
// test.
bool HaveXmllint() {
  static const bool have = test_support::RunCommand("command -v xmllint").status == 0;
  return have;
}

// Returns the full path of the file written; the caller has to remove it. The path contains a
// slash, and Validate and RemoveWrapper rely on that to tell a generated schema from one in
// schemas/.
std::string WriteFile(const std::string& name, const std::string& text) {
  // The result is ignored because the directory already exists on all calls but the first.
  mkdir(kWork.c_str(), 0777);
  // The process id keeps test processes that run at the same time from overwriting each other's
  // files.
  const std::string path = kWork + std::to_string(getpid()) + "-" + name;
  std::ofstream out(path.c_str(), std::ios::binary);
  out << text;
  // The stream is flushed and closed by its destructor on return, before the caller hands the path
  // to xmllint.
  return path;
}

// Validates xml against the schema file (a name in schemas/, or a full path).
test_support::CommandResult Validate(const std::string& schema, const std::string& xml) {
  // Numbers the documents within this process; together with the process id in WriteFile this
  // gives each call its own file.
  static int counter = 0;
  const std::string path = WriteFile("doc" + std::to_string(++counter) + ".xml", xml);
  // A slash decides the case: "Version.xsd" is looked up in schemas/, while a path returned by
  // WriteFile is used as it is.
  const std::string schemaPath = schema.find('/') == std::string::npos ? kSchemas + schema : schema;
  test_support::CommandResult r =
      test_support::RunCommand("xmllint --noout --schema '" + schemaPath + "' '" + path + "'");
  // The result already holds the status and the messages, so the document can go at once; failing
  // tests print its text themselves.
  std::remove(path.c_str());
  return r;
}

// Takes the forms used below: lower or upper case, with or without braces. The tables mix them to
// show that the written form does not depend on the form read.
guid::guid_t Guid(const char* text) { return guid::guid_t::FromStr(text); }

// Takes microseconds since the Unix epoch: 1773455405250000 is 2026-03-14T02:30:05.250000Z, the
// text that the mutations below search for.
CDateTimeEx Time(std::int64_t micros) {
  return CDateTimeEx::fromUtcTime(datetime::CDateTime::FromUnixMicroseconds(micros));
}

// The first and the last date-time the component can write, and one in between.
CDateTimeEx Earliest() {
  return CDateTimeEx::fromUtcTime(datetime::CDateTime::FromParts(1, 1, 1, 0, 0, 0, 0));
}
// The last argument is in microseconds, so 999999 fills all six fraction digits.
CDateTimeEx Latest() {
  return CDateTimeEx::fromUtcTime(datetime::CDateTime::FromParts(9999, 12, 31, 23, 59, 59, 999999));
}

// One written document to validate. The label only names it in failure output; the schema is a
// file name in schemas/ or the full path of a generated one, as Validate accepts.
struct Document {
  std::string label;
  std::string schema;
  std::string xml;
};

std::vector<Document> EventConfigs() {
  std::vector<Document> docs;
  docs.push_back({"default", "EventConfig.xsd", SEventConfig().ToXmlString()});
  for (const char* text : kTricky) {
    SEventConfig config(text);
    // The path constructor leaves the flag true, as the sample document further down shows, so it
    // is cleared here to have the other value written.
    config.isSupported = false;
    docs.push_back({std::string("path ") + text, "EventConfig.xsd", config.ToXmlString()});
  }
  return docs;
}

// Besides the default job without filters, gives one document per tricky text. The row number
// rotates times, codes and filter counts, so that a few documents cover many combinations.
std::vector<Document> JobConfigurations() {
  std::vector<Document> docs;
  docs.push_back({"default, no filters", "JobConfiguration.xsd",
                  SJobConfiguration(SBackupJob(), std::vector<SJobFilter>()).ToXmlString()});
  SBackupJob job;
  job.id = Guid("8c3f1e27-5d9a-4b60-a1f4-2e7b9c0d4a18");
  job.repositoryId = Guid("41D7A9E3-0C2B-4F85-9E16-B3A8C5F27D90");
  job.currentBackupId = Guid("{e5b02c8f-7a41-4d93-8f6e-19c4d0a7b352}");
  job.jobKeyId = Guid("ffffffff-ffff-ffff-ffff-ffffffffffff");
  job.policyJobId = Guid("9a0e5c73-16f2-4bd8-a947-d8b3e21f6c05");
  const CDateTimeEx times[] = {Earliest(), Latest(), Time(1773455405250000)};
  // Edges of the decimal form: zero, one digit, the step from one digit to two, and the largest
  // 32-bit value.
  const std::uint32_t codes[] = {0, 1, 9, 10, 4294967295u};
  std::size_t row = 0;
  for (const char* text : kTricky) {
    job.name = text;
    job.optionsStr = text;
    job.policyTag = text;
    job.createTime = times[row % 3];
    // The number of filters runs 1, 2, 3, 1, 2, 3 over the six rows.
    std::vector<SJobFilter> filters(row % 3 + 1);
    for (std::size_t i = 0; i < filters.size(); ++i) {
      filters[i].id = guid::guid_t::Generate();
      filters[i].jobId = job.id;
      // The offset of 2 in the next line keeps the two codes of a filter different. In row 5 the
      // filter with i = 2 gets codes[7 % 5] = 9 as recType and codes[9 % 5] = 4294967295 as
      // objType.
      filters[i].recType = codes[(row + i) % 5];
      filters[i].objType = codes[(row + i + 2) % 5];
      filters[i].value = text;
      // The 6 is the number of entries in kTricky. It has to follow that table: too small leaves
      // texts out of the rotation, too large reads past the end.
      filters[i].hint = kTricky[(row + i) % 6];
    }
    docs.push_back({std::string("texts ") + text, "JobConfiguration.xsd",
                    SJobConfiguration(job, filters).ToXmlString()});
    ++row;
  }
  return docs;
}

// One session object is changed from row to row: every text field takes the row's text, while the
// numbers move through different lengths.
std::vector<Document> Sessions() {
  std::vector<Document> docs;
  docs.push_back(
      {"default", "SessionInfo.xsd", SSessionSerialization(SJobSession()).ToXmlString()});
  SJobSession session;
  session.id = guid::guid_t::Generate();
  session.jobId = Guid("8c3f1e27-5d9a-4b60-a1f4-2e7b9c0d4a18");
  session.pointId = Guid("ffffffff-ffff-ffff-ffff-ffffffffffff");
  session.retriedSessionId = Guid("{AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE}");
  session.type = 4294967295u;
  session.state = 4;
  session.startTime = Earliest();
  session.endTime = Latest();
  // One microsecond after the epoch, so the fraction needs its leading zeros: .000001.
  session.stateChanged = Time(1);
  session.progress = 18446744073709551615u;
  session.usn = 10;
  for (const char* text : kTricky) {
    session.jobName = text;
    session.logText = text;
    session.logsDirPath = text;
    session.progressDetailsRaw = text;
    session.detailsRaw = text;
    session.policyTag = text;
    docs.push_back({std::string("texts ") + text, "SessionInfo.xsd",
                    SSessionSerialization(session).ToXmlString()});
    // Drops one decimal digit per row: 4294967295, 429496729, 42949672 and so on. Zero is not
    // reached with six texts; the test for it restarts the sequence if the table grows.
    session.type = session.type == 0 ? 4294967295u : session.type / 10;
    // Starts at the largest 64-bit value, so the second document holds 2635249153387078802.
    session.progress /= 7;
    // Grows from 10 in the first document to 10000000000000000 in the sixth, well beyond 32 bits.
    session.usn *= 1000;
  }
  return docs;
}

std::vector<Document> ProductInfos() {
  std::vector<Document> docs;
  docs.push_back({"default", "ZelProductInfo.xsd", SZelProductInfo().ToXmlString()});
  SZelProductInfo info;
  // Given in upper case with braces although the schema takes only lower case without them, so the
  // writer has to convert it.
  info.InstanceGuid = Guid("{6F1C2A9E-4B7D-4E21-9A35-0C8D7E5F1B42}");
  info.ProductId = guid::guid_t::Generate();
  for (const char* text : kTricky) {
    info.ProductName = text;
    info.ProductVersion = text;
    docs.push_back({std::string("texts ") + text, "ZelProductInfo.xsd", info.ToXmlString()});
  }
  return docs;
}

std::vector<Document> Ownerships() {
  std::vector<Document> docs;
  docs.push_back({"default", "OwnershipInfo.xsd", SZelOwnershipInfo().ToXmlString()});
  // The four named kinds come first, then codes without a name, up to the largest 32-bit value.
  // The loop below depends on the named ones filling rows 0 to 3.
  const std::uint32_t types[] = {EOwnershipType::None,
                                 EOwnershipType::BackupServer,
                                 EOwnershipType::ServiceProvider,
                                 EOwnershipType::Standalone,
                                 4,
                                 10,
                                 4294967295u};
  const std::string modes[] = {EOwnershipMode::NotSet, EOwnershipMode::Exclusive,
                               EOwnershipMode::Shared, EOwnershipMode::Managed};
  SZelOwnershipInfo owner;
  owner.Id = Guid("3b9e7c52-81d4-4a6f-b0e2-9f4c16a8d735");
  std::size_t row = 0;
  for (std::uint32_t type : types) {
    owner.Type = static_cast<EOwnershipType::type>(type);
    // There are seven types for six texts, so row 6 takes the first text again.
    owner.Name = kTricky[row % 6];
    // Rows 0 to 3 use the named modes, the later ones free text: row 4 takes kTricky[4], row 5
    // kTricky[5] and row 6 kTricky[0]. The schema therefore has to accept any text as a mode.
    owner.Mode = row < 4 ? modes[row] : kTricky[row % 6];
    docs.push_back({"type " + std::to_string(type), "OwnershipInfo.xsd", owner.ToXmlString()});
    ++row;
  }
  return docs;
}

// Version documents under "Version" go to Version.xsd; under another root, to a schema that
// includes it and declares that root, as the schema's own comment shows.
std::string VersionSchema(const std::string& root) {
  if (root == "Version") return "Version.xsd";
  // The wrapper lies in the scratch directory, so it includes Version.xsd by full path. Its file
  // name depends on the root and the process only: a second call for the same root rewrites the
  // same file. The caller removes it after the last validation.
  return WriteFile(root + ".xsd",
                   "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                   "  <xs:include schemaLocation=\"" +
                       kSchemas +
                       "Version.xsd\"/>\n"
                       "  <xs:element name=\"" +
                       root +
                       "\" type=\"VersionDocument\"/>\n"
                       "</xs:schema>\n");
}

std::vector<Document> Versions() {
  std::vector<Document> docs;
  // Covers the default version, an ordinary one, the 16-bit maximum in every part, and values on
  // both sides of a change in digit count.
  const compat::SVersion versions[] = {compat::SVersion(), compat::SVersion(4, 2, 17, 1187),
                                       compat::SVersion(65535, 65535, 65535, 65535),
                                       compat::SVersion(9, 10, 99, 100)};
  // Written once and shared by all "AgentVersion" documents, so it must stay in place until the
  // last of them is validated.
  const std::string wrapper = VersionSchema("AgentVersion");
  for (const compat::SVersion& v : versions) {
    docs.push_back(
        {"Version " + v.ToStr(), "Version.xsd", SVersionSerialization::ToXmlString(v, "Version")});
    docs.push_back({"AgentVersion " + v.ToStr(), wrapper,
                    SVersionSerialization::ToXmlString(v, "AgentVersion")});
  }
  return docs;
}

// Validates tables of documents for the tests below, each of which needs xmllint.
class SchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test's body from running, so no test has to check for xmllint
    // itself.
    if (!HaveXmllint()) GTEST_SKIP() << "xmllint not found (Debian package libxml2-utils)";
  }

  static void ExpectValid(const std::vector<Document>& docs) {
    for (const Document& doc : docs) {
      SCOPED_TRACE(doc.label);
      const test_support::CommandResult r = Validate(doc.schema, doc.xml);
      // Non-fatal, so one run lists all documents that the schema refuses, each with xmllint's
      // messages and its text.
      EXPECT_EQ(0, r.status) << r.out << "\n" << doc.xml;
    }
  }
};

TEST_F(SchemaTest, EventConfigDocumentsValidate) { ExpectValid(EventConfigs()); }
TEST_F(SchemaTest, JobConfigurationDocumentsValidate) { ExpectValid(JobConfigurations()); }
TEST_F(SchemaTest, SessionDocumentsValidate) { ExpectValid(Sessions()); }
TEST_F(SchemaTest, ProductInfoDocumentsValidate) { ExpectValid(ProductInfos()); }
TEST_F(SchemaTest, OwnershipDocumentsValidate) { ExpectValid(Ownerships()); }
TEST_F(SchemaTest, VersionDocumentsValidate) {
  // The loop in Versions pushes the "AgentVersion" document last, so back().schema is the path of
  // the generated wrapper and not the plain name "Version.xsd". The removal below depends on that
  // order.
  const std::vector<Document> docs = Versions();
  ExpectValid(docs);
  std::remove(docs.back().schema.c_str());  // the schema for "AgentVersion"
}

// A written document with one piece replaced by something the writer never produces; xmllint
// must find it invalid, for the reason given.
struct Mutation {
  // Chooses both the sample document and the schema it is checked against.
  const char* schema;
  // Must occur in the sample exactly as written there; only its first occurrence is replaced.
  const char* from;
  // An empty text deletes the piece. For an attribute, the searched piece then includes the blank
  // in front of it.
  const char* to;
  const char* reason;  // a piece of xmllint's message
};

// Gives the valid document that the mutations start from. They quote its output literally, so a
// value changed here has to be changed in their table as well.
std::string Sample(const std::string& schema) {
  if (schema == "EventConfig.xsd") {
    return SEventConfig("/var/opt/agent").ToXmlString();
  }
  if (schema == "JobConfiguration.xsd") {
    SBackupJob job;
    job.id = Guid("8c3f1e27-5d9a-4b60-a1f4-2e7b9c0d4a18");
    job.name = "Nightly";
    job.createTime = Time(1773455405250000);
    SJobFilter filter;
    filter.recType = 7;
    filter.objType = 2;
    filter.value = "/export/home";
    // Exactly one filter, so the searched recType and objType occur once and the Filters element
    // has separate start and end tags to insert at.
    return SJobConfiguration(job, std::vector<SJobFilter>(1, filter)).ToXmlString();
  }
  if (schema == "SessionInfo.xsd") {
    SJobSession session;
    session.type = 3;
    session.progress = 55;
    session.usn = 4;
    session.startTime = Time(1773455405250000);
    // Fields left at their defaults count too: one mutation searches for the empty policyTag.
    return SSessionSerialization(session).ToXmlString();
  }
  if (schema == "ZelProductInfo.xsd") {
    SZelProductInfo info;
    info.ProductId = Guid("d2a4f8c1-3e6b-4f09-8c7a-51b9e0d3a6f7");
    info.ProductName = "Agent";
    info.ProductVersion = "4.2";
    return info.ToXmlString();
  }
  if (schema == "OwnershipInfo.xsd") {
    SZelOwnershipInfo owner;
    owner.Id = Guid("3b9e7c52-81d4-4a6f-b0e2-9f4c16a8d735");
    owner.Type = EOwnershipType::BackupServer;
    // Mode keeps its default, which is written as "NotSet" and removed by a mutation.
    return owner.ToXmlString();
  }
  // Any schema name not handled above gets the version document.
  return SVersionSerialization::ToXmlString(compat::SVersion(4, 2, 17, 1187), "Version");
}

TEST_F(SchemaTest, DocumentsTheWritersNeverProduceAreInvalid) {
  // Each row makes one change. Limits are passed by exactly one: 4294967296 is 2^32,
  // 18446744073709551616 is 2^64, and 65536 is one more than a version part can hold.
  const Mutation mutations[] = {
      // Booleans: the reader also takes 1 and 0, the writer writes only true and false.
      {"EventConfig.xsd", "isSupported=\"true\"", "isSupported=\"1\"", "isSupported"},
      {"EventConfig.xsd", " path=\"/var/opt/agent\"", "", "'path' is required"},
      {"EventConfig.xsd", "/></EventConfig>",
       "/><V1 isSupported=\"true\" path=\"\"/></EventConfig>", "V1"},
      {"EventConfig.xsd", "<V1 ", "<V1 extra=\"x\" ", "extra"},
      // GUIDs in the GUID setter's form only: lower case, no braces.
      {"JobConfiguration.xsd", "id=\"8c3f1e27-5d9a-4b60-a1f4-2e7b9c0d4a18\"",
       "id=\"8C3F1E27-5D9A-4B60-A1F4-2E7B9C0D4A18\"", "'id'"},
      {"JobConfiguration.xsd", "id=\"8c3f1e27-5d9a-4b60-a1f4-2e7b9c0d4a18\"",
       "id=\"{8c3f1e27-5d9a-4b60-a1f4-2e7b9c0d4a18}\"", "'id'"},
      // Date-times with all six fraction digits and the Z.
      {"JobConfiguration.xsd", "createTime=\"2026-03-14T02:30:05.250000Z\"",
       "createTime=\"2026-03-14T02:30:05.25Z\"", "createTime"},
      {"JobConfiguration.xsd", "createTime=\"2026-03-14T02:30:05.250000Z\"",
       "createTime=\"2026-03-14T02:30:05.250000+00:00\"", "createTime"},
      {"JobConfiguration.xsd", "createTime=\"2026-03-14T02:30:05.250000Z\"",
       "createTime=\"0000-03-14T02:30:05.250000Z\"", "createTime"},
      // Codes as plain unsigned 32-bit decimal.
      {"JobConfiguration.xsd", "recType=\"7\"", "recType=\"-1\"", "recType"},
      {"JobConfiguration.xsd", "recType=\"7\"", "recType=\"4294967296\"", "recType"},
      {"JobConfiguration.xsd", "recType=\"7\"", "recType=\"07\"", "recType"},
      {"JobConfiguration.xsd", "objType=\"2\"", "objType=\" 2\"", "objType"},
      {"JobConfiguration.xsd", "isEncrypted=\"false\"", "isEncrypted=\"no\"", "isEncrypted"},
      {"JobConfiguration.xsd", " isEncrypted=\"false\"", "", "'isEncrypted' is required"},
      {"JobConfiguration.xsd", "<Filters>", "<Filters><Note/>", "Note"},
      {"JobConfiguration.xsd", "</Filters>", "</Filters><Filters/>", "Filters"},
      // 64-bit numbers within range, plain decimal.
      {"SessionInfo.xsd", "progress=\"55\"", "progress=\"18446744073709551616\"", "progress"},
      {"SessionInfo.xsd", "progress=\"55\"", "progress=\"+55\"", "progress"},
      {"SessionInfo.xsd", "usn=\"4\"", "usn=\"4 \"", "usn"},
      {"SessionInfo.xsd", "type=\"3\"", "type=\"Validation\"", "type"},
      {"SessionInfo.xsd", "startTime=\"2026-03-14T02:30:05.250000Z\"",
       "startTime=\"2026-13-14T02:30:05.250000Z\"", "startTime"},
      {"SessionInfo.xsd", " policyTag=\"\"", "", "'policyTag' is required"},
      {"SessionInfo.xsd", "\"/>", "\"><Child/></SessionInfo>", "content type is empty"},
      {"ZelProductInfo.xsd", "ProductId=\"d2a4f8c1-3e6b-4f09-8c7a-51b9e0d3a6f7\"",
       "ProductId=\"{D2A4F8C1-3E6B-4F09-8C7A-51B9E0D3A6F7}\"", "ProductId"},
      {"ZelProductInfo.xsd", " Version=\"4.2\"", "", "'Version' is required"},
      // The ownership "Id" is the GUID's own form, upper case in braces.
      {"OwnershipInfo.xsd", "Id=\"{3B9E7C52-81D4-4A6F-B0E2-9F4C16A8D735}\"",
       "Id=\"3b9e7c52-81d4-4a6f-b0e2-9f4c16a8d735\"", "'Id'"},
      {"OwnershipInfo.xsd", "Type=\"BackupServer\"", "Type=\"backupserver\"", "'Type'"},
      // A named kind is written by its name, never by its code.
      {"OwnershipInfo.xsd", "Type=\"BackupServer\"", "Type=\"1\"", "'Type'"},
      {"OwnershipInfo.xsd", "Type=\"BackupServer\"", "Type=\"4294967296\"", "'Type'"},
      {"OwnershipInfo.xsd", " Mode=\"NotSet\"", "", "'Mode' is required"},
      {"Version.xsd", "VersionStr=\"4.2.17.1187\"", "VersionStr=\"4.2.17\"", "VersionStr"},
      {"Version.xsd", "VersionStr=\"4.2.17.1187\"", "VersionStr=\"4.2.17.65536\"", "VersionStr"},
      {"Version.xsd", "Build=\"1187\"", "Build=\"01187\"", "Build"},
      {"Version.xsd", "Build=\"1187\"", "Build=\"65536\"", "Build"},
      {"Version.xsd", "<Version Major",
       "<Version Major=\"4\" Minor=\"2\" Revision=\"17\" Build=\"1187\"/><Version Major",
       "Version"},
      {"Version.xsd", "<Version Major=\"4\" Minor=\"2\" Revision=\"17\" Build=\"1187\"/>", "",
       "Missing child element"},
  };
  for (const Mutation& m : mutations) {
    SCOPED_TRACE(std::string(m.schema) + ": " + m.from + " -> " + m.to);
    std::string xml = Sample(m.schema);
    // The unchanged document is valid, so the change alone makes it invalid.
    const test_support::CommandResult valid = Validate(m.schema, xml);
    // Fatal because a sample that is already invalid would make the check of the changed document
    // meaningless.
    ASSERT_EQ(0, valid.status) << valid.out << "\n" << xml;
    const std::size_t at = xml.find(m.from);
    // Without this a piece no longer found would pass npos to replace, which throws
    // std::out_of_range instead of naming the document.
    ASSERT_NE(std::string::npos, at) << xml;
    xml.replace(at, std::string(m.from).size(), m.to);
    const test_support::CommandResult r = Validate(m.schema, xml);
    // Asks for this status and not just any non-zero one, so a document that is no longer
    // well-formed or a schema that fails to load does not count as a refusal.
    EXPECT_EQ(kInvalid, r.status) << r.out << "\n" << xml;
    // The status alone would accept a document refused for an unrelated fault; the message ties
    // the refusal to the change.
    EXPECT_NE(std::string::npos, r.out.find(m.reason)) << r.out;
  }
}

// ---- The example documents -----------------------------------------------------------------
//
// examples/*.xml (bad-*.xml aside) are in the forms the writers produce and validate;
// examples/lenient/*.xml are in forms the readers accept beyond the schemas: each reads through
// its record's reader, the schema refuses it for the form it shows, and the record written
// again validates.

const std::string kExamples = std::string(ZELCI_SOURCE_DIR) + "/examples/";

// A file that cannot be opened is recorded as a failure with its path and read as an empty text,
// so the caller goes on.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  // The stream-buffer iterators copy every byte, including blanks and line ends that formatted
  // input would skip.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The .xml files of a directory, sorted; bad-*.xml left out.
std::vector<std::string> Examples(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  EXPECT_NE(nullptr, d) << dir;
  // The fatal assertions return without a value and cannot be used in a function that returns a
  // vector, hence the explicit return after the non-fatal check.
  if (d == nullptr) return names;
  while (const dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    // The length check keeps the subtraction from wrapping and leaves out a file named just
    // ".xml". With these tests "a.xml" is taken, while "bad-a.xml" and the directory "lenient" are
    // not.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0 &&
        name.compare(0, 4, "bad-") != 0) {
      names.push_back(name);
    }
  }
  closedir(d);
  // readdir gives no particular order; the lenient test compares this list with its own sorted
  // rows.
  std::sort(names.begin(), names.end());
  return names;
}

// A document's schema by its root element; a root of no other record is a version document's.
std::string SchemaFor(const std::string& xml) {
  const std::vector<test_support::Tag> tags = test_support::StartTags(xml);
  const std::string root = tags.empty() ? std::string() : tags[0].name;
  const char* const records[] = {"EventConfig", "JobConfiguration", "SessionInfo", "ZelProductInfo",
                                 "OwnershipInfo"};
  for (const char* record : records) {
    // For these records the schema file is named after the root element, so "SessionInfo" gives
    // "SessionInfo.xsd".
    if (root == record) return root + ".xsd";
  }
  // For a root other than "Version" this writes a wrapper file, so every caller has to pass the
  // result to RemoveWrapper when done.
  return VersionSchema(root);
}

// Reads a document through its record's reader (chosen by its schema) and writes the record
// again, under the same root.
std::string ReadAndWrite(const std::string& schema, const std::string& xml) {
  if (schema == "EventConfig.xsd") return SEventConfig::FromXmlString(xml).ToXmlString();
  if (schema == "JobConfiguration.xsd") return SJobConfiguration::FromXmlString(xml).ToXmlString();
  if (schema == "SessionInfo.xsd") {
    return SSessionSerialization(SSessionSerialization::FromXmlString(xml)).ToXmlString();
  }
  if (schema == "ZelProductInfo.xsd") return SZelProductInfo::FromXmlString(xml).ToXmlString();
  if (schema == "OwnershipInfo.xsd") return SZelOwnershipInfo::FromXmlString(xml).ToXmlString();
  // Version documents have no fixed root: both reading and writing need its name, so it is taken
  // from the document, for example "AgentVersion".
  const std::string root = test_support::StartTags(xml)[0].name;
  return SVersionSerialization::ToXmlString(SVersionSerialization::FromXmlString(xml, root), root);
}

// Only generated schemas have a slash in their name, so this can be called for every schema:
// "Version.xsd" is left alone and a wrapper's path is deleted.
void RemoveWrapper(const std::string& schema) {
  if (schema.find('/') != std::string::npos) std::remove(schema.c_str());
}

TEST_F(SchemaTest, ExamplesValidate) {
  const std::vector<std::string> names = Examples(kExamples);
  // An empty directory would otherwise let the test pass without having checked a document.
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string xml = ReadFile(kExamples + name);
    const std::string schema = SchemaFor(xml);
    const test_support::CommandResult r = Validate(schema, xml);
    EXPECT_EQ(0, r.status) << r.out;
    RemoveWrapper(schema);
  }
}

// Per lenient example, what xmllint refuses in it, one piece of its message per error: the
// forms the writers never produce, and nothing else.
struct LenientExample {
  const char* file;
  std::vector<std::string> refused;
};

// Builds xmllint's message for a value that misses its pattern: Pattern("Filter", "recType", "-1")
// gives "Element 'Filter', attribute 'recType': [facet 'pattern'] The value '-1' is not accepted".
std::string Pattern(const char* element, const char* attribute, const char* value) {
  return std::string("Element '") + element + "', attribute '" + attribute +
         "': [facet 'pattern'] The value '" + value + "' is not accepted";
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++n;
  }
  return n;
}

// Runs each example through three steps: the schema refuses it for the listed reasons, the
// record's reader accepts it, and the record written again validates against the same schema.
TEST_F(SchemaTest, LenientExamplesReadAndAreRefused) {
  const LenientExample examples[] = {
      {"event-config-numeric-flag.xml",
       {"Element 'V1', attribute 'isSupported': [facet 'enumeration'] The value '0' is not an "
        "element of the set {'true', 'false'}."}},
      {"event-config-unsupported.xml", {"Element 'V1': This element is not expected."}},
      {"job-configuration-foreign.xml",
       {Pattern("JobConfiguration", "policyJobId", "{9A0E5C73-16F2-4BD8-A947-D8B3E21F6C05}"),
        Pattern("JobConfiguration", "repositoryId", "41D7A9E3-0C2B-4F85-9E16-B3A8C5F27D90"),
        "Element 'JobConfiguration', attribute 'schedule': The attribute 'schedule' is not "
        "allowed.",
        "Element 'Description': This element is not expected. Expected is ( Filters )."}},
      {"job-configuration-short-forms.xml",
       {Pattern("JobConfiguration", "id", "8C3F1E27-5D9A-4B60-A1F4-2E7B9C0D4A18"),
        Pattern("JobConfiguration", "repositoryId", "41D7A9E3-0C2B-4F85-9E16-B3A8C5F27D90"),
        Pattern("JobConfiguration", "createTime", "2026-03-14T02:30:05Z"),
        "Element 'JobConfiguration': The attribute 'isEncrypted' is required but missing.",
        Pattern("Filter", "id", "C1A2E3F4-0B5D-4C6E-8F70-A1B2C3D4E5F6"),
        Pattern("Filter", "jobId", "8C3F1E27-5D9A-4B60-A1F4-2E7B9C0D4A18"),
        Pattern("Filter", "recType", "-1"), Pattern("Filter", "objType", "007")}},
      {"ownership-custom-mode.xml",
       {Pattern("OwnershipInfo", "Id", "3b9e7c52-81d4-4a6f-b0e2-9f4c16a8d735")}},
      {"product-info-handwritten.xml",
       {Pattern("ZelProductInfo", "ProductId", "{D2A4F8C1-3E6B-4F09-8C7A-51B9E0D3A6F7}"),
        Pattern("ZelProductInfo", "InstanceGuid", "{6F1C2A9E-4B7D-4E21-9A35-0C8D7E5F1B42}"),
        "Element 'ZelProductInfo', attribute 'Channel': The attribute 'Channel' is not allowed.",
        "Element 'ZelProductInfo': Character content is not allowed, because the content type "
        "is empty.",
        "Element 'ZelProductInfo': Element content is not allowed, because the content type is "
        "empty."}},
      {"session-stateChanged-ignored.xml",
       {Pattern("SessionInfo", "stateChanged", "whenever"),
        Pattern("SessionInfo", "jobId", "{2C7A9F14-0B3E-4D61-8E25-F9A0C4B7D183}"),
        Pattern("SessionInfo", "id", "{61E0B8D2-7F45-4A3C-9B16-D0E2F4A8C357}")}},
      {"version-agent-versionstr-only.xml",
       {"Element 'AgentVersion': Missing child element(s). Expected is ( Version )."}},
  };
  const std::string dir = kExamples + "lenient/";
  std::vector<std::string> rows;
  for (const LenientExample& example : examples) {
    SCOPED_TRACE(example.file);
    // Recorded before any check, so an example that fails to read is still known to have a row.
    rows.push_back(example.file);
    const std::string xml = ReadFile(dir + example.file);
    const std::string schema = SchemaFor(xml);
    const test_support::CommandResult refused = Validate(schema, xml);
    EXPECT_EQ(kInvalid, refused.status) << refused.out;
    for (const std::string& piece : example.refused) {
      EXPECT_NE(std::string::npos, refused.out.find(piece)) << piece << "\n" << refused.out;
    }
    // Finding every piece does not exclude further errors, so the number of errors must match as
    // well: three pieces for the session example mean exactly three refusals.
    EXPECT_EQ(example.refused.size(), Count(refused.out, "Schemas validity error")) << refused.out;
    std::string written;
    // A failure to read is reported for this example with its chain of causes, and the loop goes
    // on with the next one.
    try {
      written = ReadAndWrite(schema, xml);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "does not read: " << exc::DescribeChain(e);
      // The continue skips the removal at the end of the loop, so the wrapper has to be deleted
      // here too.
      RemoveWrapper(schema);
      continue;
    }
    // Uses the schema chosen for the original text, so a generated wrapper must not be removed
    // before this point.
    const test_support::CommandResult valid = Validate(schema, written);
    EXPECT_EQ(0, valid.status) << valid.out << "\n" << written;
    RemoveWrapper(schema);
  }
  // Sorted to match the order that Examples returns, which leaves the order of the table free. The
  // comparison works both ways: a file without a row fails, and so does a row without a file.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(Examples(dir), rows) << "every file in examples/lenient/ has a row";
}

}  // namespace
