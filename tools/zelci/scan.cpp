// The lexical view of a well-formed document: a single pass over its bytes. The XML
// component has read the text before, so the scan follows the grammar without judging it;
// it stops, never runs past the end, where the text is not what it expects.
#include "scan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace zelci {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNameChar(char c) {
  return !IsSpace(c) && c != '=' && c != '>' && c != '/' && c != '<' && c != '"' && c != '\'';
}

void AppendUtf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

// The value of an attribute as a reader gets it: references replaced, and each raw tab, line
// end (CR LF counted once) and space a space.
std::string Decode(const std::string& raw) {
  static const char* const kEntities[][2] = {
      {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}};
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\r') {
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      out += ' ';
      continue;
    }
    if (c == '\t' || c == '\n') {
      out += ' ';
      continue;
    }
    const std::size_t end = c == '&' ? raw.find(';', i) : std::string::npos;
    if (end == std::string::npos) {
      out += c;
      continue;
    }
    const std::string name = raw.substr(i + 1, end - i - 1);
    bool known = false;
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      const std::string digits = name.substr(hex ? 2 : 1);
      char* stop = nullptr;
      const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
      if (!digits.empty() && *stop == '\0' && code <= 0x10ffff) {
        AppendUtf8(out, code);
        known = true;
      }
    } else {
      for (const auto& entity : kEntities) {
        if (name == entity[0]) {
          out += entity[1];
          known = true;
        }
      }
    }
    if (!known) {
      out += c;
      continue;
    }
    i = end;
  }
  return out;
}

class CScanner {
 public:
  explicit CScanner(const std::string& text) : text_(text) {}

  ScannedDocument Run() {
    std::vector<std::size_t> open;  // the elements whose end tag is still to come
    while (pos_ < text_.size()) {
      const std::size_t start = pos_;
      if (text_[pos_] != '<') {
        const std::size_t end = std::min(text_.find('<', pos_), text_.size());
        Add(open, {ScannedContent::Text, start, end - start, 0});
        pos_ = end;
      } else if (Starts("<?")) {
        const std::size_t size = Through("?>");
        if (start == 0 && text_.compare(0, 6, "<?xml ") == 0) {
          doc_.declaration = text_.substr(0, size);
        } else {
          Add(open, {ScannedContent::Instruction, start, size, 0});
        }
      } else if (Starts("<!--")) {
        Add(open, {ScannedContent::Comment, start, Through("-->"), 0});
      } else if (Starts("<![CDATA[")) {
        Add(open, {ScannedContent::CData, start, Through("]]>"), 0});
      } else if (Starts("<!")) {
        Add(open, {ScannedContent::Instruction, start, Doctype(), 0});
      } else if (Starts("</")) {
        Through(">");
        if (!open.empty()) open.pop_back();
      } else {
        const std::size_t index = doc_.elements.size();
        doc_.elements.push_back(StartTag());
        Add(open, {ScannedContent::Element, start, 0, index});
        if (!doc_.elements[index].selfClosing) open.push_back(index);
      }
    }
    return std::move(doc_);
  }

 private:
  bool Starts(const char* what) const { return text_.compare(pos_, std::strlen(what), what) == 0; }

  // The size of the text from pos_ through the end marker (or the end of the text); pos_
  // moves past it.
  std::size_t Through(const char* marker) {
    const std::size_t found = text_.find(marker, pos_);
    const std::size_t end = found == std::string::npos ? text_.size() : found + std::strlen(marker);
    const std::size_t size = end - pos_;
    pos_ = end;
    return size;
  }

  // The size of a DOCTYPE, with its internal subset in brackets.
  std::size_t Doctype() {
    const std::size_t start = pos_;
    int depth = 0;
    char quote = 0;
    for (; pos_ < text_.size(); ++pos_) {
      const char c = text_[pos_];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        ++depth;
      } else if (c == ']') {
        --depth;
      } else if (c == '>' && depth <= 0) {
        ++pos_;
        break;
      }
    }
    return pos_ - start;
  }

  std::string Spaces() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  std::string Name() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  ScannedElement StartTag() {
    ScannedElement element;
    element.offset = pos_;
    element.selfClosing = false;
    element.spaceBeforeClose = false;
    ++pos_;
    element.name = Name();
    for (;;) {
      std::string space = Spaces();
      if (pos_ >= text_.size()) break;
      if (text_[pos_] == '>' || Starts("/>")) {
        element.spaceBeforeClose = !space.empty();
        element.selfClosing = text_[pos_] == '/';
        pos_ += element.selfClosing ? 2 : 1;
        break;
      }
      ScannedAttribute attribute;
      attribute.offset = pos_;
      attribute.name = Name();
      bool spacedEquals = !Spaces().empty();
      if (pos_ < text_.size() && text_[pos_] == '=') ++pos_;
      spacedEquals = !Spaces().empty() || spacedEquals;
      attribute.spaced = space != " " || spacedEquals;
      if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) {
        pos_ = text_.size();  // not a document the component read: stop here
        break;
      }
      attribute.quote = text_[pos_++];
      attribute.valueOffset = pos_;
      const std::size_t end = std::min(text_.find(attribute.quote, pos_), text_.size());
      attribute.rawSize = end - pos_;
      pos_ = end + 1;
      element.attributes.push_back(std::move(attribute));
    }
    return element;
  }

  void Add(const std::vector<std::size_t>& open, const ScannedContent& content) {
    if (open.empty()) {
      if (content.kind != ScannedContent::Element) doc_.outside.push_back(content);
    } else {
      doc_.elements[open.back()].content.push_back(content);
    }
  }

  const std::string& text_;
  std::size_t pos_ = 0;
  ScannedDocument doc_;
};

}  // namespace

ScannedDocument Scan(const std::string& text) { return CScanner(text).Run(); }

std::string ScannedAttribute::Value(const std::string& text) const { return Decode(Raw(text)); }

Position PositionOf(const std::string& text, std::size_t offset) {
  Position position{1, 1};
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++position.line;
      lineStart = i + 1;
    }
  }
  position.column = offset - lineStart + 1;
  return position;
}

}  // namespace zelci
