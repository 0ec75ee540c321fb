// XML documents and elements.
#ifndef COMMONLIB_XMLPP_XMLPP_H_
#define COMMONLIB_XMLPP_XMLPP_H_

#include <cstddef>
#include <cstdint>
#include <list>
#include <stdexcept>
#include <string>

#include "commonlib/export.h"
#include "datetime/datetime.h"
#include "guid/guid.h"
#include "xml/xml_holder.h"

namespace xmlpp {

// Every failure of the XML component: a missing child or attribute, a typed value that does
// not read, a name or value that XML cannot carry, a document that cannot be built.
class COMMONLIB_API CXmlException : public std::runtime_error {
 public:
  explicit CXmlException(const std::string& message);
  CXmlException(const CXmlException&) = default;
  CXmlException& operator=(const CXmlException&) = default;
  ~CXmlException() override;
};

// Text that is not a well-formed document. line and column are 1-based, offset is the byte
// offset into the text where the fault was found. The reason quotes text of the input with
// its control characters escaped (exc::QuoteForMessage).
class COMMONLIB_API CXmlParseException : public CXmlException {
 public:
  CXmlParseException(const std::string& reason, std::size_t offset, std::size_t line,
                     std::size_t column);
  CXmlParseException(const CXmlParseException&) = default;
  CXmlParseException& operator=(const CXmlParseException&) = default;
  ~CXmlParseException() override;
  const std::string& reason() const { return reason_; }
  std::size_t offset() const { return offset_; }
  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }

 private:
  std::string reason_;
  std::size_t offset_;
  std::size_t line_;
  std::size_t column_;
};

// An element of a document. A cheap handle: copies refer to the same element and keep the
// document alive. Getters never change the document.
//
// Attribute values are byte strings carried unchanged (only NUL cannot be carried and is
// refused). Setting an attribute that exists replaces its value in place; new attributes
// follow the existing ones. Getters throw CXmlException when the attribute is missing, and
// typed getters also when the text is not exactly their form. Their messages name the
// element and the attribute, and where the element starts in the input (line and column, as
// CXmlParseException counts them) when it came from parsed text; values and names are quoted
// with control characters escaped (exc::QuoteForMessage).
class COMMONLIB_API CXmlNode : public xml::xml_holder_t {
 public:
  // The date-time format of the typed date-time attributes: ISO 8601 in UTC with
  // microseconds, "YYYY-MM-DDTHH:MM:SS.ffffffZ". The only format the component knows.
  static const std::string DefaultDateTimeFormat;

  // The element's name.
  std::string GetName() const;

  // Appends a new child element after the existing children. Throws for a name that is not
  // an XML name, not well-formed UTF-8 or holds a colon (a document written declares no
  // namespace, and readers that know namespaces refuse a prefix no declaration binds).
  CXmlNode CreateChildNode(xml::text_ref name);
  // The first child element of that name; throws when there is none.
  CXmlNode GetFirstChildNode(xml::text_ref name) const;
  // All child elements of that name, in document order (possibly none).
  std::list<CXmlNode> GetChildNodes(xml::text_ref name) const;

  bool HasAttribute(xml::text_ref name) const;

  // "attribute 'name' of element 'element'", followed by " at line L, column C" (where the
  // element starts in the text it was parsed from, counted as CXmlParseException counts)
  // when the element came from parsed text: the words that begin the getters' errors, for a
  // caller's own message about a value it read. Names are quoted as exc::QuoteForMessage
  // quotes them.
  // This member is an extension of this component; XMLPP_HAS_DESCRIBE_ATTRIBUTE tells callers
  // that it is there.
  std::string DescribeAttribute(xml::text_ref name) const;
#define XMLPP_HAS_DESCRIBE_ATTRIBUTE 1

  void SetAttribute(xml::text_ref name, const std::string& value);
  std::string GetAttribute(xml::text_ref name) const;

