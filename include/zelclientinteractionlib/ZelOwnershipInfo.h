// Ownership information and its "OwnershipInfo" document.
#ifndef ZELCLIENTINTERACTIONLIB_ZELOWNERSHIPINFO_H_
#define ZELCLIENTINTERACTIONLIB_ZELOWNERSHIPINFO_H_

#include <string>

#include "guid/guid.h"
#include "tebplatform/model/structs/EOwnership.h"
#include "zelclientinteractionlib/export.h"

namespace zelclientinteractionlib {

// Who owns the agent, and how. A plain value; conversions keep no state.
//
// Example:
//   SZelOwnershipInfo owner;
//   owner.Name = "backup-01";
//   owner.Type = tebplatform::model::structs::EOwnershipType::BackupServer;
//   SZelOwnershipInfo back = SZelOwnershipInfo::FromXmlString(owner.ToXmlString());
struct ZELCLIENTINTERACTIONLIB_API SZelOwnershipInfo {
  guid::guid_t Id;                                        // carried as "Id"; nil by default
  std::string Name;                                       // carried as "Name"
  tebplatform::model::structs::EOwnershipType::type Type;  // carried as "Type"; 0 by default
  std::string Mode;  // carried as "Mode", any text; EOwnershipMode::NotSet by default

  SZelOwnershipInfo();

  // The "OwnershipInfo" document. Failures are raised as exc::CTraceExc
  // "SZelOwnershipInfo: Failed to serialize to XML string", cause nested.
  std::string ToXmlString();
  // A new record from an "OwnershipInfo" document. Failures are raised as exc::CTraceExc
  // "SZelOwnershipInfo: Failed to deserialize from XML string [<xml>]", cause nested.
  static SZelOwnershipInfo FromXmlString(const std::string& xml);
};

}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_ZELOWNERSHIPINFO_H_
