/*
 * Turns job, session and event-configuration records into XML text and back, once for each XML
 * library that the build switches on, so that the same records can be timed through different
 * parsers and writers. A writer builds that library's document from the record and returns it as a
 * string; a reader parses such a string, looks up each attribute by name and fills a new record.
 * The job functions sit in an unnamed namespace and are reached through the kJobPeers table, while
 * the session, event-configuration and parse-only functions use pugixml alone and are called
 * directly. No state is kept between calls: each call owns its document and releases it on return
 * or on an exception. Failures detected here go through Fail, which throws std::runtime_error.
 */
#include "peers.h"

#include <cstring>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <utility>

#if ZELCI_BENCH_HAVE_LIBXML2
#include <libxml/parser.h>
#include <libxml/tree.h>
#endif
#if ZELCI_BENCH_HAVE_TINYXML2
#include <tinyxml2.h>
#endif
#if ZELCI_BENCH_HAVE_BOOST
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#endif

namespace bench {

namespace {

// The noreturn mark lets callers go on after a failed check as if the check had held, with no
// dummy return value. The exception type is the one the shared Parse functions throw, so a caller
// can handle a bad document and a bad value alike.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// ---- pugixml -------------------------------------------------------------------------------

// Appends what pugixml writes to a string, as the library's serializer did originally.
class StringWriter : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& out) : out_(out) {}
  // pugixml hands its output over in pieces as its internal buffer fills, so each call has to
  // append; assigning would keep only the last piece.
  void write(const void* data, std::size_t size) override {
    out_.append(static_cast<const char*>(data), size);
  }

 private:
  // Held by reference and not owned: the string must outlive the writer. SavePugi declares the
  // string first for that reason.
  std::string& out_;
};

std::string SavePugi(const pugi::xml_document& doc) {
  std::string out;
  StringWriter writer(out);
  // format_raw leaves out line breaks and indentation, so the tab argument has no effect. As the
  // documents built here have no declaration node, pugixml puts <?xml version="1.0"?> in front by
  // itself.
  doc.save(writer, "\t", pugi::format_raw, pugi::encoding_utf8);
  return out;
}

// load_buffer parses a private copy of the text, so the caller's string stays untouched and can be
// parsed again in the next round. Naming UTF-8 skips the guessing of the encoding.
void LoadPugi(pugi::xml_document& doc, const std::string& text) {
  const pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) Fail(std::string("pugixml: ") + result.description());
}

// Takes a length, so the value needs no terminating NUL, and makes no check for one inside it. It
// is meant for texts made by this program: GUIDs, times, digits and the words true and false.
// Strings from a record go through the std::string overload below. append_attribute does not look
// for an existing attribute of the same name, so each name may be set only once for a node.
void Set(pugi::xml_node node, const char* name, const char* value, std::size_t size) {
  node.append_attribute(name).set_value(value, size);
}
// A caller's text may hold a NUL, which pugixml would store and then write only up to: the
// value cut short without a word. A caller that writes users' texts looks for one first, as
// the library does.
void CheckNoNul(const std::string& value) {
  // memchr gets the full size of the string, so it sees a NUL anywhere in it, where strlen or
  // strchr would stop at the first one.
  if (std::memchr(value.data(), '\0', value.size()) != nullptr) Fail("a value holds a NUL");
}

void Set(pugi::xml_node node, const char* name, const std::string& value) {
  CheckNoNul(value);
  node.append_attribute(name).set_value(value.data(), value.size());
}
void SetGuid(pugi::xml_node node, const char* name, const guid::guid_t& value) {
  // The temporary GuidText lives until the end of the full expression, and pugixml copies the
  // value within the call, so no pointer to it remains. 36 is the length of the text without its
  // NUL.
  Set(node, name, GuidText(value).text, 36);
}
void SetTime(pugi::xml_node node, const char* name, const CDateTimeEx& value) {
  Set(node, name, TimeText(value).text, 27);
}
void SetNumber(pugi::xml_node node, const char* name, std::uint64_t value) {
  // The text has to be a named object here because two of its members are used. begin points into
  // its own buffer, at the first digit: 4294967295 gives a size of 10, and 0 gives the single
  // digit "0".
  const NumberText text(value);
  Set(node, name, text.begin, text.size);
}

