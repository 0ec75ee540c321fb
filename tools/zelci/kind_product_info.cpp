// zelci support for product information.
#include <string>

#include "guid/guid.h"
#include "zelci.h"
#include "zelclientinteractionlib/ZelProductInfo.h"

namespace {

using zelclientinteractionlib::SZelProductInfo;

// Uses fixed GUIDs rather than generated ones, so two runs write the same document.
std::string Sample(const zelci::Options&) {
  SZelProductInfo info;
  info.InstanceGuid = guid::guid_t::FromStr("6f1c2a9e-4b7d-4e21-9a35-0c8d7e5f1b42");
  info.ProductId = guid::guid_t::FromStr("d2a4f8c1-3e6b-4f09-8c7a-51b9e0d3a6f7");
  info.ProductName = "Backup Agent for Solaris";
  // The version is free text here: the number and the build in brackets travel as one string.
  info.ProductVersion = "4.2.17 (build 1187)";
  return info.ToXmlString();
}

// Read parses the document once and copies the four values into the report under the record's
// field names.
zelci::Report Read(const std::string& text, const zelci::Options&) {
  const SZelProductInfo info = SZelProductInfo::FromXmlString(text);
  zelci::Report report;
  report.kind = "product-info";
  report.Add("InstanceGuid", zelci::Value::Guid(info.InstanceGuid));
  report.Add("ProductId", zelci::Value::Guid(info.ProductId));
  report.Add("ProductName", zelci::Value::Str(info.ProductName));
  report.Add("ProductVersion", zelci::Value::Str(info.ProductVersion));
  return report;
}

// Serialises what the reader returned, which makes the result the writer's own form of the
// document.
std::string Rewrite(const std::string& text, const zelci::Options&) {
  return SZelProductInfo::FromXmlString(text).ToXmlString();
}

// The three functions are local to this file; this object holds their addresses for the rest of
// the tool to call.
const zelci::Registration registration({"product-info", "ZelProductInfo",
                                        "product information (ZelProductInfo)", &Sample, &Read,
                                        &Rewrite, nullptr});

}  // namespace
