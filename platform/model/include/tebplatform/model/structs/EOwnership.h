// Ownership kinds and modes.
#ifndef TEBMODELLIB_STRUCTS_EOWNERSHIP_H_
#define TEBMODELLIB_STRUCTS_EOWNERSHIP_H_

#include <cstdint>
#include <string>

#include "tebplatform/model/export.h"

namespace tebplatform {
namespace model {
namespace structs {

// The kind of ownership of an agent.
struct TEBMODELLIB_API EOwnershipType {
  enum type : std::uint32_t {
    None = 0,             // "None": not owned
    BackupServer = 1,     // "BackupServer"
    ServiceProvider = 2,  // "ServiceProvider"
    Standalone = 3,       // "Standalone"
  };
  // The name of a known kind; any other value as its decimal code, so every value reads back.
  static std::string ToStr(type value);
  // A kind's name (exact case) or a decimal code 0 to 4294967295; throws
  // std::invalid_argument quoting any other text.
  static type FromStr(const std::string& text);
};

// The ownership modes, as text constants (constant-initialised, so usable at any time of
// static initialisation).
struct TEBMODELLIB_API EOwnershipMode {
  static const char* const NotSet;     // "NotSet"
  static const char* const Exclusive;  // "Exclusive"
  static const char* const Shared;     // "Shared"
  static const char* const Managed;    // "Managed"
};

}  // namespace structs
}  // namespace model
}  // namespace tebplatform

#endif  // TEBMODELLIB_STRUCTS_EOWNERSHIP_H_
