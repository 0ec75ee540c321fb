// A backup job's configuration with its filters, and its "JobConfiguration" document.
#ifndef ZELCLIENTINTERACTIONLIB_SJOBCONFIGURATION_H_
#define ZELCLIENTINTERACTIONLIB_SJOBCONFIGURATION_H_

#include <string>
#include <vector>

#include "tebplatform/model/structs/SBackupJob.h"
#include "tebplatform/model/structs/SJobFilter.h"
#include "xmlpp/xmlpp.h"
#include "zelclientinteractionlib/export.h"

namespace zelclientinteractionlib {

// A backup job and its ordered filters, owned by value. Conversions keep no state, so
// different records may be converted on any number of threads at once.
//
// Example:
//   SJobConfiguration config(job, filters);
//   std::string xml = config.ToXmlString();
//   SJobConfiguration back = SJobConfiguration::FromXmlString(xml);
//   // back.job equals job but for extraStr, which does not travel; back.filters == filters
struct ZELCLIENTINTERACTIONLIB_API SJobConfiguration {
  tebplatform::model::structs::SBackupJob job;
  std::vector<tebplatform::model::structs::SJobFilter> filters;  // in document order

  // Copies the job and its filters as they are.
  SJobConfiguration(const tebplatform::model::structs::SBackupJob& job,
                    const std::vector<tebplatform::model::structs::SJobFilter>& filters);

  // Writes the job's attributes, a new "Filters" child with one "Filter" per filter, and
  // "isEncrypted" (derived from jobKeyId) into node. Errors reach the caller unchanged.
  void ToXml(xmlpp::CXmlNode& node) const;
  // The "JobConfiguration" document. Errors reach the caller unchanged.
  std::string ToXmlString() const;
  // Reads a configuration from node (any name) and its first "Filters" child. Failures are
  // raised as exc::CTraceExc "Failed to parse SJobConfiguration::FromXml", cause nested.
  static SJobConfiguration FromXml(xmlpp::CXmlNode& node);
  // Reads a "JobConfiguration" document. Failures are raised as exc::CTraceExc
  // "Failed to parse SBackupJob from xml string", cause nested.
  static SJobConfiguration FromXmlString(const std::string& xml);
};

}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_SJOBCONFIGURATION_H_
