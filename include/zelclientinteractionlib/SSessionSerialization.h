// A job session and its "SessionInfo" document.
#ifndef ZELCLIENTINTERACTIONLIB_SSESSIONSERIALIZATION_H_
#define ZELCLIENTINTERACTIONLIB_SSESSIONSERIALIZATION_H_

#include <string>

#include "tebplatform/model/structs/SJobSession.h"
#include "xmlpp/xmlpp.h"
#include "zelclientinteractionlib/export.h"

namespace zelclientinteractionlib {

// A job session with the exchange operations: the model's record is the public base and the
// only data, owned by value; nothing is added to it. Conversions keep no state, so different
// sessions may be converted on any number of threads at once, and one session may be written
// from several threads while none changes it.
//
// The document is one element "SessionInfo" with seventeen attributes, always all of them, in
// this order: id, jobId, pointId, jobName, type, startTime, endTime, state, stateChanged,
// logText, logsDirPath, progress, progressDetailsRaw, detailsRaw, retriedSessionId, usn,
// policyTag. Times travel as UTC; texts travel byte for byte.
//
// Example:
//   std::string xml = SSessionSerialization(session).ToXmlString();
//   tebplatform::model::structs::SJobSession back = SSessionSerialization::FromXmlString(xml);
//   // back equals session but for stateChanged and extraValue, which come back default
struct ZELCLIENTINTERACTIONLIB_API SSessionSerialization
    : public tebplatform::model::structs::SJobSession {
  // Copies every member of session, extraValue included; nothing is converted or checked.
  // Converting: a session passes where an SSessionSerialization is expected.
  SSessionSerialization(  // NOLINT(google-explicit-constructor)
      const tebplatform::model::structs::SJobSession& session);

  // Sets the seventeen attributes on node (whose name is the caller's), replacing any of the
  // same name. Errors reach the caller unchanged; attributes set before one stay on node.
  void ToXml(xmlpp::CXmlNode& node) const;
  // The "SessionInfo" document. Errors reach the caller unchanged.
  std::string ToXmlString() const;
  // Reads a new session from node (any name); stateChanged and extraValue keep their
  // defaults, other attributes are ignored. Failures are raised as exc::CTraceExc
  // "Failed to parse SSessionSerialization::FromXml", cause nested.
  static tebplatform::model::structs::SJobSession FromXml(xmlpp::CXmlNode& node);
  // Reads a "SessionInfo" document as FromXml reads its root. Failures are raised as
  // exc::CTraceExc "Failed to parse SJobSession from xml string", cause nested (for a
  // failure inside FromXml, the exception FromXml raised).
  static tebplatform::model::structs::SJobSession FromXmlString(const std::string& xml);
};

}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_SSESSIONSERIALIZATION_H_
