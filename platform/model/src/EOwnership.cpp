#include "tebplatform/model/structs/EOwnership.h"

#include <stdexcept>

#include "commonlib/export.h"
#include "exc/exc.h"

namespace tebplatform {
namespace model {
namespace structs {

namespace {

// The named kinds; a plain array of literals, so nothing here needs dynamic initialisation.
struct SOwnershipName {
  EOwnershipType::type value;
  const char* name;
};
const SOwnershipName kOwnershipNames[] = {
    {EOwnershipType::None, "None"},
    {EOwnershipType::BackupServer, "BackupServer"},
    {EOwnershipType::ServiceProvider, "ServiceProvider"},
    {EOwnershipType::Standalone, "Standalone"},
};

// Reads a decimal code 0 to 4294967295 (digits only); false for any other text.
bool ReadCode(const std::string& text, std::uint32_t& code) {
  if (text.empty()) return false;
  std::uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
    if (number > 0xFFFFFFFFu) return false;
  }
  code = static_cast<std::uint32_t>(number);
  return true;
}

}  // namespace

std::string EOwnershipType::ToStr(type value) {
  for (const SOwnershipName& entry : kOwnershipNames) {
    if (entry.value == value) return entry.name;
  }
  return std::to_string(static_cast<std::uint32_t>(value));
}

EOwnershipType::type EOwnershipType::FromStr(const std::string& text) {
  for (const SOwnershipName& entry : kOwnershipNames) {
    if (text == entry.name) return entry.value;
  }
  std::uint32_t code = 0;
  if (!ReadCode(text, code))
    throw std::invalid_argument("unknown ownership type " + exc::QuoteForMessage(text));
  return static_cast<type>(code);
}

// Built first of this library's static objects (COMMONLIB_INIT_FIRST), and this library is
// initialised before every library that links it: no static initialiser can read them unbuilt.
const std::string EOwnershipMode::NotSet COMMONLIB_INIT_FIRST = "NotSet";
const std::string EOwnershipMode::Exclusive COMMONLIB_INIT_FIRST = "Exclusive";
const std::string EOwnershipMode::Shared COMMONLIB_INIT_FIRST = "Shared";
const std::string EOwnershipMode::Managed COMMONLIB_INIT_FIRST = "Managed";

}  // namespace structs
}  // namespace model
}  // namespace tebplatform
