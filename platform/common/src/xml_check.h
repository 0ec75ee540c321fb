// Checks of the XML component's reader that pugixml leaves out: the encoding, the XML
// declaration, document type declarations, names, references, attribute values, text,
// comments, processing instructions and repeated attributes. Private to CommonLib.
#ifndef COMMONLIB_SRC_XML_CHECK_H_
#define COMMONLIB_SRC_XML_CHECK_H_

#include <cstddef>
#include <string>

namespace xml {
namespace detail {

// Why and where a text was refused: a short reason and the byte offset into the text that
// was checked.
struct CheckFailure {
  std::string reason;
  std::size_t offset = 0;
};

// The reason given for any document type declaration.
extern const char kDoctypeReason[];

// Whether size bytes at name form an XML name: the ASCII rules of the Name production
// exactly; bytes >= 0x80 that form UTF-8 characters must be name characters of XML 1.0
// (fifth edition), other bytes >= 0x80 pass as they are. A NUL never passes.
bool IsXmlName(const char* name, std::size_t size);

// Brings text into the UTF-8 form the parser reads, with the prolog checked. On return,
// *out points at text or at converted (filled when the text is in UTF-16, after a byte-order
// mark, or declares ISO-8859-1), and *start is the offset of the first byte after a UTF-8
// byte-order mark. Refuses (false, failure filled) a document type declaration anywhere in
// the prolog, an XML declaration that is not exactly of the XML 1.0 form (version "1.0",
// encoding name syntax, standalone "yes" or "no"), an encoding the text is not in or that is
// not supported, and UTF-16 that does not decode. Every byte sequence of UTF-8 text passes
// unchanged (bytes that do not form UTF-8 are carried as they are). Offsets of failures
// after a conversion count bytes of the converted text.
bool PrepareText(const std::string& text, std::string& converted, const std::string** out,
                 std::size_t* start, CheckFailure& failure);

// The offset into text of offset into prepared, the converted form PrepareText gave for it
// (the start of the character that holds it).
std::size_t OriginalOffset(const std::string& text, const std::string& prepared,
                           std::size_t offset);

// Checks the markup of text (from start) that pugixml has parsed: names, repeated
// attributes, '<' in attribute values, '&' that does not start a predefined entity or a
// character reference to an XML character, "]]>" in text, "--" in comments, processing
// instruction targets and document type declarations. One pass over the bytes, without
// recursion. false with failure filled at the first fault.
bool CheckMarkup(const std::string& text, std::size_t start, CheckFailure& failure);

// The ways the checks scan the bytes: one at a time, 16 at a time with SSE2, 32 at a time
// with AVX2. CheckMarkup above takes the widest one that the build has and the processor
// runs; every one gives the same result.
enum class ScanPath { kBytes, kSse2, kAvx2 };

// Whether the build has the path and the processor runs it.
bool HasScanPath(ScanPath path);

// CheckMarkup on the given path, or on the byte-by-byte path where it is not there.
bool CheckMarkup(const std::string& text, std::size_t start, CheckFailure& failure, ScanPath path);

}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_CHECK_H_
