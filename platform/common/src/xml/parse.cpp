// Reading a document: CXmlDocument::Unserialize, which brings the text into the form pugixml
// parses (prolog.h), copies it for pugixml on the active scan path (scan.h), lets pugixml build
// the tree, and checks the top-level nodes and the markup pugixml lets through (checker.h).
#include <cstddef>
#include <cstring>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <utility>

#include "compiler.h"
#include "document_impl.h"
#include "failure.h"
#include "positions.h"
#include "prolog.h"
#include "scan.h"
#include "xmlpp/xmlpp.h"

namespace xmlpp {

using xml::detail::access;
using xml::detail::CheckFailure;
using xml::detail::document_impl;
using xml::detail::HandleBytes;
using xml::detail::IsNull;
using xml::detail::IsUsualText;
using xml::detail::kDoctypeReason;
using xml::detail::kNulReason;
using xml::detail::LineIndex;
using xml::detail::NodeFromBytes;
using xml::detail::PositionOf;
using xml::detail::PrepareText;
using xml::detail::SourceEncoding;
using xml::detail::SourcePosition;
using xml::detail::TextRoom;

namespace {

const unsigned int kParseFlags = pugi::parse_default | pugi::parse_doctype | pugi::parse_fragment;
// The same for a text without tab, LF and CR: the normalisation of line ends and of white space
// in attribute values has nothing to change there, and pugixml's plainer reading of values
// builds the same tree faster.
const unsigned int kParseFlagsWithoutControls =
    kParseFlags & ~(pugi::parse_eol | pugi::parse_wconv_attribute);

// ---- Checks of a parsed document -------------------------------------------------------

// A parse error at offset into text, the input's UTF-8 form made with encoding (input itself
// unless it was converted); its place is given in bytes of the input.
[[noreturn]] void ThrowParseError(const std::string& input, const std::string& text,
                                  SourceEncoding encoding, const std::string& reason,
                                  std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  LineIndex lines;
  lines.Build(text, offset);
  SourcePosition at = PositionOf(encoding, text, lines, offset);
  if (at.offset > input.size()) at.offset = input.size();
  throw CXmlParseException(reason, at.offset, at.line, at.column);
}

// pugixml's failure to parse text (copied to copy, its parse begun at offset from) with
// flags, as the place and reason the end-of-line-normalising reading gives. Without it
// pugixml reports some faults elsewhere (an unclosed CDATA section at the end of the text
// instead of where its content runs out), and whether a text is read with it depends on the
// scan path that found its control bytes: the failing text is parsed again with it, so that
// a text gets the same place on every build, and texts that read pay nothing.
[[noreturn]] COMMONLIB_XML_COLD void ThrowPugixmlFailure(const std::string& input,
                                                         const std::string& text,
                                                         SourceEncoding encoding,
                                                         pugi::xml_document& doc, char* copy,
                                                         std::size_t from, unsigned int flags,
                                                         pugi::xml_parse_result parsed) {
  if (flags != kParseFlags) {
    std::memcpy(copy, text.data(), text.size());  // the failed parse changed the copy
    copy[text.size()] = '\0';
    const pugi::xml_parse_result again = doc.load_buffer_inplace(
        copy + from, text.size() + 1 - from, kParseFlags, pugi::encoding_utf8);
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
                             SourceEncoding encoding, const pugi::xml_document& doc,
                             std::size_t from) {
  pugi::xml_node root = NodeFromBytes(nullptr);
  for (pugi::xml_node n = doc.first_child(); !IsNull(n); n = n.next_sibling()) {
    switch (n.type()) {
      case pugi::node_element:
        if (!IsNull(root)) {
          // offset_debug points at the name, one byte after the '<'.
          ThrowParseError(input, text, encoding, "more than one root element",
                          NodeOffset(n, from, 1) - 1);
        }
        root = n;
        break;
      case pugi::node_doctype: {
        const std::size_t at = text.rfind("<!DOCTYPE", NodeOffset(n, from, 0));
        ThrowParseError(input, text, encoding, kDoctypeReason,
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
  if (IsNull(root)) {
    ThrowParseError(input, text, encoding, "no root element", text.size());
  }
  return root;
}

}  // namespace

CXmlDocument CXmlDocument::Unserialize(const std::string& input) {
  // The encoding and the prolog first; then NUL bytes, in the copy made for pugixml; then
  // pugixml builds the tree; then the top-level nodes and, in one pass over the bytes, what
  // pugixml lets through.
  // The scan path, picked once; a path that ZELCI_XML_SCAN_PATH forces and this build or
  // processor lacks is refused here, before anything is read.
  const xml::detail::ScanChoice& scan = xml::detail::ActiveScan();
  if (scan.functions == nullptr) throw CXmlException(scan.refusal);
  CheckFailure failure;
  std::string converted;
  const std::string* prepared = &input;
  std::size_t start = 0;
  SourceEncoding encoding = SourceEncoding::kUtf8;
  std::size_t from = 0;  // where pugixml's parse begins, see below
  if (!IsUsualText(input, &from) &&
      !PrepareText(input, converted, &prepared, &start, &encoding, failure)) {
    ThrowParseError(input, *prepared, encoding, failure.reason, failure.offset);
  }
  const std::string& text = *prepared;
  // pugixml parses a copy of the text that ends in a NUL, the one that load_buffer would make
  // for itself: it takes the last byte of the buffer as the end, and a text whose own last
  // byte ended the parse would be read differently (trailing text after the root let through).
  CXmlDocument result = access::NewDocument(text.size() + 1);
  document_impl* const impl = access::Doc(result);
  pugi::xml_document& doc = impl->doc;
  char* const copy = TextRoom(impl);
  // The copy also finds NUL bytes, and indexes the LF bytes kept for the places that content
  // errors give (Where): nothing stored for text on one line (see LineIndex).
  bool controls = true;
  const std::size_t nul = scan.functions->copyFindingNul(text, copy, impl->lines, &controls);
  if (nul != text.size()) ThrowParseError(input, text, encoding, kNulReason, nul);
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
  impl->parsedRoot = HandleBytes(CheckTopLevel(input, text, encoding, doc, from));
  if (!scan.functions->checkMarkup(text, start, failure)) {
    ThrowParseError(input, text, encoding, failure.reason, failure.offset);
  }
  // The converted text is moved, not copied.
  impl->encoding = encoding;
  if (encoding != SourceEncoding::kUtf8) impl->converted = std::move(converted);
  return result;
}

}  // namespace xmlpp
