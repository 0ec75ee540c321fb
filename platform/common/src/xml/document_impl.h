// A document of the component and the ways to its insides: the document shared by its handles,
// the setters' bookkeeping (write_log), pugixml's handles taken as the pointers they are, and
// access, which builds handles and reaches into them. Private to the component; included by
// the files of the operations (handles.cpp, node.cpp, document.cpp, parse.cpp).
#ifndef COMMONLIB_SRC_XML_DOCUMENT_IMPL_H_
#define COMMONLIB_SRC_XML_DOCUMENT_IMPL_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <type_traits>

#include "encoding.h"
#include "positions.h"
#include "xmlpp/xmlpp.h"

namespace xml {
namespace detail {

// What the setters know, so that the attributes of a new element are set one after another
// without pugixml's search by name: a signature of the names of the element created or written
// to last (all that it has, since it is kept only from when the element has no attributes), one
// bit per name. A name whose bit is not set is not among them; one whose bit is set is looked
// for. The root element created by CreateRootNode has a signature of its own, so that
// attributes set on it after its children are appended without a search as well. Also the
// last element known to have children, and the size of the name of the element whose names
// are kept when it was created last (and so has no children until one is created in it):
// what the written size needs to know when a child is appended.
struct write_log {
  write_log()
      : element(nullptr),
        signature(0),
        elementNameSize(0),
        root(nullptr),
        rootSignature(0),
        parent(nullptr) {}

  // The bit of a name, from its first and last byte and its length, which the names of one
  // element seldom all share. For a name of at least one byte (a checked one).
  static std::uint64_t Bit(const char* name, std::size_t size) {
    const unsigned first = static_cast<unsigned char>(name[0]);
    const unsigned last = static_cast<unsigned char>(name[size - 1]);
    return std::uint64_t(1) << ((first + last + 27 * static_cast<unsigned>(size)) & 63);
  }

  const void* element;          // pugixml's node of the element whose names are kept, or null
  std::uint64_t signature;      // the bits of its names
  std::size_t elementNameSize;  // the size of its name when it was created last, else 0
  const void* root;             // pugixml's node of the root made by CreateRootNode, or null
  std::uint64_t rootSignature;  // the bits of its names
  const void* parent;           // pugixml's node of an element known to have children, or null
};

// A document shared by its handles; deleted when the last handle goes (see Release).
struct document_impl {
  document_impl() : refs(0), plainSize(0), created(false) {}
  pugi::xml_document doc;
  std::atomic<long> refs;
  // The setters' state; only they change it, and no two threads call them on one document.
  write_log log;
  // For a document that CreateNew made, the size of the compact form (Serialize(false)) but
  // for escapes, which only add to it; the setters add to it for a parsed one too, where it
  // means nothing and is not read.
  std::size_t plainSize;
  // Made by CreateNew: the document has a root element exactly when CreateRootNode made it,
  // and the write log holds it (write_log::root).
  bool created;
  // What a parsed document keeps of its text, to tell where an element stands in the input
  // when a message names it: where the LF bytes of the text pugixml parsed are, how that
  // text was made from the input and, when it was converted, that text (see PositionOf).
  SourceEncoding encoding = SourceEncoding::kUtf8;
  // The root element of a parsed document, found by its checks (never changed afterwards: a
  // parsed document has its root, and no element is ever removed); null until then.
  const void* parsedRoot = nullptr;
  // Where in the text pugixml's parse began: after an XML declaration that the reader had
  // checked already, else 0. pugixml's offsets (offset_debug) count from there.
  std::size_t parsedFrom = 0;
  LineIndex lines;
  std::string converted;
};

// pugixml's handles (xml_node, xml_attribute) are one pointer each and copied trivially, but
// their constructors and tests are out of line in the shared library: a call apiece, several
// per getter or setter. Their pointer is taken here by copying the handle's bytes, and a node
// handle is made again from those bytes, which is what copying a handle does.
static_assert(sizeof(pugi::xml_node) == sizeof(void*) &&
                  std::is_trivially_copyable<pugi::xml_node>::value,
              "pugixml's node handle is expected to be one pointer");
static_assert(sizeof(pugi::xml_attribute) == sizeof(void*) &&
                  std::is_trivially_copyable<pugi::xml_attribute>::value,
              "pugixml's attribute handle is expected to be one pointer");

template <typename Handle>
inline void* HandleBytes(const Handle& handle) {
  void* bytes;
  std::memcpy(&bytes, &handle, sizeof bytes);
  return bytes;
}

// Whether a handle is empty (pugixml's operator! and empty()).
template <typename Handle>
inline bool IsNull(const Handle& handle) {
  return HandleBytes(handle) == nullptr;
}

// An empty node handle, the template of those made from bytes. Zero-initialised, as an empty
// handle is, before any code runs.
const pugi::xml_node kNullNode;

// The node handle whose bytes HandleBytes gave.
inline pugi::xml_node NodeFromBytes(const void* bytes) {
  pugi::xml_node node = kNullNode;
  std::memcpy(static_cast<void*>(&node), &bytes, sizeof bytes);  // trivially copyable
  return node;
}

// The bytes allocated with a document after it: where pugixml parses a copy of the text in
// place, so that the copy takes no allocation of its own and lives exactly as long as the tree
// that points into it.
inline char* TextRoom(document_impl* doc) { return reinterpret_cast<char*>(doc + 1); }

// Frees a document that access::NewDocument made.
inline void DeleteDocument(document_impl* doc) {
  doc->~document_impl();
  ::operator delete(static_cast<void*>(doc));
}

// Builds handles and reaches their insides.
struct access {
  // A new document with room for textSize bytes after it (see TextRoom).
  static xmlpp::CXmlDocument NewDocument(std::size_t textSize) {
    void* const memory = ::operator new(sizeof(document_impl) + textSize);
    document_impl* doc;
    try {
      doc = new (memory) document_impl();
    } catch (...) {
      ::operator delete(memory);
      throw;
    }
    return xmlpp::CXmlDocument(doc);
  }
  static xmlpp::CXmlNode MakeNode(document_impl* doc, pugi::xml_node node) {
    return xmlpp::CXmlNode(doc, HandleBytes(node));
  }
  static document_impl* Doc(const xml_holder_t& holder) {
    if (holder.doc_ == nullptr) ThrowMovedFrom();
    return holder.doc_;
  }
  [[noreturn]] static void ThrowMovedFrom();
  static pugi::xml_node Node(const xmlpp::CXmlNode& node) {
    Doc(node);
    return NodeFromBytes(node.node_);
  }
};

// The root element: for a document that CreateNew made, the one CreateRootNode made (or none);
// for a parsed one, the one its checks found; else (not reached) the first top-level element,
// by one call into pugixml, which walks the top-level nodes itself.
inline pugi::xml_node RootElement(const document_impl* doc) {
  if (doc->created) return NodeFromBytes(doc->log.root);
  if (doc->parsedRoot != nullptr) return NodeFromBytes(doc->parsedRoot);
  return doc->doc.document_element();
}

}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_DOCUMENT_IMPL_H_
