// The XML reader's prolog and encoding: the text brought into the UTF-8 form pugixml parses
// (UTF-16 after a byte-order mark and the single-byte encodings a declaration names are
// converted, UTF-32 is refused), the XML declaration and any document type declaration in the
// prolog checked, NUL bytes refused; and the way back from an offset into that form to the
// input's offset, line and column. The markup after the prolog is checked in xml_check.cpp.
#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "xml_chars.h"
#include "xml_check.h"
#include "xml_scan.h"

namespace xml {
namespace detail {

namespace {

// ---- Prolog and encoding ------------------------------------------------------------------

bool Fails(CheckFailure& failure, std::size_t offset, const std::string& reason) {
  failure.reason = reason;
  failure.offset = offset;
  return false;
}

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

// The first offset at or after p that is not XML white space.
std::size_t SkipSpaceAt(const std::string& text, std::size_t p) {
  while (p < text.size() && (ClassOf(static_cast<unsigned char>(text[p])) & kSpace)) ++p;
  return p;
}

// A document type declaration anywhere in the prolog: before the first element, after
// white space, comments, processing instructions and the XML declaration.
bool CheckNoDoctype(const std::string& text, std::size_t start, CheckFailure& failure) {
  std::size_t p = start;
  for (;;) {
    p = SkipSpaceAt(text, p);
    std::size_t end;
    if (text.compare(p, 9, "<!DOCTYPE") == 0) return Fails(failure, p, kDoctypeReason);
    if (text.compare(p, 4, "<!--") == 0) {
      end = text.find("-->", p + 4);
      if (end != std::string::npos) end += 3;
    } else if (text.compare(p, 2, "<?") == 0) {
      end = text.find("?>", p + 2);
      if (end != std::string::npos) end += 2;
    } else {
      return true;
    }
    if (end == std::string::npos) return true;
    p = end;
  }
}

// The XML declaration's parts, as far as they are read.
struct Declaration {
  std::string encoding;  // empty when not given
  std::size_t encodingOffset = 0;
};

// Reads a pseudo-attribute of the XML declaration at p: name, Eq, quoted value.
bool ReadPseudoAttribute(const std::string& text, std::size_t& p, const char* name,
                         std::string& value, std::size_t& valueOffset) {
  const std::size_t size = std::strlen(name);
  if (text.compare(p, size, name) != 0) return false;
  std::size_t q = SkipSpaceAt(text, p + size);
  if (q >= text.size() || text[q] != '=') return false;
  q = SkipSpaceAt(text, q + 1);
  if (q >= text.size() || (text[q] != '"' && text[q] != '\'')) return false;
  const char quote = text[q];
  const std::size_t end = text.find_first_of(std::string(1, quote) + "<>?", q + 1);
  if (end == std::string::npos || text[end] != quote) return false;
  value = text.substr(q + 1, end - q - 1);
  valueOffset = q + 1;
  p = end + 1;
  return true;
}

bool IsEncodingName(const std::string& name) {
  if (name.empty() || !((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return false;
  }
  for (const char c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
          c == '_' || c == '-')) {
      return false;
    }
  }
  return true;
}

// Whether a declared version is "1." and one or more digits. A document labelled with a later
// 1.x version is read as XML 1.0, as XML 1.0 asks of its processors; what such a document uses
// of the later version is refused as it would be in any document.
bool IsVersion1(const std::string& value) {
  if (value.size() < 3 || value[0] != '1' || value[1] != '.') return false;
  for (std::size_t i = 2; i < value.size(); ++i) {
    if (value[i] < '0' || value[i] > '9') return false;
  }
  return true;
}

// The XML declaration at start, when the text begins with one: '<?xml' VersionInfo
// EncodingDecl? SDDecl? S? '?>', version "1." and digits.
bool CheckXmlDeclaration(const std::string& text, std::size_t start, Declaration& declaration,
                         CheckFailure& failure) {
  if (text.compare(start, 5, "<?xml") != 0 || start + 5 >= text.size() ||
      !((ClassOf(static_cast<unsigned char>(text[start + 5])) & kSpace) ||
        text[start + 5] == '?')) {
    return true;  // none (a PI with another spelling of "xml" is refused as a reserved target)
  }
  const std::string malformed = "malformed XML declaration";
  std::size_t p = start + 5;
  std::size_t q = SkipSpaceAt(text, p);
  std::string value;
  std::size_t valueOffset = 0;
  if (q == p || !ReadPseudoAttribute(text, q, "version", value, valueOffset)) {
    if (text.compare(q, 7, "version") == 0) return Fails(failure, q, malformed);
    return Fails(failure, q, "XML declaration without a version first");
  }
  if (!IsVersion1(value)) {
    return Fails(failure, valueOffset, "XML version " + Quoted(value) + " is not supported");
  }
  p = q;
  q = SkipSpaceAt(text, p);
  if (q != p && text.compare(q, 8, "encoding") == 0) {
    if (!ReadPseudoAttribute(text, q, "encoding", value, valueOffset)) {
      return Fails(failure, q, malformed);
    }
    if (!IsEncodingName(value)) {
      return Fails(failure, valueOffset, "invalid encoding name " + Quoted(value));
    }
    declaration.encoding = value;
    declaration.encodingOffset = valueOffset;
    p = q;
    q = SkipSpaceAt(text, p);
  }
  if (q != p && text.compare(q, 10, "standalone") == 0) {
    if (!ReadPseudoAttribute(text, q, "standalone", value, valueOffset)) {
      return Fails(failure, q, malformed);
    }
    if (value != "yes" && value != "no") {
      return Fails(failure, valueOffset, "standalone must be 'yes' or 'no', not " + Quoted(value));
    }
    q = SkipSpaceAt(text, q);
  }
  if (text.compare(q, 2, "?>") != 0) return Fails(failure, q, malformed);
  return true;
}

// Appends the UTF-8 form of code.
void AppendUtf8(std::uint32_t code, std::string& out) {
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

// UTF-16 from offset from (after its byte-order mark, or 0 for text without one) into UTF-8.
bool Utf16ToUtf8(const std::string& text, std::size_t from, bool bigEndian, std::string& out,
                 CheckFailure& failure) {
  const unsigned char* const data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (size % 2 != 0) return Fails(failure, 0, "UTF-16 text ends in the middle of a character");
  out.clear();
  out.reserve(size / 2);
  for (std::size_t i = from; i < size; i += 2) {
    std::uint32_t unit = bigEndian ? (data[i] << 8 | data[i + 1]) : (data[i + 1] << 8 | data[i]);
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      std::uint32_t low = 0;
      if (unit <= 0xDBFF && i + 3 < size) {
        low = bigEndian ? (data[i + 2] << 8 | data[i + 3]) : (data[i + 3] << 8 | data[i + 2]);
      }
      if (low < 0xDC00 || low > 0xDFFF) {
        return Fails(failure, out.size(), "unpaired surrogate in UTF-16 text");
      }
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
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

// Names of encodings whose text is not ASCII-compatible, so a text that reads as ASCII here
// cannot be in them.
bool IsWideEncodingName(const std::string& encoding) {
  return IsUtf16Name(encoding) || EqualsIgnoringCase(encoding, "UTF-32") ||
         EqualsIgnoringCase(encoding, "UTF-32LE") || EqualsIgnoringCase(encoding, "UTF-32BE") ||
         EqualsIgnoringCase(encoding, "UCS-2") || EqualsIgnoringCase(encoding, "UCS-4") ||
         EqualsIgnoringCase(encoding, "ISO-10646-UCS-2") ||
         EqualsIgnoringCase(encoding, "ISO-10646-UCS-4");
}

// The names peers write for the encodings read here, in any case: the registered name and its
// registered aliases (those of the EncName form: no "ISO_8859-1:1987"), then the usual
// unregistered spellings.
const char* const kUtf8Names[] = {"UTF-8", "csUTF8", "UTF8"};
const char* const kAsciiNames[] = {"US-ASCII", "iso-ir-6", "ANSI_X3.4-1968", "ANSI_X3.4-1986",
                                   "ISO646-US", "us", "IBM367", "cp367", "csASCII", "ASCII"};
const char* const kLatin1Names[] = {"ISO-8859-1", "ISO_8859-1", "iso-ir-100", "latin1", "l1",
                                    "IBM819", "CP819", "csISOLatin1", "ISO8859-1", "ISO8859_1",
                                    "ISO_8859_1", "latin-1"};
const char* const kWindows1252Names[] = {"windows-1252", "cswindows1252", "cp1252", "windows1252"};

template <std::size_t N>
bool IsNameIn(const std::string& encoding, const char* const (&names)[N]) {
  for (const char* name : names) {
    if (EqualsIgnoringCase(encoding, name)) return true;
  }
  return false;
}

bool IsUtf8Name(const std::string& encoding) { return IsNameIn(encoding, kUtf8Names); }
bool IsAsciiName(const std::string& encoding) { return IsNameIn(encoding, kAsciiNames); }
bool IsLatin1Name(const std::string& encoding) { return IsNameIn(encoding, kLatin1Names); }
bool IsWindows1252Name(const std::string& encoding) {
  return IsNameIn(encoding, kWindows1252Names);
}

// US-ASCII text holds no byte of 0x80 and above.
bool CheckAscii(const std::string& text, const std::string& quoted, CheckFailure& failure) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      static const char kDigits[] = "0123456789ABCDEF";
      return Fails(failure, i,
                   std::string("byte 0x") + kDigits[c >> 4] + kDigits[c & 15] +
                       " in text of the declared encoding " + quoted);
    }
  }
  return true;
}

// windows-1252 is ISO-8859-1 but for 0x80 to 0x9F, which hold printable characters there; 0
// marks the five bytes it leaves undefined.
const std::uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Converts single-byte text to UTF-8, windows-1252 when windows1252 is set, else ISO-8859-1.
bool SingleByteToUtf8(const std::string& text, bool windows1252, std::string& out,
                      CheckFailure& failure) {
  out.clear();
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::uint32_t code = c;
    if (windows1252 && c >= 0x80 && c <= 0x9F) {
      code = kWindows1252High[c - 0x80];
      if (code == 0) return Fails(failure, i, "byte undefined in windows-1252");
    }
    AppendUtf8(code, out);
  }
  return true;
}

// The prolog most documents have: at most the XML declaration in one of the two forms
// writers give it (version 1.0, encoding UTF-8 or none), white space, then the root element's
// start tag. Such a prolog has nothing the full reading below would refuse or convert, and no
// document type declaration can come before the root; any other prolog is read in full.
// *declaration, where given, is then the size of its XML declaration, 0 when it has none (and
// is left as it is for any other prolog).
bool IsPlainProlog(const std::string& text, std::size_t start, std::size_t* declaration) {
  static const char kPlain[] = "<?xml version=\"1.0\"?>";
  static const char kUtf8[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const char* p = text.c_str() + start;
  const std::size_t rest = text.size() - start;
  // Compared by memcmp of a constant size after a test of the size, which compiles to a few
  // loads instead of a call.
  std::size_t size = 0;  // of the declaration
  if (p[0] == '<' && p[1] == '?') {
    if (rest >= sizeof(kPlain) - 1 && std::memcmp(p, kPlain, sizeof(kPlain) - 1) == 0) {
      size = sizeof(kPlain) - 1;
    } else if (rest >= sizeof(kUtf8) - 1 && std::memcmp(p, kUtf8, sizeof(kUtf8) - 1) == 0) {
      size = sizeof(kUtf8) - 1;
    } else {
      return false;
    }
  }
  const unsigned char* q = SkipSpace(reinterpret_cast<const unsigned char*>(p + size));
  if (q[0] != '<' || (ClassOf(q[1]) & (kNameStart | kHigh)) == 0) return false;
  if (declaration != nullptr) *declaration = size;  // only for a prolog of this form
  return true;
}

bool NoNul(const std::string& text, CheckFailure& failure) {
  const std::size_t nul = FirstNul(text);
  return nul == text.size() || Fails(failure, nul, kNulReason);
}

}  // namespace

namespace {

// The name of the UTF-32 form text is in (judged from its first four bytes: a byte-order mark
// or a '<'), and whether it has a mark; null for text in no UTF-32 form.
const char* Utf32Form(const std::string& text, bool* mark) {
  if (text.size() < 4) return nullptr;
  const char* const head = text.data();
  *mark = true;
  if (std::memcmp(head, "\0\0\xfe\xff", 4) == 0) return "UTF-32BE";
  if (std::memcmp(head, "\xff\xfe\0\0", 4) == 0) return "UTF-32LE";
  *mark = false;
  if (std::memcmp(head, "\0\0\0<", 4) == 0) return "UTF-32BE";
  if (std::memcmp(head, "<\0\0\0", 4) == 0) return "UTF-32LE";
  return nullptr;
}

}  // namespace

bool IsUsualText(const std::string& text, std::size_t* declaration) {
  // UTF-8 without a mark, whose second byte is no NUL (as it is in UTF-16 and UTF-32 text
  // without a mark), with the usual prolog.
  return text.size() >= 2 && text[0] == '<' && text[1] != '\0' &&
         IsPlainProlog(text, 0, declaration);
}

bool PrepareText(const std::string& text, std::string& converted, const std::string** out,
                 std::size_t* start, SourceEncoding* encodingUsed, CheckFailure& failure) {
  *out = &text;
  *start = 0;
  *encodingUsed = SourceEncoding::kUtf8;
  if (IsUsualText(text, nullptr)) return true;
  bool utf32Mark = false;
  if (const char* utf32 = Utf32Form(text, &utf32Mark)) {
    return Fails(
        failure, 0,
        std::string(utf32) + " text " +
            (utf32Mark ? "is not supported" : "without a byte-order mark is not supported"));
  }
  const bool utf16Mark = text.size() >= 2 && ((text[0] == '\xfe' && text[1] == '\xff') ||
                                              (text[0] == '\xff' && text[1] == '\xfe'));
  // Without a mark, "<?" in UTF-16 tells the byte order; the declaration must then name
  // UTF-16 (checked below).
  const bool utf16Unmarked =
      !utf16Mark && text.size() >= 4 &&
      (std::memcmp(text.data(), "\0<\0?", 4) == 0 || std::memcmp(text.data(), "<\0?\0", 4) == 0);
  const bool utf16 = utf16Mark || utf16Unmarked;
  const bool bigEndian = utf16Mark ? text[0] == '\xfe' : utf16Unmarked && text[0] == '\0';
  if (utf16) {
    *out = &converted;  // failures count bytes of what is converted so far
    *encodingUsed = utf16Mark ? (bigEndian ? SourceEncoding::kUtf16Be : SourceEncoding::kUtf16Le)
                              : (bigEndian ? SourceEncoding::kUtf16BeUnmarked
                                           : SourceEncoding::kUtf16LeUnmarked);
    if (!Utf16ToUtf8(text, utf16Mark ? 2 : 0, bigEndian, converted, failure)) return false;
    // A second mark is a character before the root element (pugixml would skip it as the
    // UTF-8 mark of the converted text).
    if (converted.compare(0, 3, "\xef\xbb\xbf") == 0) {
      return Fails(failure, 0, "text outside the root element");
    }
  } else if (text.size() >= 2 &&
             ((text[0] == '\0' && text[1] == '<') || (text[0] == '<' && text[1] == '\0'))) {
    return Fails(failure, 0, "UTF-16 text without a byte-order mark");
  }
  const std::string& utf8 = **out;
  const bool bom =
      !utf16 && utf8.size() >= 3 && utf8[0] == '\xef' && utf8[1] == '\xbb' && utf8[2] == '\xbf';
  if (bom) *start = 3;
  if (!utf16 && IsPlainProlog(utf8, *start, nullptr)) return true;  // NUL bytes: as above

  // The prolog scan reads lengths, not NUL-terminated text, so a document type declaration
  // is named even before a NUL byte later in the text.
  if (!CheckNoDoctype(utf8, *start, failure)) return false;
  if (!NoNul(utf8, failure)) return false;
  Declaration declaration;
  if (!CheckXmlDeclaration(utf8, *start, declaration, failure)) return false;
  const std::string& encoding = declaration.encoding;
  const char* const utf16Form = bigEndian ? "UTF-16BE" : "UTF-16LE";
  if (utf16Unmarked && encoding.empty()) {
    return Fails(failure, 0,
                 std::string(utf16Form) + " text without a byte-order mark declares no encoding");
  }
  if (encoding.empty()) return true;
  const std::string quoted = Quoted(encoding);
  if (utf16Unmarked) {
    if (!EqualsIgnoringCase(encoding, "UTF-16") && !EqualsIgnoringCase(encoding, utf16Form)) {
      return Fails(failure, declaration.encodingOffset,
                   std::string(utf16Form) +
                       " text without a byte-order mark declares the encoding " + quoted);
    }
  } else if (utf16) {
    // The mark decides the byte order; a declaration may name it, but not the other one.
    if (!EqualsIgnoringCase(encoding, "UTF-16") &&
        !EqualsIgnoringCase(encoding, bigEndian ? "UTF-16BE" : "UTF-16LE")) {
      return Fails(failure, declaration.encodingOffset,
                   std::string("text with a ") + utf16Form +
                       " byte-order mark declares the encoding " + quoted);
    }
  } else if (bom) {
    if (!IsUtf8Name(encoding)) {
      return Fails(failure, declaration.encodingOffset,
                   "text with a UTF-8 byte-order mark declares the encoding " + quoted);
    }
  } else if (IsLatin1Name(encoding) || IsWindows1252Name(encoding)) {
    if (!SingleByteToUtf8(text, IsWindows1252Name(encoding), converted, failure)) return false;
    *out = &converted;
    *encodingUsed = SourceEncoding::kSingleByte;
  } else if (IsWideEncodingName(encoding)) {
    return Fails(failure, declaration.encodingOffset,
                 "text is not in its declared encoding " + quoted);
  } else if (IsAsciiName(encoding)) {
    return CheckAscii(text, quoted, failure);
  } else if (!IsUtf8Name(encoding)) {
    return Fails(failure, declaration.encodingOffset, "unsupported encoding " + quoted);
  }
  return true;
}

std::size_t InputOffset(SourceEncoding encoding, const std::string& prepared, std::size_t offset) {
  if (encoding == SourceEncoding::kUtf8) return offset;
  if (offset > prepared.size()) offset = prepared.size();
  // Each character of the input became one UTF-8 sequence, whose length its first byte tells:
  // a single byte of the input, or in UTF-16 one unit (two bytes) or a pair of surrogates for
  // the four-byte sequences. The offset is taken to the start of the character that holds it.
  const bool utf16 = encoding != SourceEncoding::kSingleByte;
  // at counts bytes of the input, from after the UTF-16 byte-order mark where there is one.
  const bool mark = encoding == SourceEncoding::kUtf16Le || encoding == SourceEncoding::kUtf16Be;
  std::size_t at = mark ? 2 : 0;
  std::size_t produced = 0;  // into prepared
  while (produced < prepared.size()) {
    const unsigned char lead = static_cast<unsigned char>(prepared[produced]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (produced + length > offset) break;
    produced += length;
    at += !utf16 ? 1 : length == 4 ? 4 : 2;
  }
  return at;
}

void LineIndex::Build(const std::string& text, std::size_t end) {
  if (end > text.size()) end = text.size();
  Start(end);
  const char* const data = text.data();
  // Offsets while there are few, found by memchr; past one per 64 bytes, bits for all, the
  // rest of the text read byte by byte.
  std::size_t at = 0;
  while (at < end) {
    const void* const found = std::memchr(data + at, '\n', end - at);
    if (found == nullptr) return;
    const std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    Add(lf);
    at = lf + 1;
    if (!bits_.empty()) {
      for (std::size_t i = at; i < end; ++i) {
        bits_[i / 64] |= static_cast<std::uint64_t>(data[i] == '\n') << (i % 64);
      }
      return;
    }
  }
}

void LineIndex::AddBit(std::size_t offset) {
  if (bits_.empty()) {
    bits_.assign(size_ / 64 + 1, 0);
    for (const std::size_t lf : offsets_) bits_[lf / 64] |= std::uint64_t(1) << (lf % 64);
    std::vector<std::size_t>().swap(offsets_);
    maxOffsets_ = 0;
  }
  bits_[offset / 64] |= std::uint64_t(1) << (offset % 64);
}

void LineIndex::Before(std::size_t offset, std::size_t* count, std::size_t* lineStart) const {
  if (bits_.empty()) {
    const std::vector<std::size_t>::const_iterator after =
        std::lower_bound(offsets_.begin(), offsets_.end(), offset);
    *count = static_cast<std::size_t>(after - offsets_.begin());
    *lineStart = after == offsets_.begin() ? 0 : *(after - 1) + 1;
    return;
  }
  if (offset > bits_.size() * 64) offset = bits_.size() * 64;
  // The bits below offset: whole words, then the low part of the word that holds it.
  const std::size_t word = offset / 64;
  const std::uint64_t partial =
      word < bits_.size() ? bits_[word] & ((std::uint64_t(1) << (offset % 64)) - 1) : 0;
  std::size_t n = std::bitset<64>(partial).count();
  for (std::size_t w = 0; w < word; ++w) n += std::bitset<64>(bits_[w]).count();
  *count = n;
  *lineStart = 0;
  std::uint64_t bits = partial;
  for (std::size_t w = word + 1; w-- > 0;) {
    if (w < word) bits = bits_[w];
    if (bits == 0) continue;
    std::size_t high = 63;
    while (!(bits & (std::uint64_t(1) << high))) --high;
    *lineStart = w * 64 + high + 1;
    return;
  }
}

SourcePosition PositionOf(SourceEncoding encoding, const std::string& prepared,
                          const LineIndex& lines, std::size_t offset) {
  // The LF bytes before offset: the line is one more than their number, and it starts after
  // the last of them (the first line at the start of the input, a byte-order mark included).
  std::size_t count = 0;
  std::size_t lineStart = 0;
  lines.Before(offset, &count, &lineStart);
  SourcePosition position;
  position.offset = InputOffset(encoding, prepared, offset);
  position.line = count + 1;
  position.column =
      position.offset - (count == 0 ? 0 : InputOffset(encoding, prepared, lineStart)) + 1;
  return position;
}

}  // namespace detail
}  // namespace xml