// The returned pointer belongs to the document and is valid only as long as that lives, so callers
// parse it or copy it into a std::string at once. An attribute that is present but empty gives ""
// and is no error; only a missing one fails.
const char* Get(pugi::xml_node node, const char* name) {
  const pugi::xml_attribute a = node.attribute(name);
  if (!a) Fail(std::string("pugixml: no attribute ") + name);
  return a.value();
}

// Also takes the document itself, which is a node in pugixml, and so serves to find the root
// element. pugixml gives an empty node for a missing child, and later lookups on that would
// quietly find nothing, hence the check here.
pugi::xml_node Child(pugi::xml_node node, const char* name) {
  const pugi::xml_node child = node.child(name);
  if (!child) Fail(std::string("pugixml: no element ") + name);
  return child;
}

std::string WriteJobPugixml(const JobDoc& doc) {
  pugi::xml_document xml;
  pugi::xml_node root = xml.append_child("JobConfiguration");
  const SBackupJob& job = doc.job;
  SetGuid(root, "id", job.id);
  Set(root, "name", job.name);
  Set(root, "optionsStr", job.optionsStr);
  SetGuid(root, "repositoryId", job.repositoryId);
  SetTime(root, "createTime", job.createTime);
  SetGuid(root, "currentBackupId", job.currentBackupId);
  SetGuid(root, "jobKeyId", job.jobKeyId);
  SetGuid(root, "policyJobId", job.policyJobId);
  Set(root, "policyTag", job.policyTag);
  // Not a stored field but derived from the key: a job counts as encrypted when jobKeyId differs
  // from a default-constructed GUID. The readers pass over this attribute, so a change to it would
  // not show in a record that is read back.
  const bool encrypted = job.jobKeyId != guid::guid_t();
  // 4 and 5 are the lengths of "true" and "false" and must change together with the words.
  Set(root, "isEncrypted", encrypted ? "true" : "false", encrypted ? 4 : 5);
  // Appended even when there are no filters, because the readers insist on a Filters element and
  // take an empty one as an empty list.
  pugi::xml_node filters = root.append_child("Filters");
  for (const SJobFilter& f : doc.filters) {
    pugi::xml_node node = filters.append_child("Filter");
    SetGuid(node, "id", f.id);
    SetGuid(node, "jobId", f.jobId);
    SetNumber(node, "recType", f.recType);
    SetNumber(node, "objType", f.objType);
    Set(node, "value", f.value);
    Set(node, "hint", f.hint);
  }
  return SavePugi(xml);
}

// Attributes are found by name, so their order in the text does not matter, but each one read here
// has to be present. The first missing attribute or unreadable value throws, and no half-filled
// record is returned.
JobDoc ReadJobPugixml(const std::string& text) {
  pugi::xml_document xml;
  LoadPugi(xml, text);
  const pugi::xml_node root = Child(xml, "JobConfiguration");
  JobDoc doc;
  SBackupJob& job = doc.job;
  job.id = ParseGuid(Get(root, "id"));
  job.name = Get(root, "name");
  job.optionsStr = Get(root, "optionsStr");
  job.repositoryId = ParseGuid(Get(root, "repositoryId"));
  job.createTime = ParseTime(Get(root, "createTime"));
  job.currentBackupId = ParseGuid(Get(root, "currentBackupId"));
  job.jobKeyId = ParseGuid(Get(root, "jobKeyId"));
  job.policyJobId = ParseGuid(Get(root, "policyJobId"));
  job.policyTag = Get(root, "policyTag");
  const pugi::xml_node filters = Child(root, "Filters");
  // Both steps of the loop look for the name, so other elements, comments or texts between the
  // filters are passed over. The filters keep the order of the document.
  for (pugi::xml_node node = filters.child("Filter"); node; node = node.next_sibling("Filter")) {
    SJobFilter f;
    f.id = ParseGuid(Get(node, "id"));
    f.jobId = ParseGuid(Get(node, "jobId"));
    f.recType = ParseCode(Get(node, "recType"));
    f.objType = ParseCode(Get(node, "objType"));
    f.value = Get(node, "value");
    f.hint = Get(node, "hint");
    doc.filters.push_back(std::move(f));
  }
  return doc;
}

// ---- A plain string-append writer ------------------------------------------------------------

