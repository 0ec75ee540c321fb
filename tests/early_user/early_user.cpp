/*
 * Copies the ownership constants, the default date-time format and two freshly written XML texts
 * into one namespace-scope object at load time. SeenAtLoad hands that object out, so later code
 * can inspect what was visible that early.
 */
#include "early_user.h"

#include "datetime/datetime.h"
#include "tebplatform/model/structs/EOwnership.h"
#include "xmlpp/xmlpp.h"
#include "zelclientinteractionlib/ZelOwnershipInfo.h"

namespace early_user {
namespace {

using tebplatform::model::structs::EOwnershipMode;

// Needs DefaultDateTimeFormat to hold its value already when kSeen is initialised.
std::string WriteDateTime() {
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
  xmlpp::CXmlNode root = doc.CreateRootNode("E");
  root.SetDateTimeAttribute("at", datetime::CDateTime(), xmlpp::CXmlNode::DefaultDateTimeFormat);
  return doc.Serialize(false);
}

// Dynamic initialisation of this library: runs while it is loaded, before main.
const SSeenAtLoad kSeen = {EOwnershipMode::NotSet,
                           EOwnershipMode::Exclusive,
                           EOwnershipMode::Shared,
                           EOwnershipMode::Managed,
                           xmlpp::CXmlNode::DefaultDateTimeFormat,
                           zelclientinteractionlib::SZelOwnershipInfo().ToXmlString(),
                           WriteDateTime()};

}  // namespace

// Another source file's static initialiser may call this before kSeen is built.
const SSeenAtLoad& SeenAtLoad() { return kSeen; }

}  // namespace early_user
