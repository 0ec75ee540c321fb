// What the writer keeps and checks for the elements and attributes it creates: the size of the
// written text, kept as they are created, and the names' check (names.h). Private to the
// component; included by node.cpp and document.cpp.
#ifndef COMMONLIB_SRC_XML_WRITER_H_
#define COMMONLIB_SRC_XML_WRITER_H_

#include <cstddef>
#include <pugixml.hpp>
#include <string>

#include "compiler.h"
#include "document_impl.h"
#include "names.h"
#include "quote.h"
#include "xmlpp/xmlpp.h"

namespace xml {
namespace detail {
namespace {

// ---- The size of the written text ---------------------------------------------------
//
// Serialize writes through pugixml into one string reserved up front: the setters keep the
// size of the compact form but for escapes (document_impl::plainSize), and the string is
// reserved at that size and an eighth more, which escapes seldom exceed. So the text is not
// copied from one growing string into the next, and a large document's pages are not
// faulted in once per step of growth.

// The XML declaration that starts every document written, the one pugixml writes for UTF-8;
// in the indented form a line end follows it.
const char kDeclaration[] = "<?xml version=\"1.0\"?>\n";
const std::size_t kDeclarationSize = sizeof(kDeclaration) - 2;

// Adds to a document's plainSize, without a test: it is read only for a document that
// CreateNew made. A change that fails half-way leaves it a little short, which costs no more
// than a step of growth in Serialize.
inline void AddPlainSize(document_impl* doc, std::size_t added) { doc->plainSize += added; }

// The refusal of a name to be written; element is the element of an attribute, null for the
// name of an element. Out of line: the check that calls it is inlined into every setter.
[[noreturn]] COMMONLIB_XML_COLD inline void ThrowBadName(xml::text_ref name, const char* what,
                                                         const pugi::xml_node* element) {
  if (element != nullptr) {
    throw xmlpp::CXmlException(std::string(what) + " " + Quote(name) + " of element " +
                               Quote(element->name()) + " is not an XML name");
  }
  throw xmlpp::CXmlException(std::string(what) + " " + Quote(name) + " is not an XML name");
}

// Checks the name of an attribute to be written on element.
inline void CheckAttributeName(xml::text_ref name, const pugi::xml_node* element) {
  if (!IsWritableName(name.data(), name.size(), kNameChar)) {
    ThrowBadName(name, "attribute name", element);
  }
}

// Checks the name of an element to be written: see IsElementNameToWrite.
inline void CheckElementName(xml::text_ref name) {
  if (!IsWritableName(name.data(), name.size(), kElementNameChar)) {
    ThrowBadName(name, "element name", nullptr);
  }
}

}  // namespace
}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_WRITER_H_
