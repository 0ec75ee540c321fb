#include "zelclientinteractionlib/SSessionSerialization.h"

#include <exception>
#include <string>

#include "detail/codes.h"
#include "exc/exc.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "xmlpp/xmlpp.h"

namespace zelclientinteractionlib {

namespace {

using tebplatform::model::CDateTimeEx;
using tebplatform::model::structs::SJobSession;

// Date-times always travel as UTC, in the component's one date-time format.
void SetTime(xmlpp::CXmlNode& node, xml::text_ref name, const CDateTimeEx& value) {
  node.SetDateTimeAttribute(name, value.getUtcTime(), xmlpp::CXmlNode::DefaultDateTimeFormat);
}

CDateTimeEx GetTime(const xmlpp::CXmlNode& node, xml::text_ref name) {
  return CDateTimeEx::fromUtcTime(
      node.GetDateTimeAttribute(name, xmlpp::CXmlNode::DefaultDateTimeFormat, true));
}

}  // namespace

SSessionSerialization::SSessionSerialization(const SJobSession& session) : SJobSession(session) {}

void SSessionSerialization::ToXml(xmlpp::CXmlNode& node) const {
  // Every attribute is written for every session, in this order, whatever its value.
  node.SetGuidAttribute("id", id);
  node.SetGuidAttribute("jobId", jobId);
  node.SetGuidAttribute("pointId", pointId);
  node.SetAttribute("jobName", jobName);
  node.SetAttribute("type", detail::FormatCode(type));
  SetTime(node, "startTime", startTime);
  SetTime(node, "endTime", endTime);
  node.SetAttribute("state", detail::FormatCode(state));
  SetTime(node, "stateChanged", stateChanged);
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
    session.type = detail::ReadCode(node.GetAttribute("type"));
    session.startTime = GetTime(node, "startTime");
    session.endTime = GetTime(node, "endTime");
    session.state = detail::ReadCode(node.GetAttribute("state"));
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
