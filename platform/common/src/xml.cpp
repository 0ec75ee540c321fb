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

#include "xml_check.h"
#include "xmlpp/xmlpp.h"

namespace xml {
namespace detail {

// What the setters know, so that the attributes of a new element are set one after another
// without pugixml's search by name: a signature of the names of the element written to last
// (all that it has, since it is kept only from when the element has no attributes), one bit
// per name. A name whose bit is not set is not among them; one whose bit is set is looked
// for. Also the last element known to have children.
struct write_log {
  write_log() : element(nullptr), signature(0), parent(nullptr) {}

  // The bit of a name, from its first and last byte and its length, which the names of one
  // element seldom all share.
  static std::uint64_t Bit(const char* name, std::size_t size) {
    if (size == 0) return 1;
    const unsigned first = static_cast<unsigned char>(name[0]);
    const unsigned last = static_cast<unsigned char>(name[size - 1]);
    return std::uint64_t(1) << ((first + last + 27 * static_cast<unsigned>(size)) & 63);
  }

  const void* element;      // pugixml's node of the element whose names are kept, or null
  std::uint64_t signature;  // the bits of its names
  const void* parent;       // pugixml's node of an element known to have children, or null
};

// A document shared by its handles; freed when the last handle goes.
struct document_impl {
  document_impl() : refs(0), plainSize(0) {}
  pugi::xml_document doc;
  std::atomic<long> refs;
  // The setters' state; only they change it, and no two threads call them on one document.
  write_log log;
  // The size of the compact form (Serialize(false)) but for escapes, which only add to it,
  // while the document is built by CreateNew and the setters alone; 0 when it is not known
  // (a parsed document).
  std::size_t plainSize;
};

// Builds handles and reaches their insides.
struct access {
  static xmlpp::CXmlDocument NewDocument() { return xmlpp::CXmlDocument(new document_impl()); }
  static xmlpp::CXmlNode MakeNode(document_impl* doc, pugi::xml_node node) {
    return xmlpp::CXmlNode(doc, node.internal_object());
  }
  static document_impl* Doc(const xml_holder_t& holder) {
    if (holder.doc_ == nullptr) throw xmlpp::CXmlException("use of a moved-from XML handle");
    return holder.doc_;
  }
  static pugi::xml_node Node(const xmlpp::CXmlNode& node) {
    Doc(node);
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(node.node_));
  }
};

}  // namespace detail

xml_holder_t::xml_holder_t(detail::document_impl* doc) noexcept : doc_(doc) {
  if (doc_ != nullptr) doc_->refs.fetch_add(1, std::memory_order_relaxed);
}

xml_holder_t::xml_holder_t(const xml_holder_t& other) noexcept : xml_holder_t(other.doc_) {}

xml_holder_t::xml_holder_t(xml_holder_t&& other) noexcept : doc_(other.doc_) {
  other.doc_ = nullptr;
}

