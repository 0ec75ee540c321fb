// A consumer of the installed library: writes every record to its document, reads it back,
// checks that the values came back, and logs one entry through the library's logger. Exits 0
// when every check holds, 1 otherwise.
#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "compat/version.h"
#include "datetime/datetime.h"
#include "exc/exc.h"
#include "guid/guid.h"
#include "logging/logging.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "tebplatform/model/structs/EOwnership.h"
#include "tebplatform/model/structs/SBackupJob.h"
#include "tebplatform/model/structs/SJobFilter.h"
#include "tebplatform/model/structs/SJobSession.h"
#include "xmlpp/xmlpp.h"
#include "zelclientinteractionlib/SEventConfig.h"
#include "zelclientinteractionlib/SJobConfiguration.h"
#include "zelclientinteractionlib/SSessionSerialization.h"
#include "zelclientinteractionlib/VersionSerialization.h"
#include "zelclientinteractionlib/ZelClientLogging.h"
#include "zelclientinteractionlib/ZelOwnershipInfo.h"
#include "zelclientinteractionlib/ZelProductInfo.h"

namespace {

namespace zci = zelclientinteractionlib;
namespace model = tebplatform::model;
namespace structs = tebplatform::model::structs;

// Raised by Check and by the handler in main. main also compares it before and after a step to
// decide that step's result.
int failures = 0;

// Records the failure and returns instead of throwing, so the remaining checks of a step still
// run. Code after a failed check therefore cannot rely on what was checked.
void Check(bool ok, const std::string& what) {
  if (!ok) {
    ++failures;
    std::cerr << "consumer: FAILED: " << what << "\n";
  }
}

guid::guid_t Guid(const char* text) { return guid::guid_t::FromStr(text); }

model::CDateTimeEx Time(int year, int month, int day, int hour, int minute, int second,
                        int micros) {
  return model::CDateTimeEx::fromUtcTime(
      datetime::CDateTime::FromParts(year, month, day, hour, minute, second, micros));
}

// Text that XML has to escape, with a line break and non-ASCII characters.
const std::string kTricky = "R&D \"<drafts>\" 'q'\r\n\tgr\xc3\xbc\xc3\x9f";

// The line break and the tab are the demanding part of kTricky: a parser turns literal ones in an
// attribute value into spaces, so the path comes back equal only if they were written as character
// references.
void EventConfig() {
  zci::SEventConfig config(kTricky);
  config.isSupported = false;
  const zci::SEventConfig back = zci::SEventConfig::FromXmlString(config.ToXmlString());
  Check(!back.isSupported, "SEventConfig.isSupported");
  Check(back.path == kTricky, "SEventConfig.path");
}

// The job's own ids and texts all differ from each other, so two fields swapped while writing or
// reading would show up in the comparison.
void JobConfiguration() {
  structs::SBackupJob job;
  job.id = Guid("8c3f1e27-5d9a-4b60-a1f4-2e7b9c0d4a18");
  job.name = "Nightly file server backup";
  job.optionsStr = "compression=fast;verify=true";
  job.repositoryId = Guid("41d7a9e3-0c2b-4f85-9e16-b3a8c5f27d90");
  job.createTime = Time(2026, 3, 14, 2, 30, 5, 250000);
  job.currentBackupId = Guid("e5b02c8f-7a41-4d93-8f6e-19c4d0a7b352");
  job.jobKeyId = Guid("2f96d4b1-c83e-4a07-b5d2-6e1a9f08c4e7");
  job.policyJobId = Guid("9a0e5c73-16f2-4bd8-a947-d8b3e21f6c05");
  job.policyTag = "gold-daily";
  // Set to something other than empty so that the later check proves the field is left out of the
  // document; with an empty value it would hold either way.
  job.extraStr = "stays here";
  std::vector<structs::SJobFilter> filters(2);
  filters[0].id = Guid("c1a2e3f4-0b5d-4c6e-8f70-a1b2c3d4e5f6");
  filters[0].jobId = job.id;
  filters[0].recType = 1;
  // The largest unsigned 32-bit value, 2 to the power 32 minus 1. It would not survive a
  // conversion through a signed 32-bit integer.
  filters[0].objType = 4294967295u;
  filters[0].value = kTricky;
  filters[0].hint = "recursive";
  // The second filter sets only two fields, so the ids, objType and hint travel with the values
  // they have after construction.
  filters[1].recType = 2;
  filters[1].value = "*.tmp";

  const std::string xml = zci::SJobConfiguration(job, filters).ToXmlString();
  // isEncrypted is not compared as a field of the job, so the check looks at the text itself. It
  // expects true because jobKeyId was set above.
  Check(xml.find("isEncrypted=\"true\"") != std::string::npos, "SJobConfiguration isEncrypted");
  const zci::SJobConfiguration back = zci::SJobConfiguration::FromXmlString(xml);
  const structs::SBackupJob& j = back.job;
  Check(j.id == job.id && j.name == job.name && j.optionsStr == job.optionsStr &&
            j.repositoryId == job.repositoryId && j.createTime == job.createTime &&
            j.currentBackupId == job.currentBackupId && j.jobKeyId == job.jobKeyId &&
            j.policyJobId == job.policyJobId && j.policyTag == job.policyTag,
        "SJobConfiguration.job");
  Check(j.extraStr.empty(), "SJobConfiguration.job.extraStr does not travel");
  Check(back.filters.size() == filters.size(), "SJobConfiguration.filters count");
  // A wrong count is only recorded by the check above, so the loop is bounded by both sizes and
  // cannot index past the shorter vector.
  for (std::size_t i = 0; i < back.filters.size() && i < filters.size(); ++i) {
    const structs::SJobFilter& f = back.filters[i];
    const structs::SJobFilter& g = filters[i];
    Check(f.id == g.id && f.jobId == g.jobId && f.recType == g.recType && f.objType == g.objType &&
              f.value == g.value && f.hint == g.hint,
          "SJobConfiguration.filters[" + std::to_string(i) + "]");
  }
}

void Session() {
  structs::SJobSession session;
  session.id = Guid("0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0");
  session.jobId = Guid("8c3f1e27-5d9a-4b60-a1f4-2e7b9c0d4a18");
  session.pointId = Guid("11111111-2222-4333-8444-555555555555");
  session.jobName = "Nightly";
  session.type = structs::EJobSessionType::Backup;
  // One microsecond here and 999999 in endTime sit at the two ends of the fraction: a lost leading
  // zero, rounding or a cut to milliseconds would change one of them.
  session.startTime = Time(2026, 3, 14, 2, 30, 0, 1);
  session.endTime = Time(2026, 3, 14, 3, 1, 59, 999999);
  session.state = structs::EJobSessionState::Stopped;
  // Given a real time on purpose, because the check below expects the default value to come back,
  // which shows that the reader ignores this field.
  session.stateChanged = Time(2026, 3, 14, 3, 2, 0, 0);
  session.logText = kTricky;
  session.logsDirPath = "/var/opt/agent/logs/0f1e2d3c";
  // The largest unsigned 64-bit value, 2 to the power 64 minus 1, which neither a signed 64-bit
  // integer nor a double can hold exactly.
  session.progress = 18446744073709551615u;
  // Markup inside a value: it has to come back as plain text and not as an element of the session
  // document.
  session.progressDetailsRaw = "<Progress done=\"100\"/>";
  session.detailsRaw = "a=1;b=2";
  session.retriedSessionId = Guid("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
  session.usn = 42;
  session.policyTag = "gold-daily";

  // The wrapper object is needed only for writing; reading gives the plain SJobSession.
  const structs::SJobSession back =
      zci::SSessionSerialization::FromXmlString(zci::SSessionSerialization(session).ToXmlString());
  Check(back.id == session.id && back.jobId == session.jobId && back.pointId == session.pointId,
        "SSessionSerialization ids");
  Check(back.jobName == session.jobName && back.type == session.type && back.state == session.state,
        "SSessionSerialization name, type, state");
  Check(back.startTime == session.startTime && back.endTime == session.endTime,
        "SSessionSerialization times");
  Check(back.stateChanged == model::CDateTimeEx(), "SSessionSerialization.stateChanged not read");
  Check(back.logText == session.logText && back.logsDirPath == session.logsDirPath &&
            back.progressDetailsRaw == session.progressDetailsRaw &&
            back.detailsRaw == session.detailsRaw && back.policyTag == session.policyTag,
        "SSessionSerialization texts");
  Check(back.progress == session.progress && back.usn == session.usn,
        "SSessionSerialization progress, usn");
  Check(back.retriedSessionId == session.retriedSessionId,
        "SSessionSerialization.retriedSessionId");
}

// The two guids differ, so a mix-up of InstanceGuid and ProductId would be noticed.
void ProductInfo() {
  zci::SZelProductInfo info;
  info.InstanceGuid = Guid("5d6e7f80-9a0b-4c1d-8e2f-304152637485");
  info.ProductId = Guid("96a7b8c9-d0e1-4f23-a456-789abcdef012");
  info.ProductName = "Backup Agent";
  info.ProductVersion = "4.2 (build 1187)";
  const zci::SZelProductInfo back = zci::SZelProductInfo::FromXmlString(info.ToXmlString());
  Check(back.InstanceGuid == info.InstanceGuid && back.ProductId == info.ProductId &&
            back.ProductName == info.ProductName && back.ProductVersion == info.ProductVersion,
        "SZelProductInfo");
}

void Version() {
  // Four different parts reveal a wrong order, and 65535 is the largest value of 16 unsigned bits.
  const compat::SVersion version(4, 2, 17, 65535);
  // The caller chooses the root element's name, so the first read below has to be given the same
  // one.
  const std::string xml = zci::SVersionSerialization::ToXmlString(version, "AgentVersion");
  Check(zci::SVersionSerialization::FromXmlString(xml, "AgentVersion") == version,
        "SVersionSerialization under its root");
  Check(zci::SVersionSerialization::FromXmlString(xml, "") == version,
        "SVersionSerialization under any root");
}

void Ownership() {
  zci::SZelOwnershipInfo owner;
  // Has to come before the assignments below, which replace the default.
  Check(owner.Mode == structs::EOwnershipMode::NotSet, "SZelOwnershipInfo default Mode");
  owner.Id = Guid("3b9e7c52-81d4-4a6f-b0e2-9f4c16a8d735");
  owner.Name = "backup-01.example.net";
  owner.Type = structs::EOwnershipType::ServiceProvider;
  owner.Mode = structs::EOwnershipMode::Shared;
  const zci::SZelOwnershipInfo back = zci::SZelOwnershipInfo::FromXmlString(owner.ToXmlString());
  Check(back.Id == owner.Id && back.Name == owner.Name && back.Type == owner.Type &&
            back.Mode == owner.Mode,
        "SZelOwnershipInfo");
}

// The library's exception and the XML component's cause are caught by their own types here,
// in another shared object: their type information crosses the library boundary.
void ErrorsCrossTheBoundary() {
  try {
    // The element is never closed, so parsing has to fail. If it does not, the next line records
    // that, and no handler runs.
    zci::SEventConfig::FromXmlString("<EventConfig>");
    Check(false, "bad EventConfig text was read");
  } catch (const exc::CTraceExc& e) {
    // The message is compared in full, including the rejected text at its end, so a change of
    // wording in the library fails this check.
    Check(std::string(e.what()) == "Failed to parse SEventConfig from string: <EventConfig>",
          std::string("CTraceExc message: ") + e.what());
    try {
      // Throws the cause stored in the exception, or simply returns if there is none, in which
      // case the next line records a failure. A cause of another type passes the handler below and
      // leaves this function.
      std::rethrow_if_nested(e);
      Check(false, "CTraceExc without a cause");
    } catch (const xmlpp::CXmlParseException& cause) {
      Check(cause.line() == 1, "CXmlParseException line");
    }
  }
}

void Logger() {
  std::vector<std::string> seen;
  // The sink holds a reference to the local vector and turns an entry into section, level and
  // message joined by bars. A level other than info appears as E.
  logging::SetLogSink([&seen](const logging::log_entry& entry) {
    seen.push_back(entry.section + "|" + (entry.level == logging::log_level::info ? "I" : "E") +
                   "|" + entry.message);
  });
  std::unique_ptr<apigen::ILogger> log(new zci::CZelClientLogger);
  log->Info("consumer says hello");
  // Replaces the sink before seen goes out of scope; a later log entry would otherwise write to a
  // destroyed vector.
  logging::SetLogSink(logging::log_sink_t());
  // The size is tested first, so an empty vector is not indexed, and a message logged twice also
  // fails.
  Check(seen.size() == 1 && seen[0] == "tov_interaction|I|consumer says hello",
        "CZelClientLogger Info into tov_interaction");
}

}  // namespace

int main() {
  struct Step {
    const char* name;
    void (*run)();
  };
  // The steps run in this order, and the names are those printed in the results.
  const Step steps[] = {
      {"SEventConfig", &EventConfig},          {"SJobConfiguration", &JobConfiguration},
      {"SSessionSerialization", &Session},     {"SZelProductInfo", &ProductInfo},
      {"SVersionSerialization", &Version},     {"SZelOwnershipInfo", &Ownership},
      {"exceptions", &ErrorsCrossTheBoundary}, {"CZelClientLogger", &Logger}};
  for (const Step& step : steps) {
    // Remembers the count so that a step is judged by its own failures: with 2 before and 2 after,
    // it is still reported as ok.
    const int before = failures;
    try {
      step.run();
    } catch (const std::exception& e) {
      // An exception counts as one failure and ends only its own step; the loop goes on with the
      // next.
      ++failures;
      std::cerr << "consumer: FAILED: " << step.name << " threw:\n"
                << exc::DescribeChain(e) << "\n";
    }
    std::cout << step.name << ": " << (failures == before ? "ok" : "FAILED") << "\n";
  }
  std::cout << (failures == 0 ? "consumer: all records came back\n" : "consumer: failures\n");
  // Returns 1 instead of the count, because many systems keep only the low 8 bits of an exit
  // status, and 256 failures would look like success.
  return failures == 0 ? 0 : 1;
}
