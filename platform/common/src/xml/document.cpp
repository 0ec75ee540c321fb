// The document: CXmlDocument's operations but reading (parse.cpp), and its writing.
#include <cstring>
#include <new>
#include <pugixml.hpp>
#include <string>

#include "document_impl.h"
#include "nul.h"
#include "quote.h"
#include "writer.h"
#include "xmlpp/xmlpp.h"

namespace xmlpp {

using xml::detail::access;
using xml::detail::AddPlainSize;
using xml::detail::CheckElementName;
using xml::detail::document_impl;
using xml::detail::HandleBytes;
using xml::detail::HoldsNul;
using xml::detail::IsNull;
using xml::detail::kDeclaration;
using xml::detail::kDeclarationSize;
using xml::detail::NodeFromBytes;
using xml::detail::Quote;
using xml::detail::RootElement;
using xml::detail::write_log;

namespace {

// Whether the NUL-terminated text equals name (which may hold a NUL and then never matches).
// A name without NUL that strncmp finds equal is the start of text, so text[size] is there.
bool NameEquals(const char* text, xml::text_ref name) {
  return !HoldsNul(name) && std::strncmp(text, name.data(), name.size()) == 0 &&
         text[name.size()] == '\0';
}

// Appends what pugixml writes to a string.
class StringWriter : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& out) : out_(out) {}
  void write(const void* data, std::size_t size) override {
    out_.append(static_cast<const char*>(data), size);
  }

 private:
  std::string& out_;
};

}  // namespace

// ---- CXmlDocument -------------------------------------------------------------------------

CXmlDocument CXmlDocument::CreateNew() {
  CXmlDocument result = access::NewDocument(0);
  document_impl* const impl = access::Doc(result);
  impl->plainSize = kDeclarationSize;
  impl->created = true;
  return result;
}
CXmlNode CXmlDocument::CreateRootNode(xml::text_ref name) {
  document_impl* const impl = access::Doc(*this);
  const pugi::xml_node existing = RootElement(impl);
  if (!IsNull(existing)) {
    throw CXmlException("document already has the root element " + Quote(existing.name()));
  }
  CheckElementName(name);
  const pugi::xml_node root = impl->doc.append_child(name.data());
  if (IsNull(root)) throw std::bad_alloc();
  write_log& log = impl->log;
  log.root = HandleBytes(root);  // without attributes so far
  // Also the element created last; its names are kept in rootSignature, which the setters
  // look at first.
  log.element = log.root;
  log.elementNameSize = name.size();
  AddPlainSize(impl, name.size() + 3);  // "<name/>"
  return access::MakeNode(impl, root);
}

CXmlNode CXmlDocument::GetRootNode(xml::text_ref name) const {
  const pugi::xml_node root = RootElement(access::Doc(*this));
  if (IsNull(root)) throw CXmlException("document has no root element");
  if (!NameEquals(root.name(), name)) {
    throw CXmlException("root element is " + Quote(root.name()) + ", expected " + Quote(name));
  }
  return access::MakeNode(doc_, root);
}

CXmlNode CXmlDocument::GetRootNode() const {
  const pugi::xml_node root = RootElement(access::Doc(*this));
  if (IsNull(root)) throw CXmlException("document has no root element");
  return access::MakeNode(doc_, root);
}

std::string CXmlDocument::Serialize(bool formatted) const {
  const document_impl* const impl = access::Doc(*this);
  const pugi::xml_document& doc = impl->doc;
  // A document without a root would not read back.
  if (IsNull(RootElement(impl))) throw CXmlException("document has no root element");
  // One string reserved for the whole text (see plainSize); indentation, escapes beyond an
  // eighth and a parsed document's text make it grow.
  std::string out;
  const std::size_t plain = impl->plainSize;
  out.reserve(impl->created ? plain + plain / 8 + 64 : 1024);
  // The declaration is written here: pugixml would first look through the top-level nodes for
  // one of its own, which none of our documents has (parsing drops it, and no call makes one).
  out.append(kDeclaration, kDeclarationSize + (formatted ? 1 : 0));
  StringWriter writer(out);
  doc.save(writer, "\t",
           (formatted ? pugi::format_indent : pugi::format_raw) | pugi::format_no_declaration,
           pugi::encoding_utf8);
  return out;
}

}  // namespace xmlpp
