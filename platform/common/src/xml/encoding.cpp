// Encodings of the input (encoding.h).
#include "encoding.h"

#include <cstring>

#include "chars.h"

namespace xml {
namespace detail {

// Turns input text into the UTF-8 the parser reads, and recognises the encoding names a
// declaration may give. The name tests all come down to this comparison, which folds ASCII letters
// only and so does not depend on the locale. The two converters decode one character at a time and
// append it through AppendUtf8, while CheckAscii only looks, since ASCII is UTF-8 already. After a
// refusal, out is not a complete conversion and must not be used as one.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
  const std::size_t size = std::strlen(b);
  if (a.size() != size) return false;
  for (std::size_t i = 0; i < size; ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

namespace {

// Appends the UTF-8 form of code.
void AppendUtf8(std::uint32_t code, std::string& out) {
  // The callers pass a code point of at most 0x10FFFF that is no surrogate, so four bytes always
  // suffice and nothing is checked here. U+20AC, for example, takes the three-byte branch and
  // gives E2 82 AC.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

bool Utf16ToUtf8(const std::string& text, std::size_t from, bool bigEndian, std::string& out,
                 CheckFailure& failure) {
  const unsigned char* const data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  // An even size lets the loop read data[i + 1] without a test of its own, provided that from is
  // even too.
  if (size % 2 != 0) return Fails(failure, 0, "UTF-16 text ends in the middle of a character");
  out.clear();
  // Exact for ASCII text, one byte for each two-byte unit; other text may make out grow.
  out.reserve(size / 2);
  for (std::size_t i = from; i < size; i += 2) {
    std::uint32_t unit = bigEndian ? (data[i] << 8 | data[i + 1]) : (data[i + 1] << 8 | data[i]);
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      std::uint32_t low = 0;
      // The second unit of a pair takes bytes i + 2 and i + 3. When the text ends before them, or
      // unit is itself a low surrogate, low stays 0 and the range test below refuses it.
      if (unit <= 0xDBFF && i + 3 < size) {
        low = bigEndian ? (data[i + 2] << 8 | data[i + 3]) : (data[i + 3] << 8 | data[i + 2]);
      }
      if (low < 0xDC00 || low > 0xDFFF) {
        // The offset is the length of the UTF-8 written so far, because positions are counted in
        // the converted text.
        return Fails(failure, out.size(), "unpaired surrogate in UTF-16 text");
      }
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A pair yields 0x10000 to
      // 0x10FFFF, all of them XML characters, so IsCharCode is not asked.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      // Skips the low surrogate; the loop's own step skips the high one.
      i += 2;
    } else if (!IsCharCode(unit)) {
      // Decoded characters are held to the Char production; only bytes of UTF-8 text pass
      // through as they are.
      return Fails(failure, out.size(),
                   "character U+" + Hex(unit) + ", which is not an XML character, in UTF-16 text");
    }
    AppendUtf8(unit, out);
  }
  return true;
}

bool IsUtf16Name(const std::string& encoding) {
  return EqualsIgnoringCase(encoding, "UTF-16") || EqualsIgnoringCase(encoding, "UTF-16LE") ||
         EqualsIgnoringCase(encoding, "UTF-16BE");
}

bool IsWideEncodingName(const std::string& encoding) {
  return IsUtf16Name(encoding) || EqualsIgnoringCase(encoding, "UTF-32") ||
         EqualsIgnoringCase(encoding, "UTF-32LE") || EqualsIgnoringCase(encoding, "UTF-32BE") ||
         EqualsIgnoringCase(encoding, "UCS-2") || EqualsIgnoringCase(encoding, "UCS-4") ||
         EqualsIgnoringCase(encoding, "ISO-10646-UCS-2") ||
         EqualsIgnoringCase(encoding, "ISO-10646-UCS-4");
}

namespace {

// The names peers write for the encodings read here, in any case: the registered name and its
// registered aliases (those of the EncName form: no "ISO_8859-1:1987"), then the usual
// unregistered spellings.
const char* const kUtf8Names[] = {"UTF-8", "csUTF8", "UTF8"};
const char* const kAsciiNames[] = {"US-ASCII",  "iso-ir-6", "ANSI_X3.4-1968", "ANSI_X3.4-1986",
                                   "ISO646-US", "us",       "IBM367",         "cp367",
                                   "csASCII",   "ASCII"};
const char* const kLatin1Names[] = {"ISO-8859-1", "ISO_8859-1", "iso-ir-100", "latin1",
                                    "l1",         "IBM819",     "CP819",      "csISOLatin1",
                                    "ISO8859-1",  "ISO8859_1",  "ISO_8859_1", "latin-1"};
const char* const kWindows1252Names[] = {"windows-1252", "cswindows1252", "cp1252", "windows1252"};

// N is deduced from the array, so a name added to a list is searched without a count to update.
template <std::size_t N>
bool IsNameIn(const std::string& encoding, const char* const (&names)[N]) {
  for (const char* name : names) {
    if (EqualsIgnoringCase(encoding, name)) return true;
  }
  return false;
}

}  // namespace

bool IsUtf8Name(const std::string& encoding) { return IsNameIn(encoding, kUtf8Names); }
bool IsAsciiName(const std::string& encoding) { return IsNameIn(encoding, kAsciiNames); }
bool IsLatin1Name(const std::string& encoding) { return IsNameIn(encoding, kLatin1Names); }
bool IsWindows1252Name(const std::string& encoding) {
  return IsNameIn(encoding, kWindows1252Names);
}

bool CheckAscii(const std::string& text, const std::string& quoted, CheckFailure& failure) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // Here the offset counts bytes of the input itself, as nothing is converted.
      return Fails(failure, i,
                   "byte 0x" + Hex(c, 2) + " in text of the declared encoding " + quoted);
    }
  }
  return true;
}

namespace {

// windows-1252 is ISO-8859-1 but for 0x80 to 0x9F, which hold printable characters there; 0
// marks the five bytes it leaves undefined.
const std::uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

bool SingleByteToUtf8(const std::string& text, bool windows1252, std::string& out,
                      CheckFailure& failure) {
  out.clear();
  // Room for some bytes of 0x80 and above, which grow to two or three bytes each.
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // An ISO-8859-1 byte is its own code point: 0xE9 becomes U+00E9, written C3 A9.
    std::uint32_t code = c;
    if (windows1252 && c >= 0x80 && c <= 0x9F) {
      // Byte 0x80 reads entry 0, U+20AC; 0x81 reads entry 1, which is 0, and is refused.
      code = kWindows1252High[c - 0x80];
      // Unlike in Utf16ToUtf8, the offset counts bytes of the source text, not of out.
      if (code == 0) return Fails(failure, i, "byte undefined in windows-1252");
    }
    AppendUtf8(code, out);
  }
  return true;
}

const char* Utf32Form(const std::string& text, bool* mark) {
  // Too short to judge; mark is left unwritten, so it may be read only after a non-null result.
  if (text.size() < 4) return nullptr;
  const char* const head = text.data();
  *mark = true;
  // Compared with memcmp because the patterns hold NUL bytes, at which a string comparison would
  // stop.
  if (std::memcmp(head, "\0\0\xfe\xff", 4) == 0) return "UTF-32BE";
  // These bytes begin with FF FE, the UTF-16LE mark, so a caller must ask here before it takes
  // that mark for UTF-16.
  if (std::memcmp(head, "\xff\xfe\0\0", 4) == 0) return "UTF-32LE";
  *mark = false;
  if (std::memcmp(head, "\0\0\0<", 4) == 0) return "UTF-32BE";
  // UTF-16LE text starting with "<?" does not match, as its third byte is '?' and not NUL.
  if (std::memcmp(head, "<\0\0\0", 4) == 0) return "UTF-32LE";
  return nullptr;
}

}  // namespace detail
}  // namespace xml
