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
  std::string spaceBefore;  // the white space between the previous item and the name
  bool spacedEquals;        // white space around '='
  char quote;               // '"' or '\''
  std::size_t valueOffset;  // of the first byte after the quote
  std::string raw;          // the value as written, references and all
  std::string value;        // the value as read: references replaced, white space normalised
};

// A part of an element's content: a child element, a text, a comment, a processing
// instruction or a CDATA section, in document order.
struct ScannedElement;
struct ScannedContent {
  enum Kind { Element, Text, Comment, Instruction, CData };
  Kind kind;
  std::size_t offset;
  std::string raw;         // the text, comment, instruction or section as written
  std::size_t element;     // for Element: its index in ScannedDocument::elements
};

struct ScannedElement {
  std::string name;
  std::size_t offset;  // of the '<'
  std::vector<ScannedAttribute> attributes;
  std::string spaceBeforeClose;  // white space before '>' or "/>"
  bool selfClosing;              // "<a/>" rather than "<a></a>"
  std::vector<ScannedContent> content;
};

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
