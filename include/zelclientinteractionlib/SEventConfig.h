// The event configuration and its "EventConfig" document.
#ifndef ZELCLIENTINTERACTIONLIB_SEVENTCONFIG_H_
#define ZELCLIENTINTERACTIONLIB_SEVENTCONFIG_H_

#include <string>

#include "zelclientinteractionlib/export.h"

namespace zelclientinteractionlib {

// Whether events are supported, and the path they concern. A plain value; conversions keep
// no state, so different records may be converted on any number of threads at once.
//
// Example:
//   SEventConfig config("/var/log/agent events");
//   std::string xml = config.ToXmlString();
//   // <?xml version="1.0"?><EventConfig><V1 isSupported="true" path="/var/log/agent
//   events"/></EventConfig> SEventConfig back = SEventConfig::FromXmlString(xml);
struct ZELCLIENTINTERACTIONLIB_API SEventConfig {
  bool isSupported;  // carried as "isSupported"; true by default
  std::string path;  // carried as "path", unchanged

  // isSupported true, path empty.
  SEventConfig();
  // isSupported true, path a copy of path. Converting: `SEventConfig config = path;` works.
  SEventConfig(const std::string& path);  // NOLINT(google-explicit-constructor)

  // The document <EventConfig><V1 isSupported=".." path=".."/></EventConfig>. The record is
  // only read. Errors of the XML component reach the caller unchanged.
  std::string ToXmlString();
  // A new record from the first "V1" of an "EventConfig" document. Any failure is raised as
  // exc::CTraceExc "Failed to parse SEventConfig from string: <xml>" with the cause nested.
  static SEventConfig FromXmlString(const std::string& xml);
};

}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_SEVENTCONFIG_H_
