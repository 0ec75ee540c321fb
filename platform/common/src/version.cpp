#include "compat/version.h"

#include <stdexcept>

#include "exc/exc.h"

namespace compat {

namespace {

[[noreturn]] void Reject(const std::string& text, const std::string& reason) {
  throw std::invalid_argument("invalid version " + exc::QuoteForMessage(text) + ": " + reason);
}

// Reads part number index (1-based, for messages) from text[begin, end): decimal digits, no
// sign, no blanks. Leading zeros are read, as in every number of the common library, and never
// written ("01.2.3.4" reads as the version that ToStr writes "1.2.3.4").
std::uint16_t ReadPart(const std::string& text, std::size_t begin, std::size_t end, int index) {
  const std::string part = "part " + std::to_string(index);
  if (begin == end) Reject(text, part + " is empty");
  unsigned long number = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') Reject(text, part + " is not a decimal number");
    if (number <= 65535) number = number * 10 + static_cast<unsigned long>(c - '0');
  }
  if (number > 65535) Reject(text, part + " is greater than 65535");
  return static_cast<std::uint16_t>(number);
}

}  // namespace

SVersion::SVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t revision,
                   std::uint16_t build)
    : Major(major), Minor(minor), Revision(revision), Build(build) {}

SVersion::SVersion(const std::string& text) {
  std::size_t bounds[5] = {0, 0, 0, 0, 0};  // start of each part, and one past the end
  int dots = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.') {
      if (++dots > 3) Reject(text, "expected four parts separated by '.'");
      bounds[dots] = i + 1;
    }
  }
  if (dots != 3) Reject(text, "expected four parts separated by '.'");
  bounds[4] = text.size() + 1;
  std::uint16_t parts[4];
  for (int i = 0; i < 4; ++i) parts[i] = ReadPart(text, bounds[i], bounds[i + 1] - 1, i + 1);
  Major = parts[0];
  Minor = parts[1];
  Revision = parts[2];
  Build = parts[3];
}

std::string SVersion::ToStr() const {
  return std::to_string(Major) + '.' + std::to_string(Minor) + '.' + std::to_string(Revision) +
         '.' + std::to_string(Build);
}

}  // namespace compat