xml_holder_t& xml_holder_t::operator=(const xml_holder_t& other) noexcept {
  // Take the new reference first, so that self-assignment keeps the document.
  if (other.doc_ != nullptr) other.doc_->refs.fetch_add(1, std::memory_order_relaxed);
  detail::document_impl* const old = doc_;
  doc_ = other.doc_;
  if (old != nullptr && old->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete old;
  return *this;
}

xml_holder_t& xml_holder_t::operator=(xml_holder_t&& other) noexcept {
  if (this != &other) {
    detail::document_impl* const old = doc_;
    doc_ = other.doc_;
    other.doc_ = nullptr;
    if (old != nullptr && old->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete old;
  }
  return *this;
}

xml_holder_t::~xml_holder_t() {
  if (doc_ != nullptr && doc_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete doc_;
}

}  // namespace xml

namespace xmlpp {

using xml::detail::access;

namespace {

const unsigned int kParseFlags = pugi::parse_default | pugi::parse_doctype | pugi::parse_fragment;
const char kDateTimeFormat[] = "%Y-%m-%dT%H:%M:%S.%fZ";

std::string Quote(const char* text) { return "'" + std::string(text) + "'"; }
// Quotes a name or format argument; a NUL in it shows as "\0", since messages are C strings.
std::string Quote(xml::text_ref text) {
  std::string quoted = "'";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.data()[i] == '\0') {
      quoted += "\\0";
    } else {
      quoted += text.data()[i];
    }
  }
  return quoted + "'";
}

// The bytes of names of ASCII characters: 3 for those that may start one, 2 for those that
// may only follow, 0 for the others (bytes from 0x80 up included).
struct AsciiNameTable {
  constexpr AsciiNameTable() : entry() {
    for (int c = 'a'; c <= 'z'; ++c) entry[c] = 3;
    for (int c = 'A'; c <= 'Z'; ++c) entry[c] = 3;
    entry[static_cast<int>('_')] = entry[static_cast<int>(':')] = 3;
    for (int c = '0'; c <= '9'; ++c) entry[c] = 2;
    entry[static_cast<int>('-')] = entry[static_cast<int>('.')] = 2;
  }
  unsigned char entry[256];
};
constexpr AsciiNameTable kAsciiName;

unsigned AsciiNameEntry(const unsigned char* p, std::size_t i) { return kAsciiName.entry[p[i]]; }

// The same rule as the reader's, so that every name written reads back. Names of ASCII
// name characters only, the usual ones, are told here, four bytes at a time (the last four
// overlapping); any other goes to the reader's rule.
bool IsXmlName(xml::text_ref name) {
  const unsigned char* const p = reinterpret_cast<const unsigned char*>(name.data());
  const std::size_t size = name.size();
  unsigned all = 0;  // the entries of all bytes and'ed
  if (size >= 4) {
    all = 2;
    for (std::size_t i = 0; i + 4 <= size && all != 0; i += 4) {
      all &= AsciiNameEntry(p, i) & AsciiNameEntry(p, i + 1) & AsciiNameEntry(p, i + 2) &
             AsciiNameEntry(p, i + 3);
    }
    all &= AsciiNameEntry(p, size - 4) & AsciiNameEntry(p, size - 3) & AsciiNameEntry(p, size - 2) &
           AsciiNameEntry(p, size - 1);
  } else if (size != 0) {
    all = AsciiNameEntry(p, 0) & AsciiNameEntry(p, (size - 1) / 2) & AsciiNameEntry(p, size - 1);
  }
  if ((all & 2) != 0 && (AsciiNameEntry(p, 0) & 1) != 0) return true;
  return xml::detail::IsXmlName(name.data(), size);
}

// Whether the NUL-terminated text equals name (which may hold a NUL and then never matches).
bool NameEquals(const char* text, xml::text_ref name) {
  const char* n = name.data();
  const std::size_t size = name.size();
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] == '\0' || text[i] != n[i]) return false;
  }
  return text[size] == '\0';
}

// A name that holds a NUL names nothing; pugixml would match the part before the NUL.
// Names are short: a loop is cheaper here than a call to memchr.
bool HoldsNul(xml::text_ref name) {
  const char* const data = name.data();
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (data[i] == '\0') return true;
  }
  return false;
}

pugi::xml_attribute FindAttribute(pugi::xml_node node, xml::text_ref name) {
  return HoldsNul(name) ? pugi::xml_attribute() : node.attribute(name.data());
}

// Only elements carry names in our documents (declarations, processing instructions and
// comments are not kept when parsing, nor created), so pugixml's lookup by name finds elements.
pugi::xml_node FindChild(pugi::xml_node node, xml::text_ref name) {
  return HoldsNul(name) ? pugi::xml_node() : node.child(name.data());
}

pugi::xml_node RootElement(const pugi::xml_document& doc) {
  for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) return c;
  }
  return pugi::xml_node();
}

const char* GetRequired(pugi::xml_node node, xml::text_ref name) {
  const pugi::xml_attribute a = FindAttribute(node, name);
  if (!a) {
    throw CXmlException("element " + Quote(node.name()) + " has no attribute " + Quote(name));
  }
  return a.value();
}

[[noreturn]] void ThrowBadValue(pugi::xml_node node, xml::text_ref name, const char* text,
                                const char* what) {
  throw CXmlException("attribute " + Quote(name) + " of element " + Quote(node.name()) + ": " +
                      Quote(text) + " is not " + what);
}

