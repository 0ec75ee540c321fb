// XML documents and elements over pugixml.
//
// Values are byte strings: documents are written and read as UTF-8 without any conversion,
// so every byte but NUL passes through unchanged. pugixml writes attribute values with
// &amp; &lt; &gt; &quot; and every byte below 0x20 (tab, CR and LF included) as a character
// reference, which it reads back to the same byte.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__has_include)
#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>  // glibc 2.32 and later
#define COMMONLIB_XML_HAS_SINGLE_THREADED 1
#endif
#endif

#include "datetime_text.h"
#include "exc/exc.h"
#include "xml_check.h"
#include "xml_compiler.h"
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

// Out of line, so that the handles' accessors stay small enough to inline.
void access::ThrowMovedFrom() { throw xmlpp::CXmlException("use of a moved-from XML handle"); }

}  // namespace detail

namespace detail {
namespace {

// Whether the process runs one thread only, so that no other thread can touch a count. The C
// library tells it where it can (glibc keeps the flag false from the first thread created
// on); elsewhere the count is always atomic.
inline bool SingleThreaded() {
#ifdef COMMONLIB_XML_HAS_SINGLE_THREADED
  return __libc_single_threaded != 0;
#else
  return false;
#endif
}

// The count is changed by plain loads and stores while the process runs one thread, which
// spares the locked instructions a handle's copy and destruction would cost; atomically once
// it runs threads (the thread that starts another has finished its plain stores by then).
inline void AddRef(document_impl* doc) {
  if (SingleThreaded()) {
    doc->refs.store(doc->refs.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  } else {
    doc->refs.fetch_add(1, std::memory_order_relaxed);
  }
}

// Drops a reference and deletes the document with the last one. Nothing of it is kept for the
// next document: the component keeps no state between calls.
inline void Release(document_impl* doc) {
  if (SingleThreaded()) {
    const long left = doc->refs.load(std::memory_order_relaxed) - 1;
    doc->refs.store(left, std::memory_order_relaxed);
    if (left == 0) DeleteDocument(doc);
  } else if (doc->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    DeleteDocument(doc);
  }
}

}  // namespace
}  // namespace detail

xml_holder_t::xml_holder_t(detail::document_impl* doc) noexcept : doc_(doc) {
  if (doc_ != nullptr) detail::AddRef(doc_);
}

xml_holder_t::xml_holder_t(const xml_holder_t& other) noexcept : xml_holder_t(other.doc_) {}

xml_holder_t::xml_holder_t(xml_holder_t&& other) noexcept : doc_(other.doc_) {
  other.doc_ = nullptr;
}

xml_holder_t& xml_holder_t::operator=(const xml_holder_t& other) noexcept {
  // Take the new reference first, so that self-assignment keeps the document.
  if (other.doc_ != nullptr) detail::AddRef(other.doc_);
  detail::document_impl* const old = doc_;
  doc_ = other.doc_;
  if (old != nullptr) detail::Release(old);
  return *this;
}

xml_holder_t& xml_holder_t::operator=(xml_holder_t&& other) noexcept {
  if (this != &other) {
    detail::document_impl* const old = doc_;
    doc_ = other.doc_;
    other.doc_ = nullptr;
    if (old != nullptr) detail::Release(old);
  }
  return *this;
}

xml_holder_t::~xml_holder_t() {
  if (doc_ != nullptr) detail::Release(doc_);
}

}  // namespace xml

