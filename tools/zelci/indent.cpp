// The indented form of a document, written as it goes. The XML component's own indented form
// is built as one string, and a document of deeply nested elements grows with the square of
// its depth (7 MB of nesting is terabytes indented); here pugixml writes the same form
// straight to the stream, so memory stays that of the compact text and its tree.
#include <ostream>
#include <pugixml.hpp>
#include <string>

#include "tool.h"

namespace zelci {

namespace {

// Hands pugixml's output to the stream in the pieces it writes.
class CStreamWriter : public pugi::xml_writer {
 public:
  explicit CStreamWriter(std::ostream& out) : out_(out) {}
  void write(const void* data, std::size_t size) override {
    if (out_) out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

 private:
  std::ostream& out_;
};

}  // namespace

bool WriteIndented(const std::string& compact, std::ostream& out) {
  // The compact text is the component's own, so no white space, line end or reference in it
  // needs normalising: it is parsed as it stands, and written back as the component writes
  // its indented form, the declaration first.
  pugi::xml_document doc;
  const unsigned int flags = (pugi::parse_default | pugi::parse_doctype) &
                             ~(pugi::parse_eol | pugi::parse_wconv_attribute);
  if (!doc.load_buffer(compact.data(), compact.size(), flags, pugi::encoding_utf8)) return false;
  out << "<?xml version=\"1.0\"?>\n";
  CStreamWriter writer(out);
  doc.save(writer, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return true;
}

}  // namespace zelci