// ---- The size of the written text ---------------------------------------------------
//
// Serialize writes through pugixml into one string reserved up front: the setters keep the
// size of the compact form but for escapes (document_impl::plainSize), and the string is
// reserved at that size and an eighth more, which escapes seldom exceed. So the text is not
// copied from one growing string into the next, and a large document's pages are not
// faulted in once per step of growth.

// pugixml's declaration, which starts every document it writes.
const std::size_t kDeclarationSize = sizeof("<?xml version=\"1.0\"?>") - 1;

// Adds to a document's plainSize when it is known. A change that fails half-way leaves it a
// little short, which costs no more than a step of growth in Serialize.
void AddPlainSize(xml::detail::document_impl* doc, std::size_t added) {
  if (doc->plainSize != 0) doc->plainSize += added;
}

// Checks a name of an element or attribute to be written. element is the element of an
// attribute, null for the name of an element.
void CheckName(xml::text_ref name, const char* what, const pugi::xml_node* element) {
  if (IsXmlName(name)) return;
  if (element != nullptr) {
    throw CXmlException(std::string(what) + " " + Quote(name) + " of element " +
                        Quote(element->name()) + " is not an XML name");
  }
  throw CXmlException(std::string(what) + " " + Quote(name) + " is not an XML name");
}

// Sets the attribute to size bytes of value, in place when it exists, else appended. The
// document's write log spares the search by name while the attributes of an element are set
// one after another (see write_log).
void SetRaw(xml::detail::document_impl* doc, const void* element, pugi::xml_node node,
            xml::text_ref name, const char* value, std::size_t size) {
  xml::detail::write_log& log = doc->log;
  const std::uint64_t bit = xml::detail::write_log::Bit(name.data(), name.size());
  pugi::xml_attribute_struct* existing = nullptr;
  if (log.element == element) {
    if (log.signature & bit) existing = FindAttribute(node, name).internal_object();
  } else if (node.first_attribute().empty()) {
    log.element = element;
    log.signature = 0;
  } else {
    existing = FindAttribute(node, name).internal_object();
  }
  if (existing == nullptr) {
    CheckName(name, "attribute name", &node);
    pugi::xml_attribute a = node.append_attribute(name.data());
    if (a.internal_object() == nullptr) throw std::bad_alloc();
    if (log.element == element) log.signature |= bit;
    if (!a.set_value(value, size)) throw std::bad_alloc();
    AddPlainSize(doc, 4 + name.size() + size);  // ' name="value"'
    return;
  }
  pugi::xml_attribute a(existing);
  const std::size_t replaced = doc->plainSize != 0 ? std::strlen(a.value()) : 0;
  if (!a.set_value(value, size)) throw std::bad_alloc();
  AddPlainSize(doc, size - replaced);  // a shorter value wraps around to a subtraction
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

// A parse error at offset into text, the input's UTF-8 form (input itself unless it was
// converted); its place is given in bytes of the input.
[[noreturn]] void ThrowParseError(const std::string& input, const std::string& text,
                                  const std::string& reason, std::size_t offset) {
  if (&text != &input) offset = xml::detail::OriginalOffset(input, text, offset);
  if (offset > input.size()) offset = input.size();
  // Lines end at LF; the column counts bytes from the start of the line.
  std::size_t line = 1;
  std::size_t lineStart = 0;
  const char* const data = input.data();
  const char* p = data;
  const char* const end = data + offset;
  while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) !=
         nullptr) {
    ++p;
    ++line;
    lineStart = static_cast<std::size_t>(p - data);
  }
  throw CXmlParseException(reason, offset, line, offset - lineStart + 1);
}

std::size_t NodeOffset(pugi::xml_node node, std::size_t fallback) {
  const std::ptrdiff_t offset = node.offset_debug();
  return offset < 0 ? fallback : static_cast<std::size_t>(offset);
}

