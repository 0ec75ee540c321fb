// zelci support for version documents. Their root element is the writer's choice, so they
// are recognised by the "VersionStr" attribute on the root, whatever its name.
#include <string>

#include "compat/version.h"
#include "xmlpp/xmlpp.h"
#include "zelci.h"
#include "zelclientinteractionlib/VersionSerialization.h"

namespace {

using zelclientinteractionlib::SVersionSerialization;

// The root element of a sample when --root is not given.
const char* const kDefaultSampleRoot = "Version";

std::string Sample(const zelci::Options& options) {
  const std::string root = options.root.empty() ? kDefaultSampleRoot : options.root;
  return SVersionSerialization::ToXmlString(compat::SVersion(4, 2, 17, 1187), root);
}

// --root makes the reader require that root element; without it any root is read.
zelci::Report Read(const std::string& text, const zelci::Options& options) {
  const compat::SVersion version = SVersionSerialization::FromXmlString(text, options.root);
  zelci::Report report;
  report.kind = "version";
  report.Add("VersionStr", zelci::Value::Str(version.ToStr()));
  report.Add("Major", zelci::Value::Num(version.Major));
  report.Add("Minor", zelci::Value::Num(version.Minor));
  report.Add("Revision", zelci::Value::Num(version.Revision));
  report.Add("Build", zelci::Value::Num(version.Build));
  return report;
}

// Written back under the root element the document has.
std::string Rewrite(const std::string& text, const zelci::Options& options) {
  const compat::SVersion version = SVersionSerialization::FromXmlString(text, options.root);
  const std::string root = options.root.empty()
                               ? xmlpp::CXmlDocument::Unserialize(text).GetRootNode().GetName()
                               : options.root;
  return SVersionSerialization::ToXmlString(version, root);
}

const zelci::Registration registration({"version", "",
                                        "version document (any root with VersionStr)", &Sample,
                                        &Read, &Rewrite, nullptr});

}  // namespace