// The escaping pugixml applies to attribute values, so that the text is the library's.
void AppendEscaped(std::string& out, const std::string& value) {
  const char* p = value.data();
  const char* const end = p + value.size();
  const char* run = p;
  for (; p != end; ++p) {
    // Without the cast, the bytes of non-ASCII UTF-8 letters would be negative where char is
    // signed, would pass for control characters and be broken up into references.
    const unsigned char c = static_cast<unsigned char>(*p);
    // The characters named here, and those below 32, need a reference. Others, among them > and ',
    // may stand as they are in a value enclosed in double quotes.
    if (c >= 32 && c != '&' && c != '<' && c != '"') continue;
    out.append(run, static_cast<std::size_t>(p - run));
    run = p + 1;
    switch (c) {
      case '&':
        out.append("&amp;", 5);
        break;
      case '<':
        out.append("&lt;", 4);
        break;
      case '"':
        out.append("&quot;", 6);
        break;
      default: {
        // Only characters below 32 get here, so two digits are enough: a tab (9) becomes "&#09;"
        // and a line feed (10) "&#10;". Written literally they would come back as blanks, since an
        // XML parser normalizes white space in attribute values. NUL does not get this far,
        // because AppendText refuses it first.
        const char reference[5] = {'&', '#', static_cast<char>('0' + c / 10),
                                   static_cast<char>('0' + c % 10), ';'};
        out.append(reference, 5);
      }
    }
  }
  // Adds what follows the last reference, or the whole value if nothing had to be escaped.
  out.append(run, static_cast<std::size_t>(p - run));
}

void AppendText(std::string& out, const char* name, const std::string& value) {
  CheckNoNul(value);
  out += ' ';
  out += name;
  out += "=\"";
  AppendEscaped(out, value);
  out += '"';
}
// Writes the value without escaping, so it may be used only for texts that cannot hold special
// characters: GUIDs, times, digits and the two boolean words.
void AppendRaw(std::string& out, const char* name, const char* value, std::size_t size) {
  out += ' ';
  out += name;
  out += "=\"";
  out.append(value, size);
  out += '"';
}
void AppendGuid(std::string& out, const char* name, const guid::guid_t& value) {
  AppendRaw(out, name, GuidText(value).text, 36);
}
void AppendNumber(std::string& out, const char* name, std::uint64_t value) {
  const NumberText text(value);
  AppendRaw(out, name, text.begin, text.size);
}

// Builds the text from front to back with no document in between. The markup, the attribute names
// and their order have to match WriteJobPugixml, so a field added there must be added here at the
// same place.
std::string WriteJobAppend(const JobDoc& doc) {
  const SBackupJob& job = doc.job;
  // The root's start tag stays open while the attributes are appended; the ">" that ends it comes
  // with the Filters element.
  std::string out = "<?xml version=\"1.0\"?><JobConfiguration";
  AppendGuid(out, "id", job.id);
  AppendText(out, "name", job.name);
  AppendText(out, "optionsStr", job.optionsStr);
  AppendGuid(out, "repositoryId", job.repositoryId);
  AppendRaw(out, "createTime", TimeText(job.createTime).text, 27);
  AppendGuid(out, "currentBackupId", job.currentBackupId);
  AppendGuid(out, "jobKeyId", job.jobKeyId);
  AppendGuid(out, "policyJobId", job.policyJobId);
  AppendText(out, "policyTag", job.policyTag);
  const bool encrypted = job.jobKeyId != guid::guid_t();
  AppendRaw(out, "isEncrypted", encrypted ? "true" : "false", encrypted ? 4 : 5);
  // An element without children is written by pugixml as <Filters/>, not as a pair of tags, so the
  // empty list needs its own ending.
  if (doc.filters.empty()) {
    out += "><Filters/></JobConfiguration>";
    return out;
  }
  out += "><Filters>";
  for (const SJobFilter& f : doc.filters) {
    out += "<Filter";
    AppendGuid(out, "id", f.id);
    AppendGuid(out, "jobId", f.jobId);
    AppendNumber(out, "recType", f.recType);
    AppendNumber(out, "objType", f.objType);
    AppendText(out, "value", f.value);
    AppendText(out, "hint", f.hint);
    out += "/>";
  }
  out += "</Filters></JobConfiguration>";
  return out;
}

// ---- libxml2 (tree API) ----------------------------------------------------------------------

#if ZELCI_BENCH_HAVE_LIBXML2

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// xmlNewProp copies the value and leaves the escaping to the moment the document is written, so
// values are passed as they are. It reads up to the terminating NUL, which is why no length is
// passed.
void XSet(xmlNodePtr node, const char* name, const char* value) {
  if (xmlNewProp(node, X(name), X(value)) == nullptr) Fail("libxml2: xmlNewProp failed");
}
void XSetGuid(xmlNodePtr node, const char* name, const guid::guid_t& value) {
  XSet(node, name, GuidText(value).text);
}
void XSetNumber(xmlNodePtr node, const char* name, std::uint64_t value) {
  // NumberText ends its digits with a NUL, so begin alone is enough. The temporary lives until
  // XSet has returned.
  XSet(node, name, NumberText(value).begin);
}