namespace xmlpp {

using xml::detail::access;

namespace {

const unsigned int kParseFlags = pugi::parse_default | pugi::parse_doctype | pugi::parse_fragment;
// The same for a text without tab, LF and CR: the normalisation of line ends and of white space
// in attribute values has nothing to change there, and pugixml's plainer reading of values
// builds the same tree faster.
const unsigned int kParseFlagsWithoutControls =
    kParseFlags & ~(pugi::parse_eol | pugi::parse_wconv_attribute);
const char kDateTimeFormat[] = "%Y-%m-%dT%H:%M:%S.%fZ";

// Names and values in messages are quoted as exc::QuoteForMessage does: control characters
// (a NUL of a name argument among them) are escaped, so that no message can break a line.
std::string Quote(const char* text) { return exc::QuoteForMessage(text); }
std::string Quote(xml::text_ref text) { return exc::QuoteForMessage(text.str()); }

// The bytes of names of ASCII characters: in entry 3 for those that may start one, 2 for those
// that may only follow, 0 for the others (bytes from 0x80 up included); in start 2 for those
// that may start one, 0 for the others, so that the first byte is told by one look-up too.
// The colon is a name character where colon is set.
struct AsciiNameTable {
  constexpr explicit AsciiNameTable(bool colon) : entry(), start() {
    for (int c = 'a'; c <= 'z'; ++c) entry[c] = 3;
    for (int c = 'A'; c <= 'Z'; ++c) entry[c] = 3;
    entry[static_cast<int>('_')] = 3;
    entry[static_cast<int>(':')] = colon ? 3 : 0;
    for (int c = '0'; c <= '9'; ++c) entry[c] = 2;
    entry[static_cast<int>('-')] = entry[static_cast<int>('.')] = 2;
    for (int c = 0; c < 256; ++c) start[c] = static_cast<unsigned char>((entry[c] & 1) << 1);
  }
  unsigned char entry[256];
  unsigned char start[256];
};
// Attribute names as the reader reads them; names of elements written have no colon (see
// xml::detail::IsElementNameToWrite).
constexpr AsciiNameTable kAsciiName(true);
constexpr AsciiNameTable kAsciiElementName(false);

// The whole rule for a name that the table does not tell good.
using NameRule = bool (*)(const char* name, std::size_t size);

// IsXmlName below for a name of more than 16 bytes. Out of line, so that its loop does not
// weigh on every setter. Eight bytes a round: the test that may end the loop early also keeps
// compilers from turning it into vector code, which costs more for names of this length.
COMMONLIB_XML_NOINLINE bool IsLongXmlName(const unsigned char* p, std::size_t size,
                                           const AsciiNameTable& table, NameRule rule) {
  const unsigned char* const entry = table.entry;
  unsigned char all = table.start[p[0]];
  std::size_t i = 1;
  for (; i + 8 <= size && all != 0; i += 8) {
    all &= entry[p[i]];
    all &= entry[p[i + 1]];
    all &= entry[p[i + 2]];
    all &= entry[p[i + 3]];
    all &= entry[p[i + 4]];
    all &= entry[p[i + 5]];
    all &= entry[p[i + 6]];
    all &= entry[p[i + 7]];
  }
  // The last bytes, fewer than eight, from the end.
  const unsigned char* const end = p + size;
  switch (all != 0 ? size - i : 0) {
    case 7: all &= entry[end[-7]];  // fall through
    case 6: all &= entry[end[-6]];  // fall through
    case 5: all &= entry[end[-5]];  // fall through
    case 4: all &= entry[end[-4]];  // fall through
    case 3: all &= entry[end[-3]];  // fall through
    case 2: all &= entry[end[-2]];  // fall through
    case 1: all &= entry[end[-1]];  // fall through
    default:
      break;
  }
  return all != 0 || rule(reinterpret_cast<const char*>(p), size);
}

// The reader's rule for attribute names (rule xml::detail::IsXmlName with table kAsciiName),
// so that every name written reads back, or the narrower one for names of elements written.
// Names of ASCII name characters only, the usual ones, are told here by one table look-up a
// byte; any other goes to rule.
inline bool IsXmlName(xml::text_ref name, const AsciiNameTable& table = kAsciiName,
                      NameRule rule = xml::detail::IsXmlName) {
  const unsigned char* const p = reinterpret_cast<const unsigned char*>(name.data());
  const std::size_t size = name.size();
  const unsigned char* const entry = table.entry;
  // 2 when the first byte may start one. A byte, so that each look-up below is one "and" with
  // the table's byte.
  unsigned char all = table.start[p[0]];
  // Names of up to 16 bytes, nearly all of them, without a loop: one look-up a byte.
  switch (size) {
    case 16: all &= entry[p[15]];  // fall through
    case 15: all &= entry[p[14]];  // fall through
    case 14: all &= entry[p[13]];  // fall through
    case 13: all &= entry[p[12]];  // fall through
    case 12: all &= entry[p[11]];  // fall through
    case 11: all &= entry[p[10]];  // fall through
    case 10: all &= entry[p[9]];   // fall through
    case 9: all &= entry[p[8]];    // fall through
    case 8: all &= entry[p[7]];    // fall through
    case 7: all &= entry[p[6]];    // fall through
    case 6: all &= entry[p[5]];    // fall through
    case 5: all &= entry[p[4]];    // fall through
    case 4: all &= entry[p[3]];    // fall through
    case 3: all &= entry[p[2]];    // fall through
    case 2: all &= entry[p[1]];    // fall through
    case 1:
      if (all != 0) return true;
      break;
    case 0:
      return false;
    default:
      return IsLongXmlName(p, size, table, rule);
  }
  return rule(name.data(), size);
}

// Whether a byte of the word is 0 (the expression is not zero exactly then).
inline bool HasZeroByte(std::uint64_t word) {
  return ((word - 0x0101010101010101u) & ~word & 0x8080808080808080u) != 0;
}
inline bool HasZeroByte(std::uint32_t word) {
  return ((word - 0x01010101u) & ~word & 0x80808080u) != 0;
}

// Whether size bytes at p hold a NUL. Texts of up to 64 bytes (names, codes, most values) are
// looked at here, as a call to memchr costs more: from four bytes on, words of four or eight
// bytes, the last one ending at the last byte, so that no byte past them is read.
inline bool HoldsNul(const char* p, std::size_t size) {
  if (size >= 8) {
    if (size > 64) return std::memchr(p, '\0', size) != nullptr;
    std::uint64_t word;
    for (std::size_t i = 0; i + 8 < size; i += 8) {
      std::memcpy(&word, p + i, 8);
      if (HasZeroByte(word)) return true;
    }
    std::memcpy(&word, p + size - 8, 8);
    return HasZeroByte(word);
  }
  if (size >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + size - 4, 4);
    return HasZeroByte(first) || HasZeroByte(last);
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (p[i] == '\0') return true;
  }
  return false;
}

// Whether a string holds a NUL. Its text ends in a NUL (c_str), so strlen stops short of its
// size exactly when it holds one: from 9 bytes on, one call to the C library's scan costs
// less than looking at the words here.
inline bool HoldsNul(const std::string& text) {
  return text.size() > 8 ? std::strlen(text.c_str()) != text.size()
                         : HoldsNul(text.data(), text.size());
}

// A name that holds a NUL names nothing; pugixml would match the part before the NUL.
inline bool HoldsNul(xml::text_ref name) { return HoldsNul(name.data(), name.size()); }

[[noreturn]] COMMONLIB_XML_COLD void ThrowNulValue(pugi::xml_node node, xml::text_ref name) {
  throw CXmlException("attribute " + Quote(name) + " of element " + Quote(node.name()) +
                      ": the value holds a NUL byte, which XML cannot carry");
}

// Whether the NUL-terminated text equals name (which may hold a NUL and then never matches).
// A name without NUL that strncmp finds equal is the start of text, so text[size] is there.
bool NameEquals(const char* text, xml::text_ref name) {
  return !HoldsNul(name) && std::strncmp(text, name.data(), name.size()) == 0 &&
         text[name.size()] == '\0';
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

// The root element: for a document that CreateNew made, the one CreateRootNode made (or none);
// for a parsed one, the one its checks found; else (not reached) the first top-level element,
// by one call into pugixml, which walks the top-level nodes itself.
pugi::xml_node RootElement(const xml::detail::document_impl* doc) {
  if (doc->created) return xml::detail::NodeFromBytes(doc->log.root);
  if (doc->parsedRoot != nullptr) return xml::detail::NodeFromBytes(doc->parsedRoot);
  return doc->doc.document_element();
}

// " at line L, column C": where the element starts in the input it was parsed from; empty for
// an element built in memory (pugixml knows no offset for it). Worked out only when a
// message is built.
std::string Where(const xml::detail::document_impl* doc, pugi::xml_node node);

// "element 'name'" and where it starts.
std::string ElementText(const xml::detail::document_impl* doc, pugi::xml_node node) {
  return "element " + Quote(node.name()) + Where(doc, node);
}

// "attribute 'name' of element 'element'" and where the element starts.
std::string AttributeText(const xml::detail::document_impl* doc, pugi::xml_node node,
                          xml::text_ref name) {
  return "attribute " + Quote(name) + " of " + ElementText(doc, node);
}

[[noreturn]] COMMONLIB_XML_COLD void ThrowMissing(const xml::detail::document_impl* doc,
                                                  pugi::xml_node node, xml::text_ref name) {
  throw CXmlException(ElementText(doc, node) + " has no attribute " + Quote(name));
}

COMMONLIB_XML_INLINE const char* GetRequired(const xml::detail::document_impl* doc,
                                             pugi::xml_node node, xml::text_ref name) {
  const pugi::xml_attribute a = FindAttribute(node, name);
  if (xml::detail::IsNull(a)) ThrowMissing(doc, node, name);
  return a.value();
}

[[noreturn]] COMMONLIB_XML_COLD void ThrowBadValue(const xml::detail::document_impl* doc,
                                                   pugi::xml_node node, xml::text_ref name,
                                                   const char* text, const std::string& what) {
  throw CXmlException(AttributeText(doc, node, name) + ": " + Quote(text) + " is not " + what);
}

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
void AddPlainSize(xml::detail::document_impl* doc, std::size_t added) { doc->plainSize += added; }

// The refusal of a name to be written; element is the element of an attribute, null for the
// name of an element. Out of line: the check that calls it is inlined into every setter.
[[noreturn]] COMMONLIB_XML_COLD void ThrowBadName(xml::text_ref name, const char* what,
                                                  const pugi::xml_node* element) {
  if (element != nullptr) {
    throw CXmlException(std::string(what) + " " + Quote(name) + " of element " +
                        Quote(element->name()) + " is not an XML name");
  }
  throw CXmlException(std::string(what) + " " + Quote(name) + " is not an XML name");
}

// Checks a name of an element or attribute to be written.
inline void CheckName(xml::text_ref name, const char* what, const pugi::xml_node* element) {
  if (!IsXmlName(name)) ThrowBadName(name, what, element);
}

// Checks the name of an element to be written: see xml::detail::IsElementNameToWrite.
inline void CheckElementName(xml::text_ref name) {
  if (!IsXmlName(name, kAsciiElementName, xml::detail::IsElementNameToWrite)) {
    ThrowBadName(name, "element name", nullptr);
  }
}

// Appends the attribute, whose name is checked and which the element does not have, and sets
// its value; signature, when not null, is the write log's signature of the element, which
// takes the name's bit.
COMMONLIB_XML_INLINE void AppendAttribute(xml::detail::document_impl* doc, pugi::xml_node node,
                                          xml::text_ref name, const char* value, std::size_t size,
                                          std::uint64_t* signature, std::uint64_t bit) {
  pugi::xml_attribute a = node.append_attribute(name.data());
  if (xml::detail::IsNull(a)) throw std::bad_alloc();
  if (signature != nullptr) *signature |= bit;
  if (!a.set_value(value, size)) throw std::bad_alloc();
  AddPlainSize(doc, 4 + name.size() + size);  // ' name="value"'
}

// Sets an attribute whose name the write log cannot tell new: in place when the element has
// it, else appended.
COMMONLIB_XML_COLD void SetSearched(xml::detail::document_impl* doc, pugi::xml_node node,
                                    xml::text_ref name, const char* value, std::size_t size,
                                    std::uint64_t* signature, std::uint64_t bit) {
  pugi::xml_attribute a = FindAttribute(node, name);
  if (xml::detail::IsNull(a)) {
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
COMMONLIB_XML_INLINE void SetRaw(xml::detail::document_impl* doc, const void* element,
                                 pugi::xml_node node, xml::text_ref name, const char* value,
                                 std::size_t size) {
  // Checked first, so that the bit is taken of a name of one byte at least, from the bytes
  // the check has just read.
  CheckName(name, "attribute name", &node);
  xml::detail::write_log& log = doc->log;
  const std::uint64_t bit = xml::detail::write_log::Bit(name.data(), name.size());
  std::uint64_t* signature = nullptr;
  if (log.root == element) {
    signature = &log.rootSignature;
  } else if (log.element == element) {
    signature = &log.signature;
  } else if (xml::detail::IsNull(node.first_attribute())) {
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

// ---- Checks of a parsed document -------------------------------------------------------

// A parse error at offset into text, the input's UTF-8 form made with encoding (input itself
// unless it was converted); its place is given in bytes of the input.
[[noreturn]] void ThrowParseError(const std::string& input, const std::string& text,
                                  xml::detail::SourceEncoding encoding, const std::string& reason,
                                  std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  xml::detail::LineIndex lines;
  lines.Build(text, offset);
  xml::detail::SourcePosition at = xml::detail::PositionOf(encoding, text, lines, offset);
  if (at.offset > input.size()) at.offset = input.size();
  throw CXmlParseException(reason, at.offset, at.line, at.column);
}

// pugixml's failure to parse text (copied to copy, its parse begun at offset from) with
// flags, as the place and reason the end-of-line-normalising reading gives. Without it
// pugixml reports some faults elsewhere (an unclosed CDATA section at the end of the text
// instead of where its content runs out), and whether a text is read with it depends on the
// scan path that found its control bytes: the failing text is parsed again with it, so that
// a text gets the same place on every build, and texts that read pay nothing.
[[noreturn]] COMMONLIB_XML_COLD void ThrowPugixmlFailure(
    const std::string& input, const std::string& text, xml::detail::SourceEncoding encoding,
    pugi::xml_document& doc, char* copy, std::size_t from, unsigned int flags,
    pugi::xml_parse_result parsed) {
  if (flags != kParseFlags) {
    std::memcpy(copy, text.data(), text.size());  // the failed parse changed the copy
    copy[text.size()] = '\0';
    const pugi::xml_parse_result again =
        doc.load_buffer_inplace(copy + from, text.size() + 1 - from, kParseFlags,
                                pugi::encoding_utf8);
    if (again.status == pugi::status_out_of_memory) throw std::bad_alloc();
    if (!again) parsed = again;
  }
  ThrowParseError(input, text, encoding, parsed.description(),
                  from + static_cast<std::size_t>(parsed.offset));
}

// The offset into the text of what pugixml's offset_debug points at in a parse that began at
// offset from; fallback when pugixml knows none.
std::size_t NodeOffset(pugi::xml_node node, std::size_t from, std::size_t fallback) {
  const std::ptrdiff_t offset = node.offset_debug();
  return offset < 0 ? fallback : from + static_cast<std::size_t>(offset);
}

// Exactly one top-level element, nothing but white space around it, no document type
// declaration after it. Only the top-level nodes are visited; what lies inside the root is
// checked on the bytes (CheckMarkup). The root element. pugixml's parse began at offset from.
pugi::xml_node CheckTopLevel(const std::string& input, const std::string& text,
                             xml::detail::SourceEncoding encoding, const pugi::xml_document& doc,
                             std::size_t from) {
  pugi::xml_node root = xml::detail::NodeFromBytes(nullptr);
  for (pugi::xml_node n = doc.first_child(); !xml::detail::IsNull(n); n = n.next_sibling()) {
    switch (n.type()) {
      case pugi::node_element:
        if (!xml::detail::IsNull(root)) {
          // offset_debug points at the name, one byte after the '<'.
          ThrowParseError(input, text, encoding, "more than one root element",
                          NodeOffset(n, from, 1) - 1);
        }
        root = n;
        break;
      case pugi::node_doctype: {
        const std::size_t at = text.rfind("<!DOCTYPE", NodeOffset(n, from, 0));
        ThrowParseError(input, text, encoding, xml::detail::kDoctypeReason,
                        at == std::string::npos ? NodeOffset(n, from, 0) : at);
      }
      case pugi::node_pcdata:
        ThrowParseError(input, text, encoding, "text outside the root element",
                        NodeOffset(n, from, 0));
      case pugi::node_cdata: {
        const std::size_t at = text.rfind("<![CDATA[", NodeOffset(n, from, 0));
        ThrowParseError(input, text, encoding, "CDATA section outside the root element",
                        at == std::string::npos ? NodeOffset(n, from, 0) : at);
      }
      default:
        break;
    }
  }
  if (xml::detail::IsNull(root)) {
    ThrowParseError(input, text, encoding, "no root element", text.size());
  }
  return root;
}

// Writes the decimal digits of value into the end of a buffer and returns where they start.
char* FormatUint64(std::uint64_t value, char* end) {
  char* p = end;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return p;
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

}  // namespace

// ---- Exceptions ---------------------------------------------------------------------------

CXmlException::CXmlException(const std::string& message) : std::runtime_error(message) {}

CXmlException::~CXmlException() {}

namespace {

std::string ToDecimal(std::size_t value) {
  char buf[24];
  char* const end = buf + sizeof(buf);
  return std::string(FormatUint64(value, end), end);
}

std::string Where(const xml::detail::document_impl* doc, pugi::xml_node node) {
  // offset_debug gives the offset of the name from where the parse began, one byte after the
  // '<'; it is negative for an element built in memory, also in a parsed document.
  const std::ptrdiff_t name = node.offset_debug();
  if (name < 1) return std::string();
  const xml::detail::SourcePosition at =
      xml::detail::PositionOf(doc->encoding, doc->converted, doc->lines,
                              doc->parsedFrom + static_cast<std::size_t>(name) - 1);
  return " at line " + ToDecimal(at.line) + ", column " + ToDecimal(at.column);
}

}  // namespace

CXmlParseException::CXmlParseException(const std::string& reason, std::size_t offset,
                                       std::size_t line, std::size_t column)
    : CXmlException("XML parse error: " + reason + " at line " + ToDecimal(line) + ", column " +
                    ToDecimal(column)),
      reason_(reason),
      offset_(offset),
      line_(line),
      column_(column) {}

CXmlParseException::~CXmlParseException() {}

// ---- CXmlNode -----------------------------------------------------------------------------

// Built first of this library's static objects (COMMONLIB_INIT_FIRST), and this library is
// initialised before every library that links it: no static initialiser can read it unbuilt.
const std::string CXmlNode::DefaultDateTimeFormat COMMONLIB_INIT_FIRST = kDateTimeFormat;

std::string CXmlNode::GetName() const { return access::Node(*this).name(); }

CXmlNode CXmlNode::CreateChildNode(xml::text_ref name) {
  pugi::xml_node node = access::Node(*this);
  xml::detail::document_impl* const impl = doc_;
  const void* const element = node_;
  xml::detail::write_log& log = impl->log;
  CheckElementName(name);
  // "<name/>"; a parent without children so far turns its "/>" into "></parent>".
  std::size_t added = name.size() + 3;
  if (log.parent != element && impl->created) {
    if (log.element == element && log.elementNameSize != 0) {
      added += log.elementNameSize + 2;
    } else if (xml::detail::IsNull(node.first_child())) {
      added += std::strlen(node.name()) + 2;
    }
  }
  const pugi::xml_node child = node.append_child(name.data());
  void* const created = xml::detail::HandleBytes(child);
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
  if (xml::detail::IsNull(child)) {
    throw CXmlException(ElementText(doc_, node) + " has no child element " + Quote(name));
  }
  return access::MakeNode(doc_, child);
}

std::list<CXmlNode> CXmlNode::GetChildNodes(xml::text_ref name) const {
  const pugi::xml_node node = access::Node(*this);
  std::list<CXmlNode> result;
  for (pugi::xml_node c = FindChild(node, name); !xml::detail::IsNull(c);
       c = c.next_sibling(name.data())) {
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

// ---- CXmlDocument -------------------------------------------------------------------------

CXmlDocument CXmlDocument::CreateNew() {
  CXmlDocument result = access::NewDocument(0);
  xml::detail::document_impl* const impl = access::Doc(result);
  impl->plainSize = kDeclarationSize;
  impl->created = true;
  return result;
}

CXmlDocument CXmlDocument::Unserialize(const std::string& input) {
  // The encoding and the prolog first; then NUL bytes, in the copy made for pugixml; then
  // pugixml builds the tree; then the top-level nodes and, in one pass over the bytes, what
  // pugixml lets through.
  xml::detail::CheckFailure failure;
  std::string converted;
  const std::string* prepared = &input;
  std::size_t start = 0;
  xml::detail::SourceEncoding encoding = xml::detail::SourceEncoding::kUtf8;
  std::size_t from = 0;  // where pugixml's parse begins, see below
  if (!xml::detail::IsUsualText(input, &from) &&
      !xml::detail::PrepareText(input, converted, &prepared, &start, &encoding, failure)) {
    ThrowParseError(input, *prepared, encoding, failure.reason, failure.offset);
  }
  const std::string& text = *prepared;
  // pugixml parses a copy of the text that ends in a NUL, the one that load_buffer would make
  // for itself: it takes the last byte of the buffer as the end, and a text whose own last
  // byte ended the parse would be read differently (trailing text after the root let through).
  CXmlDocument result = access::NewDocument(text.size() + 1);
  xml::detail::document_impl* const impl = access::Doc(result);
  pugi::xml_document& doc = impl->doc;
  char* const copy = xml::detail::TextRoom(impl);
  // The copy also finds NUL bytes, and indexes the LF bytes kept for the places that content
  // errors give (Where): nothing stored for text on one line (see LineIndex).
  bool controls = true;
  const std::size_t nul = xml::detail::CopyFindingNul(text, copy, impl->lines, &controls);
  if (nul != text.size()) ThrowParseError(input, text, encoding, xml::detail::kNulReason, nul);
  // The XML declaration of the usual text is known to be well-formed and at the start; pugixml
  // would only read past it, which takes it longer than the rest of a small document's
  // prolog, so it parses the text after it. (The checks below still see the whole text, and a
  // second declaration is refused by them wherever it stands.)
  impl->parsedFrom = from;
  const unsigned int flags = controls ? kParseFlags : kParseFlagsWithoutControls;
  const pugi::xml_parse_result parsed =
      doc.load_buffer_inplace(copy + from, text.size() + 1 - from, flags, pugi::encoding_utf8);
  if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
  if (!parsed) ThrowPugixmlFailure(input, text, encoding, doc, copy, from, flags, parsed);
  impl->parsedRoot = xml::detail::HandleBytes(CheckTopLevel(input, text, encoding, doc, from));
  if (!xml::detail::CheckMarkup(text, start, failure)) {
    ThrowParseError(input, text, encoding, failure.reason, failure.offset);
  }
  // The converted text is moved, not copied.
  impl->encoding = encoding;
  if (encoding != xml::detail::SourceEncoding::kUtf8) impl->converted = std::move(converted);
  return result;
}

CXmlNode CXmlDocument::CreateRootNode(xml::text_ref name) {
  xml::detail::document_impl* const impl = access::Doc(*this);
  const pugi::xml_node existing = RootElement(impl);
  if (!xml::detail::IsNull(existing)) {
    throw CXmlException("document already has the root element " + Quote(existing.name()));
  }
  CheckElementName(name);
  const pugi::xml_node root = impl->doc.append_child(name.data());
  if (xml::detail::IsNull(root)) throw std::bad_alloc();
  xml::detail::write_log& log = impl->log;
  log.root = xml::detail::HandleBytes(root);  // without attributes so far
  // Also the element created last; its names are kept in rootSignature, which the setters
  // look at first.
  log.element = log.root;
  log.elementNameSize = name.size();
  AddPlainSize(impl, name.size() + 3);  // "<name/>"
  return access::MakeNode(impl, root);
}

CXmlNode CXmlDocument::GetRootNode(xml::text_ref name) const {
  const pugi::xml_node root = RootElement(access::Doc(*this));
  if (xml::detail::IsNull(root)) throw CXmlException("document has no root element");
  if (!NameEquals(root.name(), name)) {
    throw CXmlException("root element is " + Quote(root.name()) + ", expected " + Quote(name));
  }
  return access::MakeNode(doc_, root);
}

CXmlNode CXmlDocument::GetRootNode() const {
  const pugi::xml_node root = RootElement(access::Doc(*this));
  if (xml::detail::IsNull(root)) throw CXmlException("document has no root element");
  return access::MakeNode(doc_, root);
}

std::string CXmlDocument::Serialize(bool formatted) const {
  const xml::detail::document_impl* const impl = access::Doc(*this);
  const pugi::xml_document& doc = impl->doc;
  // A document without a root would not read back.
  if (xml::detail::IsNull(RootElement(impl))) throw CXmlException("document has no root element");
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
