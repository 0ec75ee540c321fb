// The prolog of the input: the text brought into the UTF-8 form pugixml parses (encoding.h
// converts), the XML declaration and any document type declaration in the prolog checked, NUL
// bytes refused. The markup after the prolog is checked by the markup checker (checker.h).
// Private to the component.
#ifndef COMMONLIB_SRC_XML_PROLOG_H_
#define COMMONLIB_SRC_XML_PROLOG_H_

#include <cstddef>
#include <string>

#include "encoding.h"
#include "failure.h"

namespace xml {
namespace detail {

// Whether text is in the usual form, which PrepareText takes as it is: UTF-8 without a
// byte-order mark, with at most a plain XML declaration (version 1.0, encoding UTF-8 or none)
// and white space before the root element's start tag. Its NUL bytes are found when it is
// copied for the parser (CopyFindingNul), the only fault PrepareText could find in it.
// When it is, *declaration (where declaration is not null) is the size of its XML declaration
// (0 when it has none), which is then known to be well-formed and in its place; else
// *declaration is left as it is.
bool IsUsualText(const std::string& text, std::size_t* declaration);

// Brings text into the UTF-8 form the parser reads, with the prolog checked. On return,
// *out points at text or at converted (filled when the text is in UTF-16, after a byte-order
// mark or starting with "<?" in UTF-16 and declaring UTF-16, or declares ISO-8859-1 or
// windows-1252), *encoding tells which, and *start is the offset of the first byte after a
// UTF-8 byte-order mark. Refuses (false, failure filled) UTF-32 text (named by its byte
// order), a document type declaration anywhere in the prolog, an XML declaration that is not
// of the XML 1.0 form (version "1." and digits, encoding name syntax, standalone "yes" or
// "no"), an encoding the text is not in, that contradicts its byte-order mark or that is not
// supported, US-ASCII text with a byte of 0x80 and above, UTF-16 without a byte-order mark
// whose declaration names no UTF-16, and UTF-16 that does not decode. Every byte sequence
// of UTF-8 text passes unchanged (bytes that do not form UTF-8 are carried as they are).
// Offsets of failures after a conversion count bytes of the converted text. NUL bytes
// are refused before the declaration is read, except in UTF-8 text with the usual prolog
// (nothing to convert, a plain declaration or none), where the copy made for the parser
// finds them (CopyFindingNul, which finds them in every text).
bool PrepareText(const std::string& text, std::string& converted, const std::string** out,
                 std::size_t* start, SourceEncoding* encoding, CheckFailure& failure);

}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_PROLOG_H_
