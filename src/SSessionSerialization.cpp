#include "zelclientinteractionlib/SSessionSerialization.h"

#include <exception>
#include <string>

#include "detail/codes.h"
#include "detail/times.h"
#include "exc/exc.h"
#include "xmlpp/xmlpp.h"

namespace zelclientinteractionlib {

using tebplatform::model::structs::SJobSession;

SSessionSerialization::SSessionSerialization(const SJobSession& session) : SJobSession(session) {}

void SSessionSerialization::ToXml(xmlpp::CXmlNode& node) const {
  // Every attribute is written for every session, in this order, whatever its value.
  node.SetGuidAttribute("id", id);
  node.SetGuidAttribute("jobId", jobId);
  node.SetGuidAttribute("pointId", pointId);
  node.SetAttribute("jobName", jobName);
  node.SetAttribute("type", detail::FormatCode(type));
  detail::SetTime(node, "startTime", startTime);
  detail::SetTime(node, "endTime", endTime);
  node.SetAttribute("state", detail::FormatCode(state));
  detail::SetTime(node, "stateChanged", stateChanged);
  node.SetAttribute("logText", logText);
  node.SetAttribute("logsDirPath", logsDirPath);
  node.SetUint64Attribute("progress", progress);
  node.SetAttribute("progressDetailsRaw", progressDetailsRaw);
  node.SetAttribute("detailsRaw", detailsRaw);
  node.SetGuidAttribute("retriedSessionId", retriedSessionId);
  node.SetUint64Attribute("usn", usn);
  node.SetAttribute("policyTag", policyTag);
}

std::string SSessionSerialization::ToXmlString() const {
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
  xmlpp::CXmlNode root = doc.CreateRootNode("SessionInfo");
  ToXml(root);
  return doc.Serialize(false);
}

SJobSession SSessionSerialization::FromXml(xmlpp::CXmlNode& node) {
  try {
    // Every value the node delivers replaces the default, an empty progressDetailsRaw
    // included. "stateChanged" is not read, and extraValue has no attribute: both keep their
    // defaults.
    SJobSession session;
    session.id = node.GetGuidAttribute("id");
    session.jobId = node.GetGuidAttribute("jobId");
    session.pointId = node.GetGuidAttribute("pointId");
    session.jobName = node.GetAttribute("jobName");
    session.type = detail::ReadCode(node, nullptr, "type");
    session.startTime = detail::GetTime(node, "startTime");
    session.endTime = detail::GetTime(node, "endTime");
    session.state = detail::ReadCode(node, nullptr, "state");
    session.logText = node.GetAttribute("logText");
    session.logsDirPath = node.GetAttribute("logsDirPath");
    session.progress = node.GetUint64Attribute("progress");
    session.progressDetailsRaw = node.GetAttribute("progressDetailsRaw");
    session.detailsRaw = node.GetAttribute("detailsRaw");
    session.retriedSessionId = node.GetGuidAttribute("retriedSessionId");
    session.usn = node.GetUint64Attribute("usn");
    session.policyTag = node.GetAttribute("policyTag");
    return session;
  } catch (const std::exception& e) {
    // The partly read session is gone by now; only the message is added here.
    exc::RegenTraceExc("Failed to parse SSessionSerialization::FromXml", e);
  }
}

SJobSession SSessionSerialization::FromXmlString(const std::string& xml) {
  try {
    const xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(xml);
    xmlpp::CXmlNode root = doc.GetRootNode("SessionInfo");
    return FromXml(root);
  } catch (const std::exception& e) {
    // The root and the document are released by now. A failure inside FromXml arrives with
    // its own message and keeps it as the cause.
    exc::RegenTraceExc("Failed to parse SJobSession from xml string", e);
  }
}

}  // namespace zelclientinteractionlib
