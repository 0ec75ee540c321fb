// zelci support for job sessions.
#include <string>

#include "datetime/datetime.h"
#include "guid/guid.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "tebplatform/model/structs/SJobSession.h"
#include "zelci.h"
#include "zelclientinteractionlib/SSessionSerialization.h"

namespace {

using tebplatform::model::CDateTimeEx;
using tebplatform::model::structs::EJobSessionState;
using tebplatform::model::structs::EJobSessionType;
using tebplatform::model::structs::SJobSession;
using zelclientinteractionlib::SSessionSerialization;

// Shortens the sample's timestamps. The parts are taken as UTC, not local time, so the sample does
// not depend on the machine's time zone. The last part counts microseconds, not milliseconds.
CDateTimeEx Utc(int year, int month, int day, int hour, int minute, int second, int micros) {
  return CDateTimeEx::fromUtcTime(
      datetime::CDateTime::FromParts(year, month, day, hour, minute, second, micros));
}

// A finished retry of a failed nightly run, one file skipped.
std::string Sample(const zelci::Options&) {
  SJobSession session;
  session.id = guid::guid_t::FromStr("5b7e2d94-3a1c-4f08-b6e5-c2d9a0f41873");
  session.jobId = guid::guid_t::FromStr("8c3f1e27-5d9a-4b60-a1f4-2e7b9c0d4a18");
  session.pointId = guid::guid_t::FromStr("b04c6a1e-92d7-4e3f-8a51-7f0e3d2c19b6");
  session.jobName = "Nightly file server backup";
  // Set although it does not travel in the document, so the written sample carries no trace of it.
  session.extraValue = guid::guid_t::FromStr("0d1e2f30-4152-4637-8899-aabbccddeeff");
  session.type = EJobSessionType::Backup;
  session.startTime = Utc(2026, 3, 15, 2, 30, 0, 125000);
  // A fraction with all six digits in use, .904211 seconds, would show any rounding of the time to
  // milliseconds.
  session.endTime = Utc(2026, 3, 15, 3, 12, 47, 904211);
  session.state = EJobSessionState::Idle;
  // Falls 95789 microseconds after endTime, since 48.000000 minus 47.904211 is 0.095789 seconds.
  session.stateChanged = Utc(2026, 3, 15, 3, 12, 48, 0);
  // Holds tabs, line ends, quotes, angle brackets and an ampersand, the characters a writer has to
  // escape for the text to come back unchanged from an XML attribute.
  session.logText =
      "2026-03-15 02:30:00\tINFO\tSession started (retry 1 of 3)\n"
      "2026-03-15 02:30:02\tINFO\tSnapshot of /export/home created\n"
      "2026-03-15 02:41:17\tWARN\tFile \"/export/home/ann/.lock\" skipped: <busy> & locked\n"
      "2026-03-15 03:12:47\tINFO\tSession finished: 364680 files, 1 skipped\n";
  session.logsDirPath = "/var/opt/agent/logs/Nightly file server backup/2026-03-15";
  session.progress = 100;
  // This is itself an XML document stored as plain text, so its markup must be escaped inside the
  // outer one. Both byte counts are 100 GiB (100 * 1073741824), which fits the progress of 100 and
  // is too large for 32 bits.
  session.progressDetailsRaw =
      "<?xml version=\"1.0\"?>\n"
      "<ProgressDetails processedBytes=\"107374182400\" totalBytes=\"107374182400\">\n"
      "\t<Object path=\"/export/home\" processedFiles=\"364680\" skippedFiles=\"1\"/>\n"
      "</ProgressDetails>\n";
  session.detailsRaw = "transport=network;speed=118.4MB/s";
  session.retriedSessionId = guid::guid_t::FromStr("e91f0a3b-6c24-4d85-b7a9-15c8d3e06f42");
  session.usn = 90211;
  session.policyTag = "gold-daily";
  return SSessionSerialization(session).ToXmlString();
}

// Shows the fields in a fixed order that follows the one in Sample, leaving out the ones a
// document cannot supply.
zelci::Report Read(const std::string& text, const zelci::Options&) {
  const SJobSession session = SSessionSerialization::FromXmlString(text);
  zelci::Report report;
  report.kind = "session";
  report.Add("id", zelci::Value::Guid(session.id));
  report.Add("jobId", zelci::Value::Guid(session.jobId));
  report.Add("pointId", zelci::Value::Guid(session.pointId));
  report.Add("jobName", zelci::Value::Str(session.jobName));
  // Shown as the enumeration's number, as is state below; no name is looked up for either.
  report.Add("type", zelci::Value::Num(session.type));
  report.Add("startTime", zelci::Value::Time(session.startTime.getUtcTime()));
  report.Add("endTime", zelci::Value::Time(session.endTime.getUtcTime()));
  report.Add("state", zelci::Value::Num(session.state));
  // stateChanged is never read from a document, and extraValue does not travel: a session
  // read back holds only their defaults, so they are not shown.
  report.Add("logText", zelci::Value::Str(session.logText));
  report.Add("logsDirPath", zelci::Value::Str(session.logsDirPath));
  report.Add("progress", zelci::Value::Num(session.progress));
  report.Add("progressDetailsRaw", zelci::Value::Str(session.progressDetailsRaw));
  report.Add("detailsRaw", zelci::Value::Str(session.detailsRaw));
  report.Add("retriedSessionId", zelci::Value::Guid(session.retriedSessionId));
  report.Add("usn", zelci::Value::Num(session.usn));
  report.Add("policyTag", zelci::Value::Str(session.policyTag));
  return report;
}

// FromXmlString gives back a plain session, so it is wrapped again to reach the writer. As
// stateChanged is not read, the rewritten text carries the default there, whatever the document
// said.
std::string Rewrite(const std::string& text, const zelci::Options&) {
  return SSessionSerialization(SSessionSerialization::FromXmlString(text)).ToXmlString();
}

// Both names must match: a stateChanged attribute on some other element gets null, meaning no
// special reason.
const char* Note(const std::string& element, const std::string& attribute) {
  if (element == "SessionInfo" && attribute == "stateChanged") {
    return "written by the record and never read (a session read back holds the default)";
  }
  return nullptr;
}

// Passes Note as the last entry because this record writes an attribute that its reader ignores.
const zelci::Registration registration({"session", "SessionInfo", "job session (SessionInfo)",
                                        &Sample, &Read, &Rewrite, &Note});

}  // namespace
