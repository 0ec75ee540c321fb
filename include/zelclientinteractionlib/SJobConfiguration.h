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

// A backup job and its ordered filters, owned by value: copying the record copies every text
// and every filter. Nothing is validated; any GUID, text or code is carried as it is.
// Conversions keep no state, so different records may be converted on any number of threads
// at once, and one record may be written from several threads while nobody changes it.
//
// The document: <JobConfiguration id name optionsStr repositoryId createTime currentBackupId
// jobKeyId policyJobId policyTag isEncrypted><Filters><Filter id jobId recType objType value
// hint/>...</Filters></JobConfiguration>, attributes in that order. "isEncrypted" is derived
// from jobKeyId (true unless it is the nil GUID) and ignored when reading; extraStr does not
// travel and reads back empty. createTime travels as UTC with microseconds, so it reads back
// exactly; recType and objType are decimal texts.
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

  // Writes the job's attributes, a new "Filters" child with one "Filter" per filter (also
  // when there are none), and "isEncrypted" into node, whatever its name. Attributes that
  // node already has are replaced in place; a "Filters" it already has stays, so writing
  // twice leaves two. Errors reach the caller unchanged, and what was written stays.
  void ToXml(xmlpp::CXmlNode& node) const;
  // The "JobConfiguration" document. Errors reach the caller unchanged.
  std::string ToXmlString() const;
  // Reads a configuration from node (any name) and the "Filter" children of its first
  // "Filters" child, in document order; other elements and attributes are ignored. Every
  // attribute must be present and the "Filters" child too: a missing one fails like a
  // malformed one. Codes are numbers from -2147483648 to 4294967295, a negative one kept as
  // its 32-bit two's complement ("-1" reads as 4294967295); any other number fails as out of
  // range rather than being cut to 32 bits. Failures are raised as exc::CTraceExc
  // "Failed to parse SJobConfiguration::FromXml", cause nested.
  static SJobConfiguration FromXml(xmlpp::CXmlNode& node);
  // Reads a "JobConfiguration" document. Failures are raised as exc::CTraceExc
  // "Failed to parse SBackupJob from xml string", cause nested: for text that does not parse
  // or another root element, the XML component's exception; for a failure of the content,
  // the exception of FromXml with its own cause.
  static SJobConfiguration FromXmlString(const std::string& xml);
};

}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_SJOBCONFIGURATION_H_
