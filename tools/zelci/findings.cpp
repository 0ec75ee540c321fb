// The notes of check: the lexical views (scan.h) of a document and of the writer's text,
// compared element by element, and the document's bytes read as strict XML 1.0 reads them.
#include "findings.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scan.h"
#include "tool.h"

namespace zelci {

namespace {

// Input in quotes, escaped and cut as every message of the tool is.
std::string Quoted(const std::string& text) { return "'" + Shorten(text) + "'"; }

std::string AttributeName(const ScannedAttribute& attribute, const ScannedElement& element) {
  return "attribute " + Quoted(attribute.name) + " of element " + Quoted(element.name);
}

bool IsDecimal(const std::string& text) {
  std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// A decimal number without '+' and leading zeros ("-0" stays as it is).
std::string PlainNumber(const std::string& text) {
  const bool minus = text[0] == '-';
  std::size_t i = text[0] == '+' || minus ? 1 : 0;
  while (i + 1 < text.size() && text[i] == '0') ++i;
  return (minus ? "-" : "") + text.substr(i);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A GUID without braces, in lower case; other text as it is.
std::string PlainGuid(const std::string& text) {
  if (text.size() == 38 && text[0] == '{' && text[37] == '}') return Lower(text.substr(1, 36));
  return text.size() == 36 ? Lower(text) : text;
}

// Why read, a value as the document holds it, is written back as written: a form the reader
// accepts and the writer does not write, or a value that is not kept.
std::string ValueNote(const std::string& read, const std::string& written) {
  const std::string writes = "; the writer writes " + Quoted(written);
  if (IsDecimal(read) && IsDecimal(written)) {
    if (PlainNumber(read) == written) return "a number with leading zeros or a sign" + writes;
    if (read[0] == '-' && read.size() <= 11 &&
        std::to_string(4294967296LL + std::stoll(read)) == written) {
      return "a negative code, read as its unsigned 32-bit value" + writes;
    }
  }
  if (PlainGuid(read) == PlainGuid(written)) {
    return "another form of the same GUID (braces, case)" + writes;
  }
  if ((read == "1" && written == "true") || (read == "0" && written == "false")) {
    return "a boolean written as 1 or 0" + writes;
  }
  if (read.size() > 1 && read.back() == 'Z' &&
      read.substr(0, read.size() - 1) + ".000000Z" == written) {
    return "a date-time without fraction digits" + writes;
  }
  return "not kept: a round trip writes " + Quoted(written);
}

// Whether a raw attribute value holds a tab or line end, which a reader takes as a space.
bool HoldsRawWhiteSpace(const std::string& raw) {
  return raw.find_first_of("\t\n\r") != std::string::npos;
}

class CComparison {
 public:
  CComparison(const std::string& text, const ScannedDocument& doc, const std::string& written,
              const ScannedDocument& back, const RecordKind& kind)
      : text_(text), doc_(doc), written_(written), back_(back), kind_(kind) {}

  std::vector<Finding> Run() {
    if (doc_.declaration != back_.declaration) {
      Add(0, doc_.declaration.empty()
                 ? "no XML declaration; the writer writes " + Quoted(back_.declaration)
                 : "XML declaration " + Quoted(doc_.declaration) + "; the writer writes " +
                       Quoted(back_.declaration));
    }
    for (const ScannedContent& content : doc_.outside) Content(content, nullptr);
    if (!doc_.elements.empty() && !back_.elements.empty()) Element(0, 0);
    if (spaceCount_ > 0) {
      Add(firstSpace_, "white space between elements (" + std::to_string(spaceCount_) +
                           (spaceCount_ == 1 ? " place" : " places, the first here") +
                           "); the writer writes none");
    }
    StrictCharacters();
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    return std::move(findings_);
  }

 private:
  void Add(std::size_t offset, const std::string& text) { findings_.push_back({offset, text}); }

  // Attributes of one element written in the same way: one note for all, at the first.
  struct Tally {
    std::size_t count = 0;
    std::size_t first = 0;
    std::string name;
    void Count(const ScannedAttribute& attribute) {
      if (count++ == 0) {
        first = attribute.offset;
        name = attribute.name;
      }
    }
    void Report(CComparison& comparison, const std::string& what, const std::string& writer) const {
      if (count == 0) return;
      comparison.Add(first, what +
                                (count == 1 ? " (" + Quoted(name) + ")"
                                            : " (" + std::to_string(count) + ", the first here)") +
                                "; the writer writes " + writer);
    }
  };

  void Content(const ScannedContent& content, const ScannedElement* parent) {
    const std::string in = parent ? " in element " + Quoted(parent->name) : "";
    switch (content.kind) {
      case ScannedContent::Element:
        break;
      case ScannedContent::Text: {
        const std::size_t solid = text_.find_first_not_of(" \t\n\r", content.offset);
        if (solid >= content.offset + content.size) {
          if (spaceCount_++ == 0) firstSpace_ = content.offset;
        } else {
          Add(content.offset, "text " + Quoted(content.Raw(text_)) + in + " is not read");
        }
        break;
      }
      case ScannedContent::Comment:
        Add(content.offset, "comment" + in + " is not kept");
        break;
      case ScannedContent::Instruction: {
        const std::string raw =
            text_.substr(content.offset, std::min<std::size_t>(content.size, 40));
        Add(content.offset,
            (raw.compare(0, 2, "<!") == 0 ? "DOCTYPE " : "processing instruction ") + Quoted(raw) +
                in + " is not kept");
        break;
      }
      case ScannedContent::CData:
        Add(content.offset, "CDATA section" + in + " is not read");
        break;
    }
  }

  // Compares the document's element d with the writer's element w.
  void Element(std::size_t d, std::size_t w) {
    const ScannedElement& mine = doc_.elements[d];
    const ScannedElement& theirs = back_.elements[w];
    Attributes(mine, theirs);
    if (mine.spaceBeforeClose) {
      Add(mine.offset, "white space before the end of the tag of element " + Quoted(mine.name) +
                           "; the writer writes none");
    }
    if (!mine.selfClosing && theirs.selfClosing) {
      Add(mine.offset, "element " + Quoted(mine.name) + " has an end tag; the writer writes " +
                           Quoted("<" + mine.name + "/>"));
    }
    // Children are matched by name in order: the writer writes each kind of child in order,
    // so the search for a name goes on from where its last match was.
    std::vector<bool> taken(theirs.content.size(), false);
    std::map<std::string, std::size_t> next;
    for (const ScannedContent& content : mine.content) {
      if (content.kind != ScannedContent::Element) {
        Content(content, &mine);
        continue;
      }
      const ScannedElement& child = doc_.elements[content.element];
      bool matched = false;
      std::size_t& from = next[child.name];
      for (std::size_t i = from; i < theirs.content.size() && !matched; ++i) {
        const ScannedContent& other = theirs.content[i];
        if (other.kind != ScannedContent::Element ||
            back_.elements[other.element].name != child.name) {
          continue;
        }
        taken[i] = matched = true;
        from = i + 1;
        Element(content.element, other.element);
      }
      if (!matched) from = theirs.content.size();
      if (!matched) {
        Add(child.offset, "element " + Quoted(child.name) + " in element " + Quoted(mine.name) +
                              " is not read; a round trip drops it");
      }
    }
    for (std::size_t i = 0; i < theirs.content.size(); ++i) {
      const ScannedContent& other = theirs.content[i];
      if (taken[i] || other.kind != ScannedContent::Element) continue;
      Add(mine.offset, "element " + Quoted(mine.name) + " lacks a child " +
                           Quoted(back_.elements[other.element].name) +
                           ", which a round trip writes");
    }
  }

  void Attributes(const ScannedElement& mine, const ScannedElement& theirs) {
    std::vector<std::size_t> order;  // where each attribute of mine stands in theirs
    Tally spaced;
    Tally quoted;
    std::map<std::string, std::size_t> index;  // theirs by name
    for (std::size_t i = 0; i < theirs.attributes.size(); ++i) {
      index.emplace(theirs.attributes[i].name, i);
    }
    std::set<std::string> present;  // the names of mine
    for (const ScannedAttribute& attribute : mine.attributes) {
      present.insert(attribute.name);
      const auto at = index.find(attribute.name);
      const auto found = at == index.end()
                             ? theirs.attributes.end()
                             : theirs.attributes.begin() + static_cast<std::ptrdiff_t>(at->second);
      const std::string name = AttributeName(attribute, mine);
      if (attribute.spaced) spaced.Count(attribute);
      if (attribute.quote == '\'') quoted.Count(attribute);
      if (found == theirs.attributes.end()) {
        Add(attribute.offset, name + " is not read by the record; a round trip drops it");
        continue;
      }
      order.push_back(static_cast<std::size_t>(found - theirs.attributes.begin()));
      const std::string value = attribute.Value(text_);
      const std::string theirValue = found->Value(written_);
      if (value != theirValue) {
        const char* reason = kind_.note ? kind_.note(mine.name, attribute.name) : nullptr;
        Add(attribute.valueOffset,
            name + " holds " + Quoted(value) + ": " +
                (reason ? std::string(reason) + "; a round trip writes " + Quoted(theirValue)
                        : ValueNote(value, theirValue)));
      } else {
        const std::string raw = attribute.Raw(text_);
        const std::string theirRaw = found->Raw(written_);
        if (HoldsRawWhiteSpace(raw)) {
          Add(attribute.valueOffset, name +
                                         " holds a tab or line end, which is read as a "
                                         "space; the writer writes " +
                                         Quoted(theirRaw));
        } else if (raw != theirRaw) {
          Add(attribute.valueOffset, name + " is written with other references " + Quoted(raw) +
                                         "; the writer writes " + Quoted(theirRaw));
        }
      }
    }
    const std::string of = " of element " + Quoted(mine.name);
    spaced.Report(*this, "attributes" + of + " spaced otherwise",
                  "one space before each and none around '='");
    quoted.Report(*this, "attributes" + of + " in single quotes", "double quotes");
    if (!std::is_sorted(order.begin(), order.end())) {
      Add(mine.offset, "the attributes of element " + Quoted(mine.name) +
                           " are in another order than the writer's");
    }
    for (const ScannedAttribute& other : theirs.attributes) {
      if (present.count(other.name) == 0) {
        Add(mine.offset, "element " + Quoted(mine.name) + " lacks attribute " + Quoted(other.name) +
                             "; a round trip writes " + Quoted(other.Value(written_)));
      }
    }
  }

  // Where offset lies: in an attribute's value, or in (the tag or content of) the element
  // that starts last before it. Elements are in the order of their offsets.
  std::string Place(std::size_t offset) const {
    const auto after = std::upper_bound(
        doc_.elements.begin(), doc_.elements.end(), offset,
        [](std::size_t at, const ScannedElement& element) { return at < element.offset; });
    if (after == doc_.elements.begin()) return "outside the root element";
    const ScannedElement& element = *(after - 1);
    for (const ScannedAttribute& attribute : element.attributes) {
      if (offset >= attribute.valueOffset && offset < attribute.valueOffset + attribute.rawSize) {
        return "in " + AttributeName(attribute, element);
      }
    }
    return "in element " + Quoted(element.name);
  }

  // Characters that XML 1.0 does not allow: C0 controls but tab, LF and CR; U+FFFE and
  // U+FFFF; bytes that are not UTF-8. The XML component reads them; strict parsers refuse
  // the whole document.
  void StrictCharacters() {
    const std::string refuse = ", which strict XML 1.0 parsers refuse the document for";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text_.data());
    const std::size_t size = text_.size();
    for (std::size_t i = 0; i < size;) {
      const unsigned byte = p[i];
      char code[16];
      if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
        std::snprintf(code, sizeof code, "U+%04X", byte);
        Add(i, std::string("control character ") + code + " " + Place(i) + refuse);
        ++i;
        continue;
      }
      if (byte < 0x80) {
        ++i;
        continue;
      }
      const std::size_t length = Utf8Length(p + i, size - i);
      if (length == 0) {
        std::snprintf(code, sizeof code, "0x%02X", byte);
        Add(i, std::string("byte ") + code + ", not UTF-8, " + Place(i) + refuse);
        ++i;
        continue;
      }
      if (length == 3 && byte == 0xef && p[i + 1] == 0xbf && p[i + 2] >= 0xbe) {
        Add(i, std::string(p[i + 2] == 0xbe ? "U+FFFE " : "U+FFFF ") + Place(i) + refuse);
      }
      i += length;
    }
    for (const ScannedElement& element : doc_.elements) {
      for (const ScannedAttribute& attribute : element.attributes) {
        for (const char c : attribute.Value(text_)) {
          const unsigned byte = static_cast<unsigned char>(c);
          if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r' &&
              attribute.Raw(text_).find(c) == std::string::npos) {
            Add(attribute.valueOffset, "a character reference to a control character in " +
                                           AttributeName(attribute, element) + refuse);
            break;
          }
        }
      }
    }
  }

