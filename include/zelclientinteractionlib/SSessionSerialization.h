// A job session and its "SessionInfo" document.
#ifndef ZELCLIENTINTERACTIONLIB_SSESSIONSERIALIZATION_H_
#define ZELCLIENTINTERACTIONLIB_SSESSIONSERIALIZATION_H_

#include <string>

#include "tebplatform/model/structs/SJobSession.h"
#include "xmlpp/xmlpp.h"
#include "zelclientinteractionlib/export.h"

namespace zelclientinteractionlib {

// A job session (its public base, the model's record, and nothing more) with the exchange
// operations. Conversions keep no state, so different sessions may be converted on any
// number of threads at once.
//
// Example:
//   std::string xml = SSessionSerialization(session).ToXmlString();
//   tebplatform::model::structs::SJobSession back = SSessionSerialization::FromXmlString(xml);
struct ZELCLIENTINTERACTIONLIB_API SSessionSerialization
    : public tebplatform::model::structs::SJobSession {
  // Copies every member of session, extraValue included.
  explicit SSessionSerialization(const tebplatform::model::structs::SJobSession& session);

  // Sets the seventeen attributes of the session on node. Errors reach the caller unchanged.
  void ToXml(xmlpp::CXmlNode& node) const;
  // The "SessionInfo" document. Errors reach the caller unchanged.
  std::string ToXmlString() const;
  // Reads a session from node (any name); stateChanged and extraValue keep their defaults.
  // Failures are raised as exc::CTraceExc "Failed to parse SSessionSerialization::FromXml".
  static tebplatform::model::structs::SJobSession FromXml(xmlpp::CXmlNode& node);
  // Reads a "SessionInfo" document. Failures are raised as exc::CTraceExc
  // "Failed to parse SJobSession from xml string", cause nested.
  static tebplatform::model::structs::SJobSession FromXmlString(const std::string& xml);
};

}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_SSESSIONSERIALIZATION_H_
