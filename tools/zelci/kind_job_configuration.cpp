// zelci support for job configurations.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datetime/datetime.h"
#include "guid/guid.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "tebplatform/model/structs/SBackupJob.h"
#include "tebplatform/model/structs/SJobFilter.h"
#include "zelci.h"
#include "zelclientinteractionlib/SJobConfiguration.h"

namespace {

using tebplatform::model::CDateTimeEx;
using tebplatform::model::structs::SBackupJob;
using tebplatform::model::structs::SJobFilter;
using zelclientinteractionlib::SJobConfiguration;

// Filter codes of the sample. The model defines their meaning; the document carries numbers.
const std::uint32_t kInclude = 1;
// Together with kInclude this fills recType in the sample filters; kPath and kMask fill objType,
// so equal numbers in the two pairs do not clash.
const std::uint32_t kExclude = 2;
const std::uint32_t kPath = 1;
const std::uint32_t kMask = 2;

// Takes the job's id so that each filter points back to the job it belongs to. The first argument
// is the filter's own id, in GUID text form. recType and objType are both plain 32-bit numbers, so
// the compiler will not notice if a caller swaps them.
SJobFilter MakeFilter(const char* id, const guid::guid_t& jobId, std::uint32_t recType,
                      std::uint32_t objType, const char* value, const char* hint) {
  SJobFilter filter;
  filter.id = guid::guid_t::FromStr(id);
  filter.jobId = jobId;
  filter.recType = recType;
  filter.objType = objType;
  filter.value = value;
  filter.hint = hint;
  return filter;
}

// Fills the job and its filters with fixed values, so the same sample comes out on each run. The
// ids are literals for that reason, not freshly generated ones.
std::string Sample(const zelci::Options&) {
  SBackupJob job;
  job.id = guid::guid_t::FromStr("8c3f1e27-5d9a-4b60-a1f4-2e7b9c0d4a18");
  job.name = "Nightly file server backup";
  job.optionsStr = "compression=fast;verify=true;retention.days=30";
  job.repositoryId = guid::guid_t::FromStr("41d7a9e3-0c2b-4f85-9e16-b3a8c5f27d90");
  // The last part is microseconds: 250000 is a quarter of a second, so the sample has a time that
  // is not on a whole second.
  job.createTime =
      CDateTimeEx::fromUtcTime(datetime::CDateTime::FromParts(2026, 3, 14, 2, 30, 5, 250000));
  job.currentBackupId = guid::guid_t::FromStr("e5b02c8f-7a41-4d93-8f6e-19c4d0a7b352");
  job.jobKeyId = guid::guid_t::FromStr("2f96d4b1-c83e-4a07-b5d2-6e1a9f08c4e7");
  job.policyJobId = guid::guid_t::FromStr("9a0e5c73-16f2-4bd8-a947-d8b3e21f6c05");
  job.policyTag = "gold-daily";
  // job.id must be set before this list is built, because MakeFilter copies it into each filter.
  // The second value holds an ampersand, quotes and angle brackets to exercise XML escaping, and
  // its empty hint shows how an empty text is written.
  const std::vector<SJobFilter> filters = {
      MakeFilter("c1a2e3f4-0b5d-4c6e-8f70-a1b2c3d4e5f6", job.id, kInclude, kPath, "/export/home",
                 "recursive"),
      MakeFilter("d2b3f405-1c6e-4d7f-9081-b2c3d4e5f607", job.id, kInclude, kPath,
                 "/srv/projects/R&D \"<drafts>\"", ""),
      MakeFilter("e3c40516-2d7f-4e80-a192-c3d4e5f60718", job.id, kExclude, kMask, "*.tmp",
                 "any depth"),
  };
  return SJobConfiguration(job, filters).ToXmlString();
}

// Turns the record into a flat list of fields plus one table for the filters, since a job can have
// several of them.
zelci::Report Read(const std::string& text, const zelci::Options&) {
  const SJobConfiguration config = SJobConfiguration::FromXmlString(text);
  const SBackupJob& job = config.job;
  zelci::Report report;
  report.kind = "job-configuration";
  report.Add("id", zelci::Value::Guid(job.id));
  report.Add("name", zelci::Value::Str(job.name));
  report.Add("optionsStr", zelci::Value::Str(job.optionsStr));
  report.Add("repositoryId", zelci::Value::Guid(job.repositoryId));
  // The time is handed over in UTC, matching the UTC value that Sample puts in.
  report.Add("createTime", zelci::Value::Time(job.createTime.getUtcTime()));
  report.Add("currentBackupId", zelci::Value::Guid(job.currentBackupId));
  report.Add("jobKeyId", zelci::Value::Guid(job.jobKeyId));
  report.Add("policyJobId", zelci::Value::Guid(job.policyJobId));
  report.Add("policyTag", zelci::Value::Str(job.policyTag));
  // extraStr does not travel, so a record read from a document never has one to show.

  zelci::Table table;
  table.name = "filters";
  // The order of these names must match the order of the cells pushed for each row below; nothing
  // here ties a cell to its column but its position.
  table.columns = {"id", "jobId", "recType", "objType", "value", "hint"};
  table.rows.reserve(config.filters.size());
  for (const SJobFilter& filter : config.filters) {
    table.rows.push_back({zelci::Value::Guid(filter.id), zelci::Value::Guid(filter.jobId),
                          zelci::Value::Num(filter.recType), zelci::Value::Num(filter.objType),
                          zelci::Value::Str(filter.value), zelci::Value::Str(filter.hint)});
  }
  // Added even when the job has no filters, so the report then holds a table with columns and no
  // rows.
  report.tables.push_back(std::move(table));
  return report;
}

// Reading and writing go straight through the record, so what the record does not hold is absent
// from the result.
std::string Rewrite(const std::string& text, const zelci::Options&) {
  return SJobConfiguration::FromXmlString(text).ToXmlString();
}

// Gives the reason for a note on one attribute of one element, or null when this kind has none to
// add. The text is a string literal, so the caller must not free it.
const char* Note(const std::string& element, const std::string& attribute) {
  if (element == "JobConfiguration" && attribute == "isEncrypted") {
    return "derived from jobKeyId when written and never read: this value disagrees with "
           "jobKeyId";
  }
  return nullptr;
}

// The name here and the one in report.kind above are separate literals and have to be kept equal.
const zelci::Registration registration({"job-configuration", "JobConfiguration",
                                        "job configuration with filters (JobConfiguration)",
                                        &Sample, &Read, &Rewrite, &Note});

}  // namespace