// An attribute's value, released by the destructor.
class XAttr {
 public:
  // xmlGetProp returns a newly allocated copy that the caller has to release. If it is null the
  // constructor throws and the destructor does not run, but then there is nothing to release.
  XAttr(xmlNodePtr node, const char* name) : value_(xmlGetProp(node, X(name))) {
    if (value_ == nullptr) Fail(std::string("libxml2: no attribute ") + name);
  }
  ~XAttr() { xmlFree(value_); }
  // A copy would free the same memory twice.
  XAttr(const XAttr&) = delete;
  XAttr& operator=(const XAttr&) = delete;
  // Valid only while this object lives. The reader uses it on temporaries, which last until the
  // end of the statement, long enough to parse the value or copy it into a string.
  const char* get() const { return reinterpret_cast<const char*>(value_); }

 private:
  xmlChar* value_;
};

// children also holds text and comment nodes, so the node type is checked before the name. Unlike
// Child for pugixml, this returns null when nothing matches and leaves the error to the caller.
xmlNodePtr XChild(xmlNodePtr node, const char* name) {
  for (xmlNodePtr c = node->children; c != nullptr; c = c->next) {
    if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, X(name))) return c;
  }
  return nullptr;
}

// The document, released by the destructor.
struct XDoc {
  explicit XDoc(xmlDocPtr d) : doc(d) {}
  // xmlFreeDoc releases the whole tree with its nodes and attributes and accepts null, so an XDoc
  // around a failed parse can be destroyed as well.
  ~XDoc() { xmlFreeDoc(doc); }
  XDoc(const XDoc&) = delete;
  XDoc& operator=(const XDoc&) = delete;
  xmlDocPtr doc;
};

std::string WriteJobLibxml2(const JobDoc& doc) {
  XDoc xml(xmlNewDoc(X("1.0")));
  xmlNodePtr root = xmlNewNode(nullptr, X("JobConfiguration"));
  // From here on the tree belongs to the document, so an exception while the attributes are set
  // still releases all of it through XDoc.
  xmlDocSetRootElement(xml.doc, root);
  const SBackupJob& job = doc.job;
  XSetGuid(root, "id", job.id);
  XSet(root, "name", job.name.c_str());
  XSet(root, "optionsStr", job.optionsStr.c_str());
  XSetGuid(root, "repositoryId", job.repositoryId);
  XSet(root, "createTime", TimeText(job.createTime).text);
  XSetGuid(root, "currentBackupId", job.currentBackupId);
  XSetGuid(root, "jobKeyId", job.jobKeyId);
  XSetGuid(root, "policyJobId", job.policyJobId);
  XSet(root, "policyTag", job.policyTag.c_str());
  XSet(root, "isEncrypted", job.jobKeyId != guid::guid_t() ? "true" : "false");
  xmlNodePtr filters = xmlNewChild(root, nullptr, X("Filters"), nullptr);
  for (const SJobFilter& f : doc.filters) {
    xmlNodePtr node = xmlNewChild(filters, nullptr, X("Filter"), nullptr);
    XSetGuid(node, "id", f.id);
    XSetGuid(node, "jobId", f.jobId);
    XSetNumber(node, "recType", f.recType);
    XSetNumber(node, "objType", f.objType);
    XSet(node, "value", f.value.c_str());
    XSet(node, "hint", f.hint.c_str());
  }
  // libxml2 allocates the buffer and size leaves out its terminating NUL. The text is copied into
  // the string before the buffer goes back through xmlFree, the counterpart of libxml2's own
  // allocator.
  xmlChar* buffer = nullptr;
  int size = 0;
  xmlDocDumpMemory(xml.doc, &buffer, &size);
  if (buffer == nullptr) Fail("libxml2: xmlDocDumpMemory failed");
  std::string out(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
  xmlFree(buffer);
  return out;
}

JobDoc ReadJobLibxml2(const std::string& text) {
  XDoc xml(
      xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET));
  // A parse failure shows as a null document. It must be caught before the root is asked for.
  if (xml.doc == nullptr) Fail("libxml2: the text does not parse");
  xmlNodePtr root = xmlDocGetRootElement(xml.doc);
  // The root is whatever element the document has, so its name is checked here, where the other
  // readers search for it by name.
  if (root == nullptr || !xmlStrEqual(root->name, X("JobConfiguration"))) {
    Fail("libxml2: no JobConfiguration");
  }
  JobDoc doc;
  SBackupJob& job = doc.job;
  job.id = ParseGuid(XAttr(root, "id").get());
  job.name = XAttr(root, "name").get();
  job.optionsStr = XAttr(root, "optionsStr").get();
  job.repositoryId = ParseGuid(XAttr(root, "repositoryId").get());
  job.createTime = ParseTime(XAttr(root, "createTime").get());
  job.currentBackupId = ParseGuid(XAttr(root, "currentBackupId").get());
  job.jobKeyId = ParseGuid(XAttr(root, "jobKeyId").get());
  job.policyJobId = ParseGuid(XAttr(root, "policyJobId").get());
  job.policyTag = XAttr(root, "policyTag").get();
  xmlNodePtr filters = XChild(root, "Filters");
  if (filters == nullptr) Fail("libxml2: no Filters");
  for (xmlNodePtr node = filters->children; node != nullptr; node = node->next) {
    // Skips white space, comments and other elements between the filters.
    if (node->type != XML_ELEMENT_NODE || !xmlStrEqual(node->name, X("Filter"))) continue;
    SJobFilter f;
    f.id = ParseGuid(XAttr(node, "id").get());
    f.jobId = ParseGuid(XAttr(node, "jobId").get());
    f.recType = ParseCode(XAttr(node, "recType").get());
    f.objType = ParseCode(XAttr(node, "objType").get());
    f.value = XAttr(node, "value").get();
    f.hint = XAttr(node, "hint").get();
    doc.filters.push_back(std::move(f));
  }
  return doc;
}

