// 128-bit GUID value: text forms and random generation.
#include "guid/guid.h"

#include <unistd.h>

#include <cstring>
#include <random>
#include <stdexcept>

#include "exc/exc.h"

namespace guid {

namespace {

const char kLowerHex[] = "0123456789abcdef";
const char kUpperHex[] = "0123456789ABCDEF";

// Where the two hex digits of each byte stand in the 36-character form; the dashes are at 8,
// 13, 18 and 23.
const unsigned char kDigitOffsets[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

// The value of each byte as a hex digit, -1 for the others. Built at compile time, so it is
// ready before any static initialisation runs.
struct HexValues {
  constexpr HexValues() : value() {
    for (int c = 0; c < 256; ++c) value[c] = -1;
    for (int d = 0; d < 10; ++d) value['0' + d] = static_cast<signed char>(d);
    for (int d = 0; d < 6; ++d) {
      value['a' + d] = static_cast<signed char>(10 + d);
      value['A' + d] = static_cast<signed char>(10 + d);
    }
  }
  signed char value[256];
};
constexpr HexValues kHexValues;

// Writes the 36-character form with the given digit table.
void FormatWith(const std::uint8_t* bytes, const char* digits, char* out) {
  out[8] = out[13] = out[18] = out[23] = '-';
  for (std::size_t i = 0; i < 16; ++i) {
    out[kDigitOffsets[i]] = digits[bytes[i] >> 4];
    out[kDigitOffsets[i] + 1] = digits[bytes[i] & 0x0F];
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
    throw std::invalid_argument(exc::QuoteForMessage(text) + " is not a GUID");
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
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return false;
  std::uint8_t bytes[16];
  int invalid = 0;  // negative once any digit is not a hex digit
  for (std::size_t i = 0; i < 16; ++i) {
    const int high = kHexValues.value[static_cast<unsigned char>(text[kDigitOffsets[i]])];
    const int low = kHexValues.value[static_cast<unsigned char>(text[kDigitOffsets[i] + 1])];
    invalid |= high | low;
    bytes[i] =
        static_cast<std::uint8_t>(static_cast<unsigned>(high) << 4 | static_cast<unsigned>(low));
  }
  if (invalid < 0) return false;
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
