// Ownership information and its "OwnershipInfo" document.
#ifndef ZELCLIENTINTERACTIONLIB_ZELOWNERSHIPINFO_H_
#define ZELCLIENTINTERACTIONLIB_ZELOWNERSHIPINFO_H_

#include <string>

#include "guid/guid.h"
#include "tebplatform/model/structs/EOwnership.h"
#include "zelclientinteractionlib/export.h"

namespace zelclientinteractionlib {

// Who owns the agent, and how. A plain value owning its fields; conversions keep no state, so
// different records may be converted on different threads at once. No field is validated.
//
// Example:
//   SZelOwnershipInfo owner;
//   owner.Name = "backup-01";
//   owner.Type = tebplatform::model::structs::EOwnershipType::BackupServer;
//   SZelOwnershipInfo back = SZelOwnershipInfo::FromXmlString(owner.ToXmlString());
struct ZELCLIENTINTERACTIONLIB_API SZelOwnershipInfo {
  guid::guid_t Id;   // carried as "Id", braced upper case (ToAStr); nil by default
  std::string Name;  // carried as "Name"
  tebplatform::model::structs::EOwnershipType::type Type;  // carried as "Type"; 0 by default
  std::string Mode;  // carried as "Mode", any text; EOwnershipMode::NotSet by default

  // Nil Id, empty Name, Type 0, Mode a copy of EOwnershipMode::NotSet.
  SZelOwnershipInfo();

  // The "OwnershipInfo" document. Failures are raised as exc::CTraceExc
  // "SZelOwnershipInfo: Failed to serialize to XML string", cause nested.
  std::string ToXmlString();
  // A new record from an "OwnershipInfo" document; "Mode" is kept as it stands, an empty text
  // included, and "Type" must be a text EOwnershipType::FromStr knows. Failures are raised,
  // cause nested, as exc::CTraceExc "SZelOwnershipInfo: Failed to deserialize from XML string
  // [<xml>]".
  static SZelOwnershipInfo FromXmlString(const std::string& xml);
};

}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_ZELOWNERSHIPINFO_H_