// Exactly one top-level element, nothing but white space around it, no document type
// declaration after it. Only the top-level nodes are visited; what lies inside the root is
// checked on the bytes (CheckMarkup).
void CheckTopLevel(const std::string& input, const std::string& text,
                   const pugi::xml_document& doc) {
  pugi::xml_node root;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    switch (n.type()) {
      case pugi::node_element:
        if (root) {
          // offset_debug points at the name, one byte after the '<'.
          ThrowParseError(input, text, "more than one root element", NodeOffset(n, 1) - 1);
        }
        root = n;
        break;
      case pugi::node_doctype: {
        const std::size_t at = text.rfind("<!DOCTYPE", NodeOffset(n, 0));
        ThrowParseError(input, text, xml::detail::kDoctypeReason,
                        at == std::string::npos ? NodeOffset(n, 0) : at);
      }
      case pugi::node_pcdata:
        ThrowParseError(input, text, "text outside the root element", NodeOffset(n, 0));
      case pugi::node_cdata: {
        const std::size_t at = text.rfind("<![CDATA[", NodeOffset(n, 0));
        ThrowParseError(input, text, "CDATA section outside the root element",
                        at == std::string::npos ? NodeOffset(n, 0) : at);
      }
      default:
        break;
    }
  }
  if (!root) ThrowParseError(input, text, "no root element", text.size());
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

bool ParseUint64(const char* text, std::uint64_t& out) {
  if (text[0] < '0' || text[0] > '9') return false;
  if (text[0] == '0') {
    if (text[1] != '\0') return false;  // no leading zeros
    out = 0;
    return true;
  }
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
  xml::detail::write_log& log = doc_->log;
  CheckName(name, "element name", nullptr);
  // "<name/>"; a parent without children so far turns its "/>" into "></parent>".
  std::size_t added = name.size() + 3;
  if (doc_->plainSize != 0 && log.parent != node_ && node.first_child().empty()) {
    added += std::strlen(node.name()) + 2;
  }
  const pugi::xml_node child = node.append_child(name.data());
  pugi::xml_node_struct* const created = child.internal_object();
  if (created == nullptr) throw std::bad_alloc();
  AddPlainSize(doc_, added);
  log.parent = node_;
  return CXmlNode(doc_, created);
}

CXmlNode CXmlNode::GetFirstChildNode(xml::text_ref name) const {
  const pugi::xml_node node = access::Node(*this);
  const pugi::xml_node child = FindChild(node, name);
  if (!child) {
    throw CXmlException("element " + Quote(node.name()) + " has no child element " + Quote(name));
  }
  return access::MakeNode(doc_, child);
}

std::list<CXmlNode> CXmlNode::GetChildNodes(xml::text_ref name) const {
  const pugi::xml_node node = access::Node(*this);
  std::list<CXmlNode> result;
  for (pugi::xml_node c = FindChild(node, name); c; c = c.next_sibling(name.data())) {
    result.push_back(access::MakeNode(doc_, c));
  }
  return result;
}

bool CXmlNode::HasAttribute(xml::text_ref name) const {
  return FindAttribute(access::Node(*this), name) ? true : false;
}

void CXmlNode::SetAttribute(xml::text_ref name, const std::string& value) {
  const pugi::xml_node node = access::Node(*this);
  if (std::memchr(value.data(), '\0', value.size()) != nullptr) {
    throw CXmlException("attribute " + Quote(name) + " of element " + Quote(node.name()) +
                        ": the value holds a NUL byte, which XML cannot carry");
  }
  SetRaw(doc_, node_, node, name, value.data(), value.size());
}

std::string CXmlNode::GetAttribute(xml::text_ref name) const {
  return GetRequired(access::Node(*this), name);
}

void CXmlNode::SetBoolAttribute(xml::text_ref name, bool value) {
  SetRaw(doc_, node_, access::Node(*this), name, value ? "true" : "false", value ? 4 : 5);
}

bool CXmlNode::GetBoolAttribute(xml::text_ref name) const {
  const pugi::xml_node node = access::Node(*this);
  const char* const text = GetRequired(node, name);
  if (std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0) return true;
  if (std::strcmp(text, "false") == 0 || std::strcmp(text, "0") == 0) return false;
  ThrowBadValue(node, name, text, "a boolean");
}

void CXmlNode::SetGuidAttribute(xml::text_ref name, const guid::guid_t& value) {
  const pugi::xml_node node = access::Node(*this);
  char text[36];
  value.Format(text);
  SetRaw(doc_, node_, node, name, text, sizeof(text));
}

