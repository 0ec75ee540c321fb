#include "zelclientinteractionlib/VersionSerialization.h"

#include <cstdint>
#include <exception>
#include <string>

#include "detail/attributes.h"
#include "exc/exc.h"
#include "xmlpp/xmlpp.h"

namespace zelclientinteractionlib {

// No guard: whatever the XML component or the version's text form throws reaches the caller.
std::string SVersionSerialization::ToXmlString(const compat::SVersion& version,
                                               const std::string& rootName) {
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
  xmlpp::CXmlNode root = doc.CreateRootNode(rootName);
  root.SetAttribute("VersionStr", version.ToStr());
  xmlpp::CXmlNode parts = root.CreateChildNode("Version");
  // The third part is "Revision" and the fourth "Build"; only "VersionStr" is ever read.
  parts.SetUint64Attribute("Major", static_cast<std::uint64_t>(version.Major));
  parts.SetUint64Attribute("Minor", static_cast<std::uint64_t>(version.Minor));
  parts.SetUint64Attribute("Revision", static_cast<std::uint64_t>(version.Revision));
  parts.SetUint64Attribute("Build", static_cast<std::uint64_t>(version.Build));
  return doc.Serialize(false);
}

compat::SVersion SVersionSerialization::FromXmlString(const std::string& xml,
                                                      const std::string& rootName) {
  try {
    const xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(xml);
    // An empty name accepts the root element whatever its name.
    const xmlpp::CXmlNode root = rootName.empty() ? doc.GetRootNode() : doc.GetRootNode(rootName);
    return detail::ReadAttribute(root, rootName.empty() ? nullptr : rootName.c_str(), "VersionStr",
                                 [](const std::string& text) { return compat::SVersion(text); });
  } catch (const std::exception& e) {
    // The handles are gone by now; only the message is built here.
    exc::RegenTraceExc("SVersionSerialization: Failed to deserial SVersion from str: %1", xml, e);
  }
}

}  // namespace zelclientinteractionlib