#endif  // ZELCI_BENCH_HAVE_LIBXML2

// ---- tinyxml2 ----------------------------------------------------------------------------------

#if ZELCI_BENCH_HAVE_TINYXML2

void TSetGuid(tinyxml2::XMLElement* node, const char* name, const guid::guid_t& value) {
  node->SetAttribute(name, GuidText(value).text);
}
void TSetNumber(tinyxml2::XMLElement* node, const char* name, std::uint64_t value) {
  // The digits come from NumberText and not from tinyxml2's own number overloads, so the
  // conversion costs the same as for the other libraries.
  node->SetAttribute(name, NumberText(value).begin);
}

// The pointer refers to memory of the XMLDocument, so it has to be used before that is destroyed.
const char* TGet(const tinyxml2::XMLElement* node, const char* name) {
  const char* value = node->Attribute(name);
  if (value == nullptr) Fail(std::string("tinyxml2: no attribute ") + name);
  return value;
}

std::string WriteJobTinyxml2(const JobDoc& doc) {
  tinyxml2::XMLDocument xml;
  // tinyxml2 writes no declaration on its own. The text is given without the enclosing <? and ?>,
  // which the printer adds.
  xml.InsertEndChild(xml.NewDeclaration("xml version=\"1.0\""));
  // NewElement only creates the element, with the document as its owner; it becomes part of the
  // output when it is inserted.
  tinyxml2::XMLElement* root = xml.NewElement("JobConfiguration");
  xml.InsertEndChild(root);
  const SBackupJob& job = doc.job;
  TSetGuid(root, "id", job.id);
  root->SetAttribute("name", job.name.c_str());
  root->SetAttribute("optionsStr", job.optionsStr.c_str());
  TSetGuid(root, "repositoryId", job.repositoryId);
  root->SetAttribute("createTime", TimeText(job.createTime).text);
  TSetGuid(root, "currentBackupId", job.currentBackupId);
  TSetGuid(root, "jobKeyId", job.jobKeyId);
  TSetGuid(root, "policyJobId", job.policyJobId);
  root->SetAttribute("policyTag", job.policyTag.c_str());
  root->SetAttribute("isEncrypted", job.jobKeyId != guid::guid_t() ? "true" : "false");
  tinyxml2::XMLElement* filters = root->InsertNewChildElement("Filters");
  for (const SJobFilter& f : doc.filters) {
    tinyxml2::XMLElement* node = filters->InsertNewChildElement("Filter");
    TSetGuid(node, "id", f.id);
    TSetGuid(node, "jobId", f.jobId);
    TSetNumber(node, "recType", f.recType);
    TSetNumber(node, "objType", f.objType);
    node->SetAttribute("value", f.value.c_str());
    node->SetAttribute("hint", f.hint.c_str());
  }
  // With no file the printer collects the text in memory, and true selects the compact form
  // without line breaks and indentation.
  tinyxml2::XMLPrinter printer(nullptr, true);
  xml.Print(&printer);
  // CStrSize counts the terminating NUL, so one is taken off. The string is copied because the
  // buffer goes away with the printer.
  return std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
}

