// The prolog of the input (prolog.h).
#include "prolog.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "chars.h"
#include "nul.h"
#include "quote.h"

namespace xml {
namespace detail {

const char kDoctypeReason[] = "document type declarations are not supported";
const char kNulReason[] = "NUL byte in the text";

namespace {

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
    return Fails(failure, valueOffset, "XML version " + Quote(value) + " is not supported");
  }
  p = q;
  q = SkipSpaceAt(text, p);
  if (q != p && text.compare(q, 8, "encoding") == 0) {
    if (!ReadPseudoAttribute(text, q, "encoding", value, valueOffset)) {
      return Fails(failure, q, malformed);
    }
    if (!IsEncodingName(value)) {
      return Fails(failure, valueOffset, "invalid encoding name " + Quote(value));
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
      return Fails(failure, valueOffset, "standalone must be 'yes' or 'no', not " + Quote(value));
    }
    q = SkipSpaceAt(text, q);
  }
  if (text.compare(q, 2, "?>") != 0) return Fails(failure, q, malformed);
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
  const std::string quoted = Quote(encoding);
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

}  // namespace detail
}  // namespace xml
