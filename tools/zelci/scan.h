// A lexical view of a document that the XML component has already read: where each tag,
// attribute, text, comment and processing instruction stands in the bytes, and how each is
// written (quotes, spacing, references). check compares the view of a document with the view
// of what the writer gives back, and names what a round trip would not keep.
#ifndef ZELCLIENTINTERACTIONLIB_TOOLS_SCAN_H_
#define ZELCLIENTINTERACTIONLIB_TOOLS_SCAN_H_

#include <cstddef>
#include <string>
#include <vector>

namespace zelci {

struct ScannedAttribute {
  std::string name;
  std::size_t offset;       // of the name
  bool spaced;              // other than one blank before the name, or blanks around '='
  char quote;               // '"' or '\''
  std::size_t valueOffset;  // of the first byte after the quote
  std::size_t rawSize;      // of the value as written, references and all

  // The value as written, in the text that was scanned.
  std::string Raw(const std::string& text) const { return text.substr(valueOffset, rawSize); }
  // The value as read: references replaced, white space normalised.
  std::string Value(const std::string& text) const;
};

// A part of an element's content: a child element, a text, a comment, a processing
// instruction or a CDATA section, in document order.
struct ScannedElement;
struct ScannedContent {
  enum Kind { Element, Text, Comment, Instruction, CData };
  Kind kind;
  std::size_t offset;
  std::size_t size;     // of the text, comment, instruction or section as written
  std::size_t element;  // for Element: its index in ScannedDocument::elements

  std::string Raw(const std::string& text) const { return text.substr(offset, size); }
};

struct ScannedElement {
  std::string name;
  std::size_t offset;  // of the '<'
  std::vector<ScannedAttribute> attributes;
  bool spaceBeforeClose;  // white space before '>' or "/>"
  bool selfClosing;       // "<a/>" rather than "<a></a>"
  std::vector<ScannedContent> content;
};

// The scan keeps offsets into the text rather than copies of it, so that the view of a large
// document costs little more than its values.
struct ScannedDocument {
  std::string declaration;  // "<?xml ...?>" as written, or empty
  // What stands outside the root element (comments, instructions, a DOCTYPE, white space),
  // in document order.
  std::vector<ScannedContent> outside;
  std::vector<ScannedElement> elements;  // the root first
};

// The view of text, which the XML component has read as well-formed. Character references
// are replaced in values (&#N;, &#xN; and the five predefined entities); others are kept.
ScannedDocument Scan(const std::string& text);

// Line and column (1-based, counting bytes) of offset in text.
struct Position {
  std::size_t line;
  std::size_t column;
};
Position PositionOf(const std::string& text, std::size_t offset);

}  // namespace zelci

#endif  // ZELCLIENTINTERACTIONLIB_TOOLS_SCAN_H_