JobDoc ReadJobTinyxml2(const std::string& text) {
  tinyxml2::XMLDocument xml;
  if (xml.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    Fail(std::string("tinyxml2: ") + xml.ErrorStr());
  }
  const tinyxml2::XMLElement* root = xml.FirstChildElement("JobConfiguration");
  if (root == nullptr) Fail("tinyxml2: no JobConfiguration");
  JobDoc doc;
  SBackupJob& job = doc.job;
  job.id = ParseGuid(TGet(root, "id"));
  job.name = TGet(root, "name");
  job.optionsStr = TGet(root, "optionsStr");
  job.repositoryId = ParseGuid(TGet(root, "repositoryId"));
  job.createTime = ParseTime(TGet(root, "createTime"));
  job.currentBackupId = ParseGuid(TGet(root, "currentBackupId"));
  job.jobKeyId = ParseGuid(TGet(root, "jobKeyId"));
  job.policyJobId = ParseGuid(TGet(root, "policyJobId"));
  job.policyTag = TGet(root, "policyTag");
  const tinyxml2::XMLElement* filters = root->FirstChildElement("Filters");
  if (filters == nullptr) Fail("tinyxml2: no Filters");
  for (const tinyxml2::XMLElement* node = filters->FirstChildElement("Filter"); node != nullptr;
       node = node->NextSiblingElement("Filter")) {
    SJobFilter f;
    f.id = ParseGuid(TGet(node, "id"));
    f.jobId = ParseGuid(TGet(node, "jobId"));
    f.recType = ParseCode(TGet(node, "recType"));
    f.objType = ParseCode(TGet(node, "objType"));
    f.value = TGet(node, "value");
    f.hint = TGet(node, "hint");
    doc.filters.push_back(std::move(f));
  }
  return doc;
}

#endif  // ZELCI_BENCH_HAVE_TINYXML2

// ---- boost::property_tree ------------------------------------------------------------------

#if ZELCI_BENCH_HAVE_BOOST

namespace pt = boost::property_tree;

// add appends a new child, where put would replace one of the same name. The name is read as a
// path with "." as separator, so an attribute name with a dot would turn into nested nodes.
void BSetGuid(pt::ptree& attrs, const char* name, const guid::guid_t& value) {
  attrs.add(name, GuidText(value).text);
}
void BSetNumber(pt::ptree& attrs, const char* name, std::uint64_t value) {
  attrs.add(name, NumberText(value).begin);
}

// The result refers to a string inside the tree, not to the local optional, so it stays valid as
// long as the tree does and is not changed.
const std::string& BGet(const pt::ptree& attrs, const char* name) {
  const boost::optional<const pt::ptree&> child = attrs.get_child_optional(name);
  if (!child) Fail(std::string("boost: no attribute ") + name);
  return child->data();
}

std::string WriteJobBoost(const JobDoc& doc) {
  pt::ptree tree;
  pt::ptree& root = tree.add_child("JobConfiguration", pt::ptree());
  // The property tree has no attributes of its own. Its XML writer takes the children of a node
  // named <xmlattr> as the attributes of the element around it, and its reader stores them the
  // same way.
  pt::ptree& attrs = root.add_child("<xmlattr>", pt::ptree());
  const SBackupJob& job = doc.job;
  BSetGuid(attrs, "id", job.id);
  attrs.add("name", job.name);
  attrs.add("optionsStr", job.optionsStr);
  BSetGuid(attrs, "repositoryId", job.repositoryId);
  attrs.add("createTime", TimeText(job.createTime).text);
  BSetGuid(attrs, "currentBackupId", job.currentBackupId);
  BSetGuid(attrs, "jobKeyId", job.jobKeyId);
  BSetGuid(attrs, "policyJobId", job.policyJobId);
  attrs.add("policyTag", job.policyTag);
  attrs.add("isEncrypted", job.jobKeyId != guid::guid_t() ? "true" : "false");
  pt::ptree& filters = root.add_child("Filters", pt::ptree());
  for (const SJobFilter& f : doc.filters) {
    // add_child makes a new node on every pass, so filters with the same key stay side by side in
    // order. put_child would overwrite the first one and leave a single filter.
    pt::ptree& node = filters.add_child("Filter", pt::ptree());
    pt::ptree& fa = node.add_child("<xmlattr>", pt::ptree());
    BSetGuid(fa, "id", f.id);
    BSetGuid(fa, "jobId", f.jobId);
    BSetNumber(fa, "recType", f.recType);
    BSetNumber(fa, "objType", f.objType);
    fa.add("value", f.value);
    fa.add("hint", f.hint);
  }
  std::ostringstream out;
  pt::write_xml(out, tree);
  return out.str();
}