  // The length of the well-formed UTF-8 sequence at p, or 0.
  static std::size_t Utf8Length(const unsigned char* p, std::size_t size) {
    const unsigned lead = p[0];
    const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    if (lead < 0xc2 || lead > 0xf4 || length > size) return 0;
    for (std::size_t i = 1; i < length; ++i) {
      if ((p[i] & 0xc0) != 0x80) return 0;
    }
    const unsigned second = p[1];
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) ||
        (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f)) {
      return 0;
    }
    return length;
  }

  const std::string& text_;
  const ScannedDocument& doc_;
  const std::string& written_;
  const ScannedDocument& back_;
  const RecordKind& kind_;
  std::vector<Finding> findings_;
  std::size_t spaceCount_ = 0;
  std::size_t firstSpace_ = 0;
};

}  // namespace

std::vector<Finding> RoundTripFindings(const std::string& text, const std::string& written,
                                       const RecordKind& kind) {
  const ScannedDocument doc = Scan(text);
  const ScannedDocument back = Scan(written);
  std::vector<Finding> findings = CComparison(text, doc, written, back, kind).Run();
  if (findings.empty() && text != written) {
    // Nothing the comparison names, and yet the bytes differ: say where, not nothing.
    const Difference d = FirstDifference(text, written);
    findings.push_back(
        {d.offset, "differs from the writer's text here: " + Excerpt(text, d.offset) +
                       "; the writer writes " + Excerpt(written, d.offset)});
  }
  return findings;
}

}  // namespace zelci
