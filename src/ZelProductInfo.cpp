#include "zelclientinteractionlib/ZelProductInfo.h"

#include <string>

#include "xmlpp/xmlpp.h"

namespace zelclientinteractionlib {

namespace {

// Element and attribute names of the "ZelProductInfo" document, built when the library is
// loaded (in this order) and only read afterwards.
const std::string xml_ZelProductInfo = "ZelProductInfo";
const std::string xml_InstanceGuid = "InstanceGuid";
const std::string xml_ProductId = "ProductId";
const std::string xml_ProductName = "Name";
const std::string xml_ProductVersion = "Version";

}  // namespace

// No guard: whatever the XML component throws reaches the caller as it is.
std::string SZelProductInfo::ToXmlString() {
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
  xmlpp::CXmlNode root = doc.CreateRootNode(xml_ZelProductInfo);
  root.SetGuidAttribute(xml_InstanceGuid, InstanceGuid);
  root.SetGuidAttribute(xml_ProductId, ProductId);
  root.SetAttribute(xml_ProductName, ProductName);
  root.SetAttribute(xml_ProductVersion, ProductVersion);
  return doc.Serialize(false);
}

SZelProductInfo SZelProductInfo::FromXmlString(const std::string& xml) {
  const xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(xml);
  const xmlpp::CXmlNode root = doc.GetRootNode(xml_ZelProductInfo);
  SZelProductInfo info;
  info.InstanceGuid = root.GetGuidAttribute(xml_InstanceGuid);
  info.ProductId = root.GetGuidAttribute(xml_ProductId);
  info.ProductName = root.GetAttribute(xml_ProductName);
  info.ProductVersion = root.GetAttribute(xml_ProductVersion);
  return info;
}

}  // namespace zelclientinteractionlib
