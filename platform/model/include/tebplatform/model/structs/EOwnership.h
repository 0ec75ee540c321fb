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

// The ownership modes, as text constants. They are built before any other static object of
// this library, and the libraries linking it are initialised after it, so every static
// initialiser of theirs may read them.
struct TEBMODELLIB_API EOwnershipMode {
  static const std::string NotSet;     // "NotSet"
#if COMMONLIB_EXTENSIONS               // extensions of the stand-ins
  static const std::string Exclusive;  // "Exclusive"
  static const std::string Shared;     // "Shared"
  static const std::string Managed;    // "Managed"
#endif                                 // COMMONLIB_EXTENSIONS
};

}  // namespace structs
}  // namespace model
}  // namespace tebplatform

#endif  // TEBMODELLIB_STRUCTS_EOWNERSHIP_H_