JobDoc ReadJobBoost(const std::string& text) {
  std::istringstream in(text);
  pt::ptree tree;
  try {
    // The reader needs a stream, so the copy of the text into one is part of what is measured
    // here.
    pt::read_xml(in, tree);
  } catch (const pt::xml_parser_error& e) {
    // Thrown anew so that the message starts with the library's name, as with the other readers.
    Fail(std::string("boost: ") + e.what());
  }
  // Through a const reference the lookups give optionals of const trees, the type declared for
  // them below.
  const pt::ptree& parsed = tree;
  const boost::optional<const pt::ptree&> root = parsed.get_child_optional("JobConfiguration");
  if (!root) Fail("boost: no JobConfiguration");
  const boost::optional<const pt::ptree&> attrs = root->get_child_optional("<xmlattr>");
  if (!attrs) Fail("boost: JobConfiguration has no attributes");
  JobDoc doc;
  SBackupJob& job = doc.job;
  job.id = ParseGuid(BGet(*attrs, "id").c_str());
  job.name = BGet(*attrs, "name");
  job.optionsStr = BGet(*attrs, "optionsStr");
  job.repositoryId = ParseGuid(BGet(*attrs, "repositoryId").c_str());
  job.createTime = ParseTime(BGet(*attrs, "createTime").c_str());
  job.currentBackupId = ParseGuid(BGet(*attrs, "currentBackupId").c_str());
  job.jobKeyId = ParseGuid(BGet(*attrs, "jobKeyId").c_str());
  job.policyJobId = ParseGuid(BGet(*attrs, "policyJobId").c_str());
  job.policyTag = BGet(*attrs, "policyTag");
  const boost::optional<const pt::ptree&> filters = root->get_child_optional("Filters");
  if (!filters) Fail("boost: no Filters");
  for (const pt::ptree::value_type& child : *filters) {
    // Attributes and comments are children of the node too, under keys such as <xmlattr> and
    // <xmlcomment>, so everything not named Filter is left out.
    if (child.first != "Filter") continue;
    const boost::optional<const pt::ptree&> fa = child.second.get_child_optional("<xmlattr>");
    if (!fa) Fail("boost: Filter has no attributes");
    SJobFilter f;
    f.id = ParseGuid(BGet(*fa, "id").c_str());
    f.jobId = ParseGuid(BGet(*fa, "jobId").c_str());
    f.recType = ParseCode(BGet(*fa, "recType").c_str());
    f.objType = ParseCode(BGet(*fa, "objType").c_str());
    f.value = BGet(*fa, "value");
    f.hint = BGet(*fa, "hint");
    doc.filters.push_back(std::move(f));
  }
  return doc;
}

#endif  // ZELCI_BENCH_HAVE_BOOST

}  // namespace

// One row for each library that was built in, with its name, writer and reader. The row of nulls
// ends the table, so a loop needs no count, which changes with the build. The end has to be told
// by the name or the writer: string_append can only write, and its reader is null as well.
const JobPeer kJobPeers[] = {
    {"pugixml", &WriteJobPugixml, &ReadJobPugixml},
#if ZELCI_BENCH_HAVE_LIBXML2
    {"libxml2", &WriteJobLibxml2, &ReadJobLibxml2},
#endif
#if ZELCI_BENCH_HAVE_TINYXML2
    {"tinyxml2", &WriteJobTinyxml2, &ReadJobTinyxml2},
#endif
#if ZELCI_BENCH_HAVE_BOOST
    {"boost_ptree", &WriteJobBoost, &ReadJobBoost},
#endif
    {"string_append", &WriteJobAppend, nullptr},       {nullptr, nullptr, nullptr},
};

