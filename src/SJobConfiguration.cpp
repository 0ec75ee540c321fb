#include "zelclientinteractionlib/SJobConfiguration.h"

#include <exception>
#include <list>
#include <string>
#include <vector>

#include "detail/codes.h"
#include "detail/times.h"
#include "exc/exc.h"
#include "guid/guid.h"
#include "xmlpp/xmlpp.h"

namespace zelclientinteractionlib {

using tebplatform::model::structs::SBackupJob;
using tebplatform::model::structs::SJobFilter;

SJobConfiguration::SJobConfiguration(const SBackupJob& jobArg,
                                     const std::vector<SJobFilter>& filtersArg)
    : job(jobArg), filters(filtersArg) {}

void SJobConfiguration::ToXml(xmlpp::CXmlNode& node) const {
  node.SetGuidAttribute("id", job.id);
  node.SetAttribute("name", job.name);
  node.SetAttribute("optionsStr", job.optionsStr);
  node.SetGuidAttribute("repositoryId", job.repositoryId);
  detail::SetTime(node, "createTime", job.createTime);
  node.SetGuidAttribute("currentBackupId", job.currentBackupId);
  node.SetGuidAttribute("jobKeyId", job.jobKeyId);
  node.SetGuidAttribute("policyJobId", job.policyJobId);
  node.SetAttribute("policyTag", job.policyTag);

  // Always a new child: a "Filters" that the element may already hold is left as it is.
  xmlpp::CXmlNode filtersNode = node.CreateChildNode("Filters");
  for (const SJobFilter& filter : filters) {
    xmlpp::CXmlNode filterNode = filtersNode.CreateChildNode("Filter");
    filterNode.SetGuidAttribute("id", filter.id);
    filterNode.SetGuidAttribute("jobId", filter.jobId);
    filterNode.SetAttribute("recType", detail::FormatCode(filter.recType));
    filterNode.SetAttribute("objType", detail::FormatCode(filter.objType));
    filterNode.SetAttribute("value", filter.value);
    filterNode.SetAttribute("hint", filter.hint);
  }  // each "Filter" handle is released before the next one is created

  // Derived, not stored: a job is encrypted when it names a key.
  node.SetBoolAttribute("isEncrypted", job.jobKeyId != guid::guid_t());
}

std::string SJobConfiguration::ToXmlString() const {
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
  xmlpp::CXmlNode root = doc.CreateRootNode("JobConfiguration");
  ToXml(root);
  return doc.Serialize(false);
}

SJobConfiguration SJobConfiguration::FromXml(xmlpp::CXmlNode& node) {
  try {
    // The result is built first, from a default job and an empty list, and read into in
    // place: neither the job's texts nor the filters are copied once read, and the result
    // is returned without a copy. Should a read fail, it is destroyed with the handles.
    SJobConfiguration config{SBackupJob(), std::vector<SJobFilter>()};
    SBackupJob& readJob = config.job;
    readJob.id = node.GetGuidAttribute("id");
    readJob.name = node.GetAttribute("name");
    readJob.optionsStr = node.GetAttribute("optionsStr");
    readJob.repositoryId = node.GetGuidAttribute("repositoryId");
    readJob.createTime = detail::GetTime(node, "createTime");
    readJob.currentBackupId = node.GetGuidAttribute("currentBackupId");
    readJob.jobKeyId = node.GetGuidAttribute("jobKeyId");
    readJob.policyJobId = node.GetGuidAttribute("policyJobId");
    readJob.policyTag = node.GetAttribute("policyTag");
    // "isEncrypted" is derived from jobKeyId when writing and never read; extraStr does not
    // travel and stays empty.

    // Throws when there is no "Filters" child; of several, the first is read.
    const xmlpp::CXmlNode filtersNode = node.GetFirstChildNode("Filters");
    const std::list<xmlpp::CXmlNode> filterNodes = filtersNode.GetChildNodes("Filter");
    config.filters.reserve(filterNodes.size());
    for (const xmlpp::CXmlNode& filterNode : filterNodes) {
      // Read in place into a default filter at the end of the list (the room is reserved);
      // should a read fail, the whole result goes.
      config.filters.emplace_back();
      SJobFilter& filter = config.filters.back();
      filter.id = filterNode.GetGuidAttribute("id");
      filter.jobId = filterNode.GetGuidAttribute("jobId");
      filter.recType = detail::ReadCode(filterNode, "Filter", "recType");
      filter.objType = detail::ReadCode(filterNode, "Filter", "objType");
      filter.value = filterNode.GetAttribute("value");
      filter.hint = filterNode.GetAttribute("hint");
    }
    return config;
  } catch (const std::exception& e) {
    // The handles and the partly read record are gone by now; only the message is built here.
    exc::RegenTraceExc("Failed to parse SJobConfiguration::FromXml", e);
  }
}

SJobConfiguration SJobConfiguration::FromXmlString(const std::string& xml) {
  try {
    const xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(xml);
    xmlpp::CXmlNode root = doc.GetRootNode("JobConfiguration");
    return FromXml(root);
  } catch (const std::exception& e) {
    // A failure inside FromXml arrives with its own message and is kept as the cause.
    exc::RegenTraceExc("Failed to parse SBackupJob from xml string", e);
  }
}

}  // namespace zelclientinteractionlib
