#include "zelclientinteractionlib/ZelOwnershipInfo.h"

#include <exception>
#include <string>

#include "detail/attributes.h"
#include "exc/exc.h"
#include "xmlpp/xmlpp.h"

namespace zelclientinteractionlib {

namespace {

// Element and attribute names of the "OwnershipInfo" document, built when the library is
// loaded (in this order) and only read afterwards.
const std::string xmlTag_Root = "OwnershipInfo";
const std::string xmlAttr_Id = "Id";
const std::string xmlAttr_Name = "Name";
const std::string xmlAttr_Type = "Type";
const std::string xmlAttr_Mode = "Mode";

using tebplatform::model::structs::EOwnershipMode;
using tebplatform::model::structs::EOwnershipType;

}  // namespace

// Mode is copied from the model's constant on every construction, never cached at load.
SZelOwnershipInfo::SZelOwnershipInfo()
    : Type(static_cast<EOwnershipType::type>(0)), Mode(EOwnershipMode::NotSet) {}

std::string SZelOwnershipInfo::ToXmlString() {
  try {
    xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
    xmlpp::CXmlNode root = doc.CreateRootNode(xmlTag_Root);
    // "Id" goes out in the GUID's own text form; the GUID getter reads it back.
    root.SetAttribute(xmlAttr_Id, Id.ToAStr());
    root.SetAttribute(xmlAttr_Name, Name);
    root.SetAttribute(xmlAttr_Type, EOwnershipType::ToStr(Type));
    root.SetAttribute(xmlAttr_Mode, Mode);
    return doc.Serialize(false);
  } catch (const std::exception& e) {
    exc::RegenTraceExc("%1: Failed to serialize to XML string", "SZelOwnershipInfo", e);
  }
}

SZelOwnershipInfo SZelOwnershipInfo::FromXmlString(const std::string& xml) {
  try {
    const xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(xml);
    const xmlpp::CXmlNode root = doc.GetRootNode(xmlTag_Root);
    SZelOwnershipInfo info;
    info.Id = root.GetGuidAttribute(xmlAttr_Id);
    info.Name = root.GetAttribute(xmlAttr_Name);
    info.Type = detail::ReadAttribute(root, xmlTag_Root.c_str(), xmlAttr_Type.c_str(),
                                      EOwnershipType::FromStr);
    // Any text is kept, an empty one included; it never falls back to NotSet.
    info.Mode = root.GetAttribute(xmlAttr_Mode);
    return info;
  } catch (const std::exception& e) {
    // The handles and the partly read record are gone by now; only the message is built here.
    exc::RegenTraceExc("%1: Failed to deserialize from XML string [%2]", "SZelOwnershipInfo", xml,
                       e);
  }
}

}  // namespace zelclientinteractionlib