  // "true" / "false"; reads also "1" / "0".
  void SetBoolAttribute(xml::text_ref name, bool value);
  bool GetBoolAttribute(xml::text_ref name) const;

  // Lower-case 8-4-4-4-12 hex; reads either case, with or without braces.
  void SetGuidAttribute(xml::text_ref name, const guid::guid_t& value);
  guid::guid_t GetGuidAttribute(xml::text_ref name) const;

  // Decimal digits, no sign, no leading zeros; reads leading zeros too ("007" is 7).
  void SetUint64Attribute(xml::text_ref name, std::uint64_t value);
  std::uint64_t GetUint64Attribute(xml::text_ref name) const;

  // format must be DefaultDateTimeFormat. The text always carries UTC ("Z"), so the value
  // read is the UTC time whatever asUtc says.
  void SetDateTimeAttribute(xml::text_ref name, const datetime::CDateTime& value,
                            xml::text_ref format);
  datetime::CDateTime GetDateTimeAttribute(xml::text_ref name, xml::text_ref format,
                                           bool asUtc) const;

 private:
  CXmlNode(xml::detail::document_impl* doc, void* node) noexcept
      : xml::xml_holder_t(doc), node_(node) {}
  void* node_;
  friend struct xml::detail::access;
};

// An XML document. A cheap handle: copies share the document, which lives as long as any
// handle or node of it does.
//
// Example:
//   xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
//   xmlpp::CXmlNode root = doc.CreateRootNode("Config");
//   root.SetAttribute("path", "/var/tmp");
//   std::string text = doc.Serialize(false);
//   std::string back = xmlpp::CXmlDocument::Unserialize(text)
//                          .GetRootNode("Config").GetAttribute("path");
class COMMONLIB_API CXmlDocument : public xml::xml_holder_t {
 public:
  // A new document without a root element.
  static CXmlDocument CreateNew();
  // Parses text. Throws CXmlParseException (reason, line and column) for empty text, text
  // that is not well-formed XML 1.0, more than one top-level element, text outside the root
  // element, duplicate attributes and any document type declaration, and for a NUL byte or a
  // character reference to U+0000, which no value can carry. Nothing external is loaded and
  // only the predefined entities and character references are expanded. UTF-8 is taken as
  // it is, a leading BOM skipped: bytes that are not UTF-8 and control characters (also as
  // character references, as the writer gives them) pass through. Text in UTF-16 (after a
  // BOM, or without one when it starts with "<?" in UTF-16 and declares UTF-16) or declaring
  // ISO-8859-1 or windows-1252 is converted to UTF-8; US-ASCII text must hold no byte of 0x80
  // and above. Each encoding is known by its registered names and aliases and the usual
  // unregistered spellings ("UTF8", "ISO8859-1", "cp1252"). Another declared encoding, one
  // that contradicts the BOM, and UTF-32 (named by its byte order) are refused.
  // A declaration of a later version 1.x is read as 1.0. Offset and column always count bytes
  // of text as it was passed, from the start of the text or of the line; lines end at LF (the
  // character, in UTF-16 two bytes).
  static CXmlDocument Unserialize(const std::string& text);

  // Creates the root element; throws when the document has one or the name is not one that
  // CreateChildNode takes.
  CXmlNode CreateRootNode(xml::text_ref name);
  // The root element; throws when there is none or its name differs from name.
  CXmlNode GetRootNode(xml::text_ref name) const;
  // The root element, whatever its name; throws when there is none.
  CXmlNode GetRootNode() const;

  // The whole document with an XML declaration; compact when formatted is false, indented
  // with tabs when it is true.
  std::string Serialize(bool formatted) const;

 private:
  explicit CXmlDocument(xml::detail::document_impl* doc) noexcept : xml::xml_holder_t(doc) {}
  friend struct xml::detail::access;
};

}  // namespace xmlpp

#endif  // COMMONLIB_XMLPP_XMLPP_H_
