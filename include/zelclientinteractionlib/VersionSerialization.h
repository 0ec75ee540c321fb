// A version as a document under a root element of the caller's choosing.
#ifndef ZELCLIENTINTERACTIONLIB_VERSIONSERIALIZATION_H_
#define ZELCLIENTINTERACTIONLIB_VERSIONSERIALIZATION_H_

#include <string>

#include "compat/version.h"
#include "zelclientinteractionlib/export.h"

namespace zelclientinteractionlib {

// Writes and reads version documents; holds no data and keeps nothing between calls, so any
// number of threads may use it at once.
//
// Example:
//   std::string xml = SVersionSerialization::ToXmlString(compat::SVersion(1, 2, 3, 4), "Agent");
//   // <?xml version="1.0"?><Agent VersionStr="1.2.3.4"><Version Major="1" Minor="2" .../></Agent>
//   compat::SVersion v = SVersionSerialization::FromXmlString(xml, "Agent");
struct ZELCLIENTINTERACTIONLIB_API SVersionSerialization {
  // Root rootName with "VersionStr", and a child "Version" with Major, Minor, Revision,
  // Build. Errors reach the caller unchanged.
  static std::string ToXmlString(const compat::SVersion& version, const std::string& rootName);
  // The version in the root's "VersionStr" (the child "Version" is not read); an empty
  // rootName accepts any root. Failures are raised as exc::CTraceExc
  // "SVersionSerialization: Failed to deserial SVersion from str: <xml>", cause nested.
  static compat::SVersion FromXmlString(const std::string& xml, const std::string& rootName);
};

}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_VERSIONSERIALIZATION_H_
