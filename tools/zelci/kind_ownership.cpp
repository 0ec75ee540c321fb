// zelci support for ownership information.
#include <string>

#include "guid/guid.h"
#include "tebplatform/model/structs/EOwnership.h"
#include "zelci.h"
#include "zelclientinteractionlib/ZelOwnershipInfo.h"

namespace {

using tebplatform::model::structs::EOwnershipMode;
using tebplatform::model::structs::EOwnershipType;
using zelclientinteractionlib::SZelOwnershipInfo;

// Uses enumerators for type and mode, so the sample follows the model's own values instead of
// repeating their spelling.
std::string Sample(const zelci::Options&) {
  SZelOwnershipInfo info;
  info.Id = guid::guid_t::FromStr("3b9e7c52-81d4-4a6f-b0e2-9f4c16a8d735");
  info.Name = "backup-01.example.net";
  info.Type = EOwnershipType::BackupServer;
  info.Mode = EOwnershipMode::Exclusive;
  return info.ToXmlString();
}

zelci::Report Read(const std::string& text, const zelci::Options&) {
  const SZelOwnershipInfo info = SZelOwnershipInfo::FromXmlString(text);
  zelci::Report report;
  report.kind = "ownership";
  report.Add("Id", zelci::Value::Guid(info.Id));
  report.Add("Name", zelci::Value::Str(info.Name));
  // The type goes through ToStr to be shown as a word rather than a number.
  report.Add("Type", zelci::Value::Str(EOwnershipType::ToStr(info.Type)));
  // The mode needs no such call: it is passed as the text it already is or converts to. Changing
  // its type in the model affects this line.
  report.Add("Mode", zelci::Value::Str(info.Mode));
  return report;
}

// Throws away the parsed record after writing it again; no state is kept between calls.
std::string Rewrite(const std::string& text, const zelci::Options&) {
  return SZelOwnershipInfo::FromXmlString(text).ToXmlString();
}

// The second string is the root element that marks a document as this kind.
const zelci::Registration registration({"ownership", "OwnershipInfo",
                                        "ownership information (OwnershipInfo)", &Sample, &Read,
                                        &Rewrite, nullptr});

}  // namespace
