// 128-bit GUID value: text forms and random generation.
#include "guid/guid.h"

#include <unistd.h>

#include <cstring>
#include <random>
#include <stdexcept>

namespace guid {

namespace {

const char kLowerHex[] = "0123456789abcdef";
const char kUpperHex[] = "0123456789ABCDEF";

// Offsets of the dashes in the 36-character form.
bool IsDashPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes the 36-character form with the given digit table.
void FormatWith(const std::uint8_t* bytes, const char* digits, char* out) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    if (IsDashPosition(pos)) out[pos++] = '-';
    out[pos++] = digits[bytes[i] >> 4];
    out[pos++] = digits[bytes[i] & 0x0F];
  }
}

// The random engine of the calling thread. It is reseeded in a child process after fork,
// so that parent and child do not produce the same sequence.
struct ThreadGenerator {
  std::mt19937_64 engine;
  pid_t pid;
  bool seeded;
};

std::mt19937_64& Engine() {
  thread_local ThreadGenerator generator = {std::mt19937_64(), 0, false};
  const pid_t pid = getpid();
  if (!generator.seeded || generator.pid != pid) {
    std::random_device device;
    std::seed_seq seeds{device(), device(), device(), device(),
                        device(), device(), device(), device()};
    generator.engine.seed(seeds);
    generator.pid = pid;
    generator.seeded = true;
  }
  return generator.engine;
}

}  // namespace

guid_t::guid_t(const std::uint8_t (&bytes)[16]) { std::memcpy(bytes_, bytes, sizeof(bytes_)); }

guid_t guid_t::FromStr(const std::string& text) {
  guid_t result;
  if (!TryParse(text.data(), text.size(), result)) {
    throw std::invalid_argument("'" + text + "' is not a GUID");
  }
  return result;
}

bool guid_t::TryParse(const char* text, std::size_t size, guid_t& out) {
  if (size == 38) {
    if (text[0] != '{' || text[37] != '}') return false;
    ++text;
    size = 36;
  }
  if (size != 36) return false;
  std::uint8_t bytes[16];
  std::size_t byte = 0;
  for (std::size_t pos = 0; pos < 36;) {
    if (IsDashPosition(pos)) {
      if (text[pos] != '-') return false;
      ++pos;
      continue;
    }
    const int high = HexValue(text[pos]);
    const int low = HexValue(text[pos + 1]);
    if (high < 0 || low < 0) return false;
    bytes[byte++] = static_cast<std::uint8_t>(high << 4 | low);
    pos += 2;
  }
  std::memcpy(out.bytes_, bytes, sizeof(bytes));
  return true;
}

guid_t guid_t::Generate() {
  std::mt19937_64& engine = Engine();
  std::uint8_t bytes[16];
  for (std::size_t half = 0; half < 2; ++half) {
    std::uint64_t bits = engine();
    for (std::size_t i = 0; i < 8; ++i) {
      bytes[half * 8 + i] = static_cast<std::uint8_t>(bits);
      bits >>= 8;
    }
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return guid_t(bytes);
}

std::string guid_t::ToStr() const {
  char text[36];
  Format(text);
  return std::string(text, sizeof(text));
}

std::string guid_t::ToAStr() const {
  char text[38];
  text[0] = '{';
  FormatWith(bytes_, kUpperHex, text + 1);
  text[37] = '}';
  return std::string(text, sizeof(text));
}

void guid_t::Format(char* out) const { FormatWith(bytes_, kLowerHex, out); }

bool guid_t::IsNil() const {
  for (std::uint8_t b : bytes_) {
    if (b != 0) return false;
  }
  return true;
}

bool operator==(const guid_t& a, const guid_t& b) {
  return std::memcmp(a.bytes_, b.bytes_, sizeof(a.bytes_)) == 0;
}

bool operator<(const guid_t& a, const guid_t& b) {
  return std::memcmp(a.bytes_, b.bytes_, sizeof(a.bytes_)) < 0;
}

}  // namespace guid
