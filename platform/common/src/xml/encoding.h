// Encodings of the input: how the text the parser reads was made from it, the names a
// declaration may give, the UTF-32 forms that are refused, and the conversions of UTF-16 and
// of the single-byte encodings into UTF-8. Private to the component; the prolog (prolog.cpp)
// decides which applies.
#ifndef COMMONLIB_SRC_XML_ENCODING_H_
#define COMMONLIB_SRC_XML_ENCODING_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "failure.h"

namespace xml {
namespace detail {

// How the text the parser reads was made from the input: taken as it is (UTF-8), or
// converted to UTF-8 from UTF-16 (after a byte-order mark, or without one where the text
// starts with "<?" in UTF-16 and declares UTF-16) or from a single-byte encoding.
enum class SourceEncoding {
  kUtf8,
  kUtf16Le,
  kUtf16Be,
  kUtf16LeUnmarked,
  kUtf16BeUnmarked,
  kSingleByte
};

// Whether a equals b but for the case of ASCII letters.
bool EqualsIgnoringCase(const std::string& a, const char* b);

// The names of the encodings a declaration may give, by family, in any case: the registered
// name and its registered aliases, then the usual unregistered spellings.
bool IsUtf16Name(const std::string& encoding);
// Names of encodings whose text is not ASCII-compatible, so a text that reads as ASCII here
// cannot be in them.
bool IsWideEncodingName(const std::string& encoding);
bool IsUtf8Name(const std::string& encoding);
bool IsAsciiName(const std::string& encoding);
bool IsLatin1Name(const std::string& encoding);
bool IsWindows1252Name(const std::string& encoding);

// The name of the UTF-32 form text is in (judged from its first four bytes: a byte-order mark
// or a '<'), and whether it has a mark; null for text in no UTF-32 form.
const char* Utf32Form(const std::string& text, bool* mark);

// UTF-16 from offset from (after its byte-order mark, or 0 for text without one) into UTF-8;
// false with failure filled (offsets into out) for text that does not decode or holds a
// character XML does not have.
bool Utf16ToUtf8(const std::string& text, std::size_t from, bool bigEndian, std::string& out,
                 CheckFailure& failure);

// Whether text, declared US-ASCII (quoted: the declared name in quotes), holds no byte of 0x80
// and above; false with failure filled at the first.
bool CheckAscii(const std::string& text, const std::string& quoted, CheckFailure& failure);

// Single-byte text into UTF-8: windows-1252 when windows1252 is set, else ISO-8859-1; false
// with failure filled for a byte windows-1252 leaves undefined.
bool SingleByteToUtf8(const std::string& text, bool windows1252, std::string& out,
                      CheckFailure& failure);

}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_ENCODING_H_