guid::guid_t CXmlNode::GetGuidAttribute(xml::text_ref name) const {
  const pugi::xml_node node = access::Node(*this);
  const char* const text = GetRequired(node, name);
  guid::guid_t value;
  if (!guid::guid_t::TryParse(text, std::strlen(text), value)) {
    ThrowBadValue(node, name, text, "a GUID");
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
  const char* const text = GetRequired(node, name);
  std::uint64_t value = 0;
  if (!ParseUint64(text, value)) ThrowBadValue(node, name, text, "an unsigned 64-bit integer");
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
  const char* const text = GetRequired(node, name);
  datetime::CDateTime value;
  if (!datetime::CDateTime::TryParseIso8601(text, std::strlen(text), value)) {
    ThrowBadValue(node, name, text, "a UTC date-time of the form YYYY-MM-DDTHH:MM:SS[.ffffff]Z");
  }
  return value;
}

// ---- CXmlDocument -------------------------------------------------------------------------

CXmlDocument CXmlDocument::CreateNew() {
  CXmlDocument result = access::NewDocument();
  access::Doc(result)->plainSize = kDeclarationSize;
  return result;
}

CXmlDocument CXmlDocument::Unserialize(const std::string& input) {
  // The encoding, the prolog and NUL bytes first; then pugixml builds the tree; then the
  // top-level nodes and, in one pass over the bytes, what pugixml lets through.
  xml::detail::CheckFailure failure;
  std::string converted;
  const std::string* prepared = nullptr;
  std::size_t start = 0;
  if (!xml::detail::PrepareText(input, converted, &prepared, &start, failure)) {
    ThrowParseError(input, *prepared, failure.reason, failure.offset);
  }
  const std::string& text = *prepared;
  CXmlDocument result = access::NewDocument();
  pugi::xml_document& doc = access::Doc(result)->doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8);
  if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
  if (!parsed) {
    ThrowParseError(input, text, parsed.description(), static_cast<std::size_t>(parsed.offset));
  }
  CheckTopLevel(input, text, doc);
  if (!xml::detail::CheckMarkup(text, start, failure)) {
    ThrowParseError(input, text, failure.reason, failure.offset);
  }
  return result;
}

CXmlNode CXmlDocument::CreateRootNode(xml::text_ref name) {
  pugi::xml_document& doc = access::Doc(*this)->doc;
  const pugi::xml_node existing = RootElement(doc);
  if (existing) {
    throw CXmlException("document already has the root element " + Quote(existing.name()));
  }
  CheckName(name, "element name", nullptr);
  const pugi::xml_node root = doc.append_child(name.data());
  if (!root) throw std::bad_alloc();
  AddPlainSize(doc_, name.size() + 3);  // "<name/>"
  return access::MakeNode(doc_, root);
}

CXmlNode CXmlDocument::GetRootNode(xml::text_ref name) const {
  const pugi::xml_node root = RootElement(access::Doc(*this)->doc);
  if (!root) throw CXmlException("document has no root element");
  if (!NameEquals(root.name(), name)) {
    throw CXmlException("root element is " + Quote(root.name()) + ", expected " + Quote(name));
  }
  return access::MakeNode(doc_, root);
}

CXmlNode CXmlDocument::GetRootNode() const {
  const pugi::xml_node root = RootElement(access::Doc(*this)->doc);
  if (!root) throw CXmlException("document has no root element");
  return access::MakeNode(doc_, root);
}

std::string CXmlDocument::Serialize(bool formatted) const {
  const pugi::xml_document& doc = access::Doc(*this)->doc;
  // A document without a root would not read back.
  if (!RootElement(doc)) throw CXmlException("document has no root element");
  // One string reserved for the whole text (see plainSize); indentation, escapes beyond an
  // eighth and a parsed document's text make it grow.
  std::string out;
  const std::size_t plain = access::Doc(*this)->plainSize;
  out.reserve(plain != 0 ? plain + plain / 8 + 64 : 1024);
  StringWriter writer(out);
  doc.save(writer, "\t", formatted ? pugi::format_indent : pugi::format_raw, pugi::encoding_utf8);
  return out;
}

}  // namespace xmlpp
