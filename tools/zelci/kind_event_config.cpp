// zelci support for event configurations.
#include <string>

#include "zelci.h"
#include "zelclientinteractionlib/SEventConfig.h"

namespace {

using zelclientinteractionlib::SEventConfig;

// The ampersand in the path is deliberate sample data: XML must escape it, so the document shows
// an escaped character.
std::string Sample(const zelci::Options&) {
  SEventConfig config("/var/opt/agent/events & notices");
  return config.ToXmlString();
}

// Each field is shown under its own name; a document the record's reader refuses yields no report.
zelci::Report Read(const std::string& text, const zelci::Options&) {
  const SEventConfig config = SEventConfig::FromXmlString(text);
  zelci::Report report;
  report.kind = "event-config";
  report.Add("isSupported", zelci::Value::Bool(config.isSupported));
  report.Add("path", zelci::Value::Str(config.path));
  return report;
}

std::string Rewrite(const std::string& text, const zelci::Options&) {
  return SEventConfig::FromXmlString(text).ToXmlString();
}

// The last slot is null because this kind gives no reasons of its own for notes.
const zelci::Registration registration({"event-config", "EventConfig",
                                        "event configuration (EventConfig)", &Sample, &Read,
                                        &Rewrite, nullptr});

}  // namespace
