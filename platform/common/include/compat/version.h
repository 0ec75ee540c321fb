// Four-part version value.
#ifndef COMMONLIB_COMPAT_VERSION_H_
#define COMMONLIB_COMPAT_VERSION_H_

#include <cstdint>
#include <string>

#include "commonlib/export.h"

namespace compat {

// A version of four unsigned 16-bit parts, in the order Major, Minor, Revision, Build.
// Text form "Major.Minor.Revision.Build", each part a decimal number 0 to 65535.
struct COMMONLIB_API SVersion {
  std::uint16_t Major = 0;
  std::uint16_t Minor = 0;
  std::uint16_t Revision = 0;
  std::uint16_t Build = 0;

  SVersion() = default;
  SVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t revision, std::uint16_t build);
  // Parses "a.b.c.d" strictly (four parts, decimal digits only, each 0 to 65535, no leading
  // zero except in "0" itself, so only the text ToStr writes is read); throws
  // std::invalid_argument quoting the text and naming the part at fault otherwise.
  explicit SVersion(const std::string& text);

  std::string ToStr() const;

  friend bool operator==(const SVersion& a, const SVersion& b) {
    return a.Major == b.Major && a.Minor == b.Minor && a.Revision == b.Revision &&
           a.Build == b.Build;
  }
  friend bool operator!=(const SVersion& a, const SVersion& b) { return !(a == b); }
};

}  // namespace compat

#endif  // COMMONLIB_COMPAT_VERSION_H_