// The only session writer here. Tabs and line ends in the log are put into attributes like any
// other text; pugixml writes them as character references, so they survive the reading.
std::string WriteSessionPugixml(const SJobSession& s) {
  pugi::xml_document xml;
  pugi::xml_node root = xml.append_child("SessionInfo");
  SetGuid(root, "id", s.id);
  SetGuid(root, "jobId", s.jobId);
  SetGuid(root, "pointId", s.pointId);
  Set(root, "jobName", s.jobName);
  SetNumber(root, "type", s.type);
  SetTime(root, "startTime", s.startTime);
  SetTime(root, "endTime", s.endTime);
  SetNumber(root, "state", s.state);
  SetTime(root, "stateChanged", s.stateChanged);
  Set(root, "logText", s.logText);
  Set(root, "logsDirPath", s.logsDirPath);
  SetNumber(root, "progress", s.progress);
  Set(root, "progressDetailsRaw", s.progressDetailsRaw);
  Set(root, "detailsRaw", s.detailsRaw);
  SetGuid(root, "retriedSessionId", s.retriedSessionId);
  SetNumber(root, "usn", s.usn);
  Set(root, "policyTag", s.policyTag);
  return SavePugi(xml);
}

// Reads what WriteSessionPugixml writes except stateChanged, which is left as the constructor of
// SJobSession sets it.
SJobSession ReadSessionPugixml(const std::string& text) {
  pugi::xml_document xml;
  LoadPugi(xml, text);
  const pugi::xml_node root = Child(xml, "SessionInfo");
  SJobSession s;
  s.id = ParseGuid(Get(root, "id"));
  s.jobId = ParseGuid(Get(root, "jobId"));
  s.pointId = ParseGuid(Get(root, "pointId"));
  s.jobName = Get(root, "jobName");
  s.type = ParseCode(Get(root, "type"));
  s.startTime = ParseTime(Get(root, "startTime"));
  s.endTime = ParseTime(Get(root, "endTime"));
  s.state = ParseCode(Get(root, "state"));
  s.logText = Get(root, "logText");
  s.logsDirPath = Get(root, "logsDirPath");
  // progress and usn are read with all 64 bits, while type and state go through ParseCode, which
  // keeps the low 32.
  s.progress = ParseUint64(Get(root, "progress"));
  s.progressDetailsRaw = Get(root, "progressDetailsRaw");
  s.detailsRaw = Get(root, "detailsRaw");
  s.retriedSessionId = ParseGuid(Get(root, "retriedSessionId"));
  s.usn = ParseUint64(Get(root, "usn"));
  s.policyTag = Get(root, "policyTag");
  return s;
}

std::string WriteEventConfigPugixml(const zelclientinteractionlib::SEventConfig& config) {
  pugi::xml_document xml;
  pugi::xml_node v1 = xml.append_child("EventConfig").append_child("V1");
  Set(v1, "isSupported", config.isSupported ? "true" : "false", config.isSupported ? 4 : 5);
  Set(v1, "path", config.path);
  return SavePugi(xml);
}

zelclientinteractionlib::SEventConfig ReadEventConfigPugixml(const std::string& text) {
  pugi::xml_document xml;
  LoadPugi(xml, text);
  // Either element missing throws, with the name of the one not found.
  const pugi::xml_node v1 = Child(Child(xml, "EventConfig"), "V1");
  zelclientinteractionlib::SEventConfig config;
  const char* flag = Get(v1, "isSupported");
  // Takes the four spellings of an XML Schema boolean, though the writer above produces only the
  // words. The comparison is exact, so "True", " true" or an empty value fails.
  if (std::strcmp(flag, "true") == 0 || std::strcmp(flag, "1") == 0) {
    config.isSupported = true;
  } else if (std::strcmp(flag, "false") == 0 || std::strcmp(flag, "0") == 0) {
    config.isSupported = false;
  } else {
    Fail(std::string("'") + flag + "' is not a boolean");
  }
  config.path = Get(v1, "path");
  return config;
}

// Parses and throws the tree away, so that the cost of parsing can be seen without lookups and
// conversions.
void ParseOnlyPugixml(const std::string& text) {
  pugi::xml_document xml;
  const pugi::xml_parse_result result = xml.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_doctype | pugi::parse_fragment,
      pugi::encoding_utf8);
  if (!result) Fail(std::string("pugixml: ") + result.description());
}

}  // namespace bench
