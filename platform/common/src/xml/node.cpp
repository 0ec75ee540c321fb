// The node and its typed values: CXmlNode's operations, the setters' bookkeeping and the
// getters' messages.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <new>
#include <pugixml.hpp>
#include <string>

#include "compiler.h"
#include "datetime_text.h"
#include "decimal.h"
#include "document_impl.h"
#include "nul.h"
#include "positions.h"
#include "quote.h"
#include "writer.h"
#include "xmlpp/xmlpp.h"

namespace xmlpp {

using xml::detail::access;
using xml::detail::AddPlainSize;
using xml::detail::CheckAttributeName;
using xml::detail::CheckElementName;
using xml::detail::document_impl;
using xml::detail::FormatUint64;
using xml::detail::HandleBytes;
using xml::detail::HoldsNul;
using xml::detail::IsNull;
using xml::detail::NodeFromBytes;
using xml::detail::PositionOf;
using xml::detail::Quote;
using xml::detail::SourcePosition;
using xml::detail::ToDecimal;
using xml::detail::write_log;

namespace {

const char kDateTimeFormat[] = "%Y-%m-%dT%H:%M:%S.%fZ";

[[noreturn]] COMMONLIB_XML_COLD void ThrowNulValue(pugi::xml_node node, xml::text_ref name) {
  throw CXmlException("attribute " + Quote(name) + " of element " + Quote(node.name()) +
                      ": the value holds a NUL byte, which XML cannot carry");
}
// Whether the NUL-terminated text is the literal, compared inline.
template <std::size_t N>
bool IsText(const char* text, const char (&literal)[N]) {
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if (text[i] != literal[i]) return false;  // also at the text's NUL: no literal byte is NUL
  }
  return text[N - 1] == '\0';
}

pugi::xml_attribute FindAttribute(pugi::xml_node node, xml::text_ref name) {
  return HoldsNul(name) ? pugi::xml_attribute() : node.attribute(name.data());
}

// Only elements carry names in our documents (declarations, processing instructions and
// comments are not kept when parsing, nor created), so pugixml's lookup by name finds elements.
pugi::xml_node FindChild(pugi::xml_node node, xml::text_ref name) {
  return HoldsNul(name) ? pugi::xml_node() : node.child(name.data());
}
// " at line L, column C": where the element starts in the input it was parsed from; empty for
// an element built in memory (pugixml knows no offset for it). Worked out only when a
// message is built.
std::string Where(const document_impl* doc, pugi::xml_node node);

// "element 'name'" and where it starts.
std::string ElementText(const document_impl* doc, pugi::xml_node node) {
  return "element " + Quote(node.name()) + Where(doc, node);
}

// "attribute 'name' of element 'element'" and where the element starts.
std::string AttributeText(const document_impl* doc, pugi::xml_node node, xml::text_ref name) {
  return "attribute " + Quote(name) + " of " + ElementText(doc, node);
}

[[noreturn]] COMMONLIB_XML_COLD void ThrowMissing(const document_impl* doc, pugi::xml_node node,
                                                  xml::text_ref name) {
  throw CXmlException(ElementText(doc, node) + " has no attribute " + Quote(name));
}

COMMONLIB_XML_INLINE const char* GetRequired(const document_impl* doc, pugi::xml_node node,
                                             xml::text_ref name) {
  const pugi::xml_attribute a = FindAttribute(node, name);
  if (IsNull(a)) ThrowMissing(doc, node, name);
  return a.value();
}

[[noreturn]] COMMONLIB_XML_COLD void ThrowBadValue(const document_impl* doc, pugi::xml_node node,
                                                   xml::text_ref name, const char* text,
                                                   const std::string& what) {
  throw CXmlException(AttributeText(doc, node, name) + ": " + Quote(text) + " is not " + what);
}
// Appends the attribute, whose name is checked and which the element does not have, and sets
// its value; signature, when not null, is the write log's signature of the element, which
// takes the name's bit.
COMMONLIB_XML_INLINE void AppendAttribute(document_impl* doc, pugi::xml_node node,
                                          xml::text_ref name, const char* value, std::size_t size,
                                          std::uint64_t* signature, std::uint64_t bit) {
  pugi::xml_attribute a = node.append_attribute(name.data());
  if (IsNull(a)) throw std::bad_alloc();
  if (signature != nullptr) *signature |= bit;
  if (!a.set_value(value, size)) throw std::bad_alloc();
  AddPlainSize(doc, 4 + name.size() + size);  // ' name="value"'
}

// Sets an attribute whose name the write log cannot tell new: in place when the element has
// it, else appended.
COMMONLIB_XML_COLD void SetSearched(document_impl* doc, pugi::xml_node node, xml::text_ref name,
                                    const char* value, std::size_t size, std::uint64_t* signature,
                                    std::uint64_t bit) {
  pugi::xml_attribute a = FindAttribute(node, name);
  if (IsNull(a)) {
    AppendAttribute(doc, node, name, value, size, signature, bit);
    return;
  }
  const std::size_t replaced = doc->created ? std::strlen(a.value()) : 0;
  if (!a.set_value(value, size)) throw std::bad_alloc();
  AddPlainSize(doc, size - replaced);  // a shorter value wraps around to a subtraction
}

// Sets the attribute to size bytes of value, in place when it exists, else appended. The
// document's write log spares the search by name while the attributes of an element are set
// one after another, and on the root (see write_log).
COMMONLIB_XML_INLINE void SetRaw(document_impl* doc, const void* element, pugi::xml_node node,
                                 xml::text_ref name, const char* value, std::size_t size) {
  // Checked first, so that the bit is taken of a name of one byte at least, from the bytes
  // the check has just read.
  CheckAttributeName(name, &node);
  write_log& log = doc->log;
  const std::uint64_t bit = write_log::Bit(name.data(), name.size());
  std::uint64_t* signature = nullptr;
  if (log.root == element) {
    signature = &log.rootSignature;
  } else if (log.element == element) {
    signature = &log.signature;
  } else if (IsNull(node.first_attribute())) {
    log.element = element;
    log.signature = 0;
    log.elementNameSize = 0;
    signature = &log.signature;
  }
  if (signature != nullptr && (*signature & bit) == 0) {
    AppendAttribute(doc, node, name, value, size, signature, bit);
    return;
  }
  SetSearched(doc, node, name, value, size, signature, bit);
}

void CheckFormat(xml::text_ref format) {
  if (format.data() != CXmlNode::DefaultDateTimeFormat.data() &&
      (format.size() != sizeof(kDateTimeFormat) - 1 ||
       std::memcmp(format.data(), kDateTimeFormat, format.size()) != 0)) {
    throw CXmlException("unsupported date-time format " + Quote(format));
  }
}
// Decimal digits, leading zeros included (they are read, never written).
bool ParseUint64(const char* text, std::uint64_t& out) {
  if (text[0] < '0' || text[0] > '9') return false;
  std::uint64_t value = 0;
  const std::uint64_t max = ~std::uint64_t(0);
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    const unsigned digit = static_cast<unsigned>(*p - '0');
    if (value > (max - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = value;
  return true;
}

std::string Where(const document_impl* doc, pugi::xml_node node) {
  // offset_debug gives the offset of the name from where the parse began, one byte after the
  // '<'; it is negative for an element built in memory, also in a parsed document.
  const std::ptrdiff_t name = node.offset_debug();
  if (name < 1) return std::string();
  const SourcePosition at = PositionOf(doc->encoding, doc->converted, doc->lines,
                                       doc->parsedFrom + static_cast<std::size_t>(name) - 1);
  return " at line " + ToDecimal(at.line) + ", column " + ToDecimal(at.column);
}

}  // namespace

// ---- CXmlNode -----------------------------------------------------------------------------

// Built first of this library's static objects (COMMONLIB_INIT_FIRST), and this library is
// initialised before every library that links it: no static initialiser can read it unbuilt.
const std::string CXmlNode::DefaultDateTimeFormat COMMONLIB_INIT_FIRST = kDateTimeFormat;

std::string CXmlNode::GetName() const { return access::Node(*this).name(); }

CXmlNode CXmlNode::CreateChildNode(xml::text_ref name) {
  pugi::xml_node node = access::Node(*this);
  document_impl* const impl = doc_;
  const void* const element = node_;
  write_log& log = impl->log;
  CheckElementName(name);
  // "<name/>"; a parent without children so far turns its "/>" into "></parent>".
  std::size_t added = name.size() + 3;
  if (log.parent != element && impl->created) {
    if (log.element == element && log.elementNameSize != 0) {
      added += log.elementNameSize + 2;
    } else if (IsNull(node.first_child())) {
      added += std::strlen(node.name()) + 2;
    }
  }
  const pugi::xml_node child = node.append_child(name.data());
  void* const created = HandleBytes(child);
  if (created == nullptr) throw std::bad_alloc();
  AddPlainSize(impl, added);
  log.parent = element;
  // A new element has no attributes: the log keeps its names from here on, so that its first
  // attribute needs no look at pugixml's tree.
  log.element = created;
  log.signature = 0;
  log.elementNameSize = name.size();
  return CXmlNode(impl, created);
}

CXmlNode CXmlNode::GetFirstChildNode(xml::text_ref name) const {
  const pugi::xml_node node = access::Node(*this);
  const pugi::xml_node child = FindChild(node, name);
  if (IsNull(child)) {
    throw CXmlException(ElementText(doc_, node) + " has no child element " + Quote(name));
  }
  return access::MakeNode(doc_, child);
}

std::list<CXmlNode> CXmlNode::GetChildNodes(xml::text_ref name) const {
  const pugi::xml_node node = access::Node(*this);
  std::list<CXmlNode> result;
  for (pugi::xml_node c = FindChild(node, name); !IsNull(c); c = c.next_sibling(name.data())) {
    result.push_back(access::MakeNode(doc_, c));
  }
  return result;
}

std::string CXmlNode::DescribeAttribute(xml::text_ref name) const {
  return AttributeText(doc_, access::Node(*this), name);
}

bool CXmlNode::HasAttribute(xml::text_ref name) const {
  return FindAttribute(access::Node(*this), name) ? true : false;
}

void CXmlNode::SetAttribute(xml::text_ref name, const std::string& value) {
  const pugi::xml_node node = access::Node(*this);
  if (HoldsNul(value)) ThrowNulValue(node, name);
  SetRaw(doc_, node_, node, name, value.data(), value.size());
}

std::string CXmlNode::GetAttribute(xml::text_ref name) const {
  return GetRequired(doc_, access::Node(*this), name);
}

void CXmlNode::SetBoolAttribute(xml::text_ref name, bool value) {
  SetRaw(doc_, node_, access::Node(*this), name, value ? "true" : "false", value ? 4 : 5);
}

bool CXmlNode::GetBoolAttribute(xml::text_ref name) const {
  const pugi::xml_node node = access::Node(*this);
  const char* const text = GetRequired(doc_, node, name);
  if (IsText(text, "true") || IsText(text, "1")) return true;
  if (IsText(text, "false") || IsText(text, "0")) return false;
  ThrowBadValue(doc_, node, name, text, "a boolean");
}

void CXmlNode::SetGuidAttribute(xml::text_ref name, const guid::guid_t& value) {
  const pugi::xml_node node = access::Node(*this);
  char text[36];
  value.Format(text);
  SetRaw(doc_, node_, node, name, text, sizeof(text));
}

guid::guid_t CXmlNode::GetGuidAttribute(xml::text_ref name) const {
  const pugi::xml_node node = access::Node(*this);
  const char* const text = GetRequired(doc_, node, name);
  guid::guid_t value;
  if (!guid::guid_t::TryParse(text, std::strlen(text), value)) {
    ThrowBadValue(doc_, node, name, text, "a GUID");
  }
  return value;
}

void CXmlNode::SetUint64Attribute(xml::text_ref name, std::uint64_t value) {
  char buf[24];
  char* const end = buf + sizeof(buf);
  const pugi::xml_node node = access::Node(*this);
  const char* const digits = FormatUint64(value, end);
  const std::size_t size = static_cast<std::size_t>(end - digits);
  SetRaw(doc_, node_, node, name, digits, size);
}

std::uint64_t CXmlNode::GetUint64Attribute(xml::text_ref name) const {
  const pugi::xml_node node = access::Node(*this);
  const char* const text = GetRequired(doc_, node, name);
  std::uint64_t value = 0;
  if (!ParseUint64(text, value))
    ThrowBadValue(doc_, node, name, text, "an unsigned 64-bit integer");
  return value;
}

void CXmlNode::SetDateTimeAttribute(xml::text_ref name, const datetime::CDateTime& value,
                                    xml::text_ref format) {
  const pugi::xml_node node = access::Node(*this);
  CheckFormat(format);
  char text[27];
  value.FormatIso8601(text);
  SetRaw(doc_, node_, node, name, text, sizeof(text));
}

datetime::CDateTime CXmlNode::GetDateTimeAttribute(xml::text_ref name, xml::text_ref format,
                                                   bool /*asUtc*/) const {
  const pugi::xml_node node = access::Node(*this);
  CheckFormat(format);
  const char* const text = GetRequired(doc_, node, name);
  datetime::CDateTime value;
  const std::size_t size = std::strlen(text);
  if (!datetime::CDateTime::TryParseIso8601(text, size, value)) {
    ThrowBadValue(doc_, node, name, text,
                  std::string("a UTC date-time of the form ") + datetime::detail::kIso8601Form +
                      ": " + datetime::detail::Iso8601Fault(text, size));
  }
  return value;
}

}  // namespace xmlpp
