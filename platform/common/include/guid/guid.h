// 128-bit GUID value.
#ifndef COMMONLIB_GUID_GUID_H_
#define COMMONLIB_GUID_GUID_H_

#include <cstdint>
#include <string>

#include "commonlib/export.h"

namespace guid {

// A 128-bit GUID held as 16 bytes in text order (the first byte is the first two hex digits
// of the text form). The default value is the nil GUID, all bytes zero.
// A plain value: copyable, comparable, no shared state.
class COMMONLIB_API guid_t {
 public:
  guid_t() : bytes_() {}
#if COMMONLIB_EXTENSIONS  // extensions of the stand-ins
  explicit guid_t(const std::uint8_t (&bytes)[16]);

  // Parses "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", with or without surrounding braces, hex
  // digits in either case. Throws std::invalid_argument quoting the text otherwise.
  static guid_t FromStr(const std::string& text);
  // Parses like FromStr; returns false (and leaves out untouched) for text of another form.
  static bool TryParse(const char* text, std::size_t size, guid_t& out);
  // A new random (version 4) GUID.
  static guid_t Generate();

  // Lower-case "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", the form the XML GUID attributes use.
  std::string ToStr() const;
#endif  // COMMONLIB_EXTENSIONS

  // Upper-case with braces, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; FromStr reads it back.
  std::string ToAStr() const;
#if COMMONLIB_EXTENSIONS  // extensions of the stand-ins
  // Writes the 36 characters of ToStr into out (no terminator).
  void Format(char* out) const;

  bool IsNil() const;
  const std::uint8_t* Bytes() const { return bytes_; }
#endif  // COMMONLIB_EXTENSIONS

  friend bool operator==(const guid_t& a, const guid_t& b);
  friend bool operator!=(const guid_t& a, const guid_t& b) { return !(a == b); }
  friend bool operator<(const guid_t& a, const guid_t& b);

 private:
  std::uint8_t bytes_[16];
};

COMMONLIB_API bool operator==(const guid_t& a, const guid_t& b);
COMMONLIB_API bool operator<(const guid_t& a, const guid_t& b);

}  // namespace guid

#endif  // COMMONLIB_GUID_GUID_H_
