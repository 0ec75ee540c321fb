/*
 * Turns an event configuration into XML text and back, carrying the flag and the path as
 * attributes of a V1 element under the root. Writer and reader repeat these names as separate
 * literals, so a rename must be made in both.
 */
#include "zelclientinteractionlib/SEventConfig.h"

#include <exception>
#include <string>

#include "exc/exc.h"
#include "xmlpp/xmlpp.h"

namespace zelclientinteractionlib {

SEventConfig::SEventConfig() : isSupported(true) {}

SEventConfig::SEventConfig(const std::string& pathText) : isSupported(true), path(pathText) {}

// Has no guard, unlike FromXmlString: an exception from the XML component reaches the caller
// unchanged.
std::string SEventConfig::ToXmlString() {
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
  xmlpp::CXmlNode root = doc.CreateRootNode("EventConfig");
  xmlpp::CXmlNode v1 = root.CreateChildNode("V1");
  v1.SetBoolAttribute("isSupported", isSupported);
  v1.SetAttribute("path", path);
  return doc.Serialize(false);
}

SEventConfig SEventConfig::FromXmlString(const std::string& xml) {
  try {
    const xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(xml);
    const xmlpp::CXmlNode root = doc.GetRootNode("EventConfig");
    const xmlpp::CXmlNode v1 = root.GetFirstChildNode("V1");
    // Starts with isSupported true, but the attribute read next replaces it, so a stored false
    // survives the round trip.
    SEventConfig config;
    config.isSupported = v1.GetBoolAttribute("isSupported");
    config.path = v1.GetAttribute("path");
    return config;
  } catch (const std::exception& e) {
    // The handles and the partly read record are gone by now; only the message is built here.
    exc::RegenTraceExc("Failed to parse SEventConfig from string: %1", xml, e);
  }
}

}  // namespace zelclientinteractionlib
