// The XML component's parser and typed getters on any text.
//
// A parse failure must be CXmlParseException whose line and column agree with its offset. A
// document that parses is walked element by element beside pugixml's own view of the same
// text (the component offers no way to list attributes or children, so pugixml names them):
// every attribute is read with every getter, and each getter must succeed exactly when the
// text has its documented form, giving the value a reference reading of that form gives.
// What Serialize(false) writes must parse back to the same elements and attribute values.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <list>
#include <new>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "exc/exc.h"
#include "fuzz_support.h"

namespace {

// The parse options the component documents: DOCTYPE is seen (and refused), nothing else
// beyond the default is kept.
const unsigned int kParseOptions = pugi::parse_default | pugi::parse_doctype | pugi::parse_fragment;
// Bounds on the work per input, so that large inputs stay fast.
const std::size_t kMaxElements = 64;
const std::size_t kMaxAttributes = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// "true", "false", "1", "0".
bool RefBool(const std::string& text, bool& out) {
  if (text == "true" || text == "1") {
    out = true;
    return true;
  }
  if (text == "false" || text == "0") {
    out = false;
    return true;
  }
  return false;
}

// Decimal digits, leading zeros included, within 64 bits.
bool RefUint64(const std::string& text, std::uint64_t& out) {
  if (text.empty()) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (value > (~std::uint64_t(0) - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = value;
  return true;
}

// 8-4-4-4-12 hex digits of either case, alone or between a pair of braces.
bool RefGuid(const std::string& text, std::uint8_t (&bytes)[16]) {
  std::string body = text;
  if (body.size() == 38 && body.front() == '{' && body.back() == '}') {
    body = body.substr(1, 36);
  }
  if (body.size() != 36) return false;
  std::size_t n = 0;
  for (std::size_t i = 0; i < 36; ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (body[i] != '-') return false;
      continue;
    }
    if (!IsHex(body[i])) return false;
    if (n % 2 == 0) bytes[n / 2] = 0;
    bytes[n / 2] = static_cast<std::uint8_t>(bytes[n / 2] * 16 + HexValue(body[i]));
    ++n;
  }
  return true;
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

int Digits(const std::string& text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// "YYYY-MM-DDTHH:MM:SS[.f{1,6}]Z", a real day and time of the years 1 to 9999, in
// microseconds since the epoch.
bool RefDateTime(const std::string& text, std::int64_t& micros) {
  static const char kPattern[] = "dddd-dd-ddTdd:dd:dd";
  const std::size_t head = sizeof(kPattern) - 1;
  if (text.size() < head + 1 || text.back() != 'Z') return false;
  for (std::size_t i = 0; i < head; ++i) {
    if (kPattern[i] == 'd' ? !IsDigit(text[i]) : text[i] != kPattern[i]) return false;
  }
  std::int64_t fraction = 0;
  const std::size_t rest = text.size() - head - 1;  // between the seconds and the 'Z'
  if (rest != 0) {
    if (text[head] != '.' || rest < 2 || rest > 7) return false;
    for (std::size_t i = head + 1; i < text.size() - 1; ++i) {
      if (!IsDigit(text[i])) return false;
      fraction = fraction * 10 + (text[i] - '0');
    }
    for (std::size_t i = rest - 1; i < 6; ++i) fraction *= 10;
  }
  const int year = Digits(text, 0, 4);
  const int month = Digits(text, 5, 2);
  const int day = Digits(text, 8, 2);
  const int hour = Digits(text, 11, 2);
  const int minute = Digits(text, 14, 2);
  const int second = Digits(text, 17, 2);
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour > 23 || minute > 59 || second > 59) {
    return false;
  }
  const std::int64_t seconds =
      DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  micros = seconds * 1000000 + fraction;
  return true;
}

// A getter's outcome: the value or the CXmlException it raised.
template <typename T, typename F>
bool TryGet(F get, T& out, std::string& error) {
  try {
    out = get();
    return true;
  } catch (const xmlpp::CXmlException& e) {
    error = e.what();
    ZELCI_FUZZ_CHECK(!error.empty(), "empty getter message");
    return false;
  }
}

void CheckAttribute(const xmlpp::CXmlNode& node, const std::string& name,
                    const std::string& value) {
  const std::string context = name + "=" + value;
  ZELCI_FUZZ_CHECK(node.HasAttribute(name), context);
  ZELCI_FUZZ_CHECK(node.GetAttribute(name) == value, context);

  std::string error;
  bool flag = false;
  bool refFlag = false;
  const bool gotFlag = TryGet([&] { return node.GetBoolAttribute(name); }, flag, error);
  ZELCI_FUZZ_CHECK(gotFlag == RefBool(value, refFlag), context + " / " + error);
  ZELCI_FUZZ_CHECK(!gotFlag || flag == refFlag, context);

  std::uint64_t number = 0;
  std::uint64_t refNumber = 0;
  const bool gotNumber = TryGet([&] { return node.GetUint64Attribute(name); }, number, error);
  ZELCI_FUZZ_CHECK(gotNumber == RefUint64(value, refNumber), context + " / " + error);
  ZELCI_FUZZ_CHECK(!gotNumber || number == refNumber, context);

  guid::guid_t id;
  std::uint8_t refBytes[16] = {};
  const bool gotGuid = TryGet([&] { return node.GetGuidAttribute(name); }, id, error);
  ZELCI_FUZZ_CHECK(gotGuid == RefGuid(value, refBytes), context + " / " + error);
  ZELCI_FUZZ_CHECK(!gotGuid || std::memcmp(id.Bytes(), refBytes, 16) == 0, context);

  datetime::CDateTime time;
  std::int64_t refMicros = 0;
  const bool gotTime = TryGet(
      [&] { return node.GetDateTimeAttribute(name, xmlpp::CXmlNode::DefaultDateTimeFormat, true); },
      time, error);
  ZELCI_FUZZ_CHECK(gotTime == RefDateTime(value, refMicros), context + " / " + error);
  ZELCI_FUZZ_CHECK(!gotTime || time.ToUnixMicroseconds() == refMicros, context);
}

// A name that the element does not carry must read as missing, with CXmlException.
void CheckMissing(const xmlpp::CXmlNode& node, const std::string& name) {
  ZELCI_FUZZ_CHECK(!node.HasAttribute(name), name);
  std::string text;
  std::string error;
  ZELCI_FUZZ_CHECK(!TryGet([&] { return node.GetAttribute(name); }, text, error), name);
}

// Where an element starts, as messages give it: its '<' in text, which pugixml read as it is
// (UTF-8, or ASCII until there); lines end at LF, columns count bytes. Empty when the text
// may have been converted before it (a byte from 0x80 up before it, or a UTF-16 mark), where
// offsets of the text and of what pugixml read differ.
bool RefPlace(const std::string& text, pugi::xml_node ref, std::string& place) {
  const std::ptrdiff_t name = ref.offset_debug();
  if (name < 1 || static_cast<std::size_t>(name) > text.size()) return false;
  const std::size_t start = static_cast<std::size_t>(name) - 1;
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < start; ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  if (text[start] != '<') return false;
  place = " at line " + std::to_string(line) + ", column " + std::to_string(start - lineStart + 1);
  return true;
}

// Walks the component's element beside pugixml's, up to kMaxElements in all.
void CheckElement(const std::string& text, const xmlpp::CXmlNode& node, pugi::xml_node ref,
                  std::size_t& visited) {
  ++visited;
  ZELCI_FUZZ_CHECK(node.GetName() == ref.name(), ref.name());
  std::string place;
  if (RefPlace(text, ref, place)) {
    const std::string described = node.DescribeAttribute("x");
    ZELCI_FUZZ_CHECK(
        described == "attribute 'x' of element " + exc::QuoteForMessage(ref.name()) + place,
        described + " / expected" + place);
  }
  std::size_t attributes = 0;
  std::string longest;
  for (pugi::xml_attribute a = ref.first_attribute(); a && attributes < kMaxAttributes;
       a = a.next_attribute(), ++attributes) {
    CheckAttribute(node, a.name(), a.value());
  }
  for (pugi::xml_attribute a = ref.first_attribute(); a; a = a.next_attribute()) {
    if (std::strlen(a.name()) > longest.size()) longest = a.name();
  }
  CheckMissing(node, longest + "_");
  CheckMissing(node, std::string("a\0b", 3));

  std::set<std::string> names;
  for (pugi::xml_node c = ref.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) names.insert(c.name());
  }
  for (const std::string& name : names) {
    const std::list<xmlpp::CXmlNode> children = node.GetChildNodes(name);
    ZELCI_FUZZ_CHECK(node.GetFirstChildNode(name).GetName() == name, name);
    pugi::xml_node r = ref.child(name.c_str());
    for (const xmlpp::CXmlNode& child : children) {
      ZELCI_FUZZ_CHECK(r, name);
      if (visited >= kMaxElements) return;
      CheckElement(text, child, r, visited);
      r = r.next_sibling(name.c_str());
    }
    ZELCI_FUZZ_CHECK(!r, name);
  }
}

// The elements and attribute values of two pugixml trees agree, in order.
bool SameElements(pugi::xml_node a, pugi::xml_node b) {
  if (std::strcmp(a.name(), b.name()) != 0) return false;
  pugi::xml_attribute x = a.first_attribute();
  pugi::xml_attribute y = b.first_attribute();
  for (; x && y; x = x.next_attribute(), y = y.next_attribute()) {
    if (std::strcmp(x.name(), y.name()) != 0 || std::strcmp(x.value(), y.value()) != 0) {
      return false;
    }
  }
  if (x || y) return false;
  pugi::xml_node c = a.first_child();
  pugi::xml_node d = b.first_child();
  for (;;) {
    while (c && c.type() != pugi::node_element) c = c.next_sibling();
    while (d && d.type() != pugi::node_element) d = d.next_sibling();
    if (!c || !d) return !c && !d;
    if (!SameElements(c, d)) return false;
    c = c.next_sibling();
    d = d.next_sibling();
  }
}

pugi::xml_node FirstElement(const pugi::xml_document& doc) {
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element) return n;
  }
  return pugi::xml_node();
}

// A parse error's line and column describe its offset: lines end at LF (in UTF-16 text, the
// two-byte unit of LF: after the byte-order mark, or from the start where "<?" in UTF-16
// shows the order without one), columns count bytes.
void CheckParseError(const xmlpp::CXmlParseException& e, const std::string& text) {
  const std::string detail = std::string(e.what()) + " (offset " + std::to_string(e.offset()) +
                             " of " + std::to_string(text.size()) + " bytes)";
  ZELCI_FUZZ_CHECK(e.offset() <= text.size(), detail);
  const bool utf32 = text.compare(0, 4, std::string("\xff\xfe\0\0", 4)) == 0;
  const bool littleUnmarked = text.compare(0, 4, std::string("<\0?\0", 4)) == 0;
  const bool bigUnmarked = text.compare(0, 4, std::string("\0<\0?", 4)) == 0;
  const bool little = (!utf32 && text.compare(0, 2, "\xff\xfe") == 0) || littleUnmarked;
  const bool big = text.compare(0, 2, "\xfe\xff") == 0 || bigUnmarked;
  std::size_t line = 1;
  std::size_t lineStart = 0;
  if (little || big) {
    const std::size_t first = littleUnmarked || bigUnmarked ? 0 : 2;
    for (std::size_t i = first; i + 2 <= e.offset(); i += 2) {
      if (text[i + (little ? 0 : 1)] == '\n' && text[i + (little ? 1 : 0)] == '\0') {
        ++line;
        lineStart = i + 2;
      }
    }
  } else {
    for (std::size_t i = 0; i < e.offset(); ++i) {
      if (text[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    }
  }
  ZELCI_FUZZ_CHECK(e.line() == line, detail);
  ZELCI_FUZZ_CHECK(e.column() == e.offset() - lineStart + 1, detail);
  ZELCI_FUZZ_CHECK(!e.reason().empty(), detail);
}

// Whether the component converted the text to UTF-8 before parsing it: UTF-16 after a
// byte-order mark, or a declared encoding other than UTF-8 and its ASCII subset (the others
// that it reads are single-byte encodings).
bool Converted(const std::string& text) {
  if (text.compare(0, 2, "\xff\xfe") == 0 || text.compare(0, 2, "\xfe\xff") == 0) return true;
  if (text.compare(0, 5, "<?xml") != 0) return false;
  const std::size_t end = text.find("?>");
  const std::size_t name = text.find("encoding", 5);
  if (end == std::string::npos || name == std::string::npos || name > end) return false;
  const std::size_t open = text.find_first_of("\"'", name);
  if (open == std::string::npos || open > end) return false;
  const std::size_t close = text.find(text[open], open + 1);
  if (close == std::string::npos || close > end) return false;
  std::string value = text.substr(open + 1, close - open - 1);
  for (char& c : value) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return value != "utf-8" && value != "us-ascii" && value != "ascii";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = zelci_fuzz::Input(data, size);
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
  try {
    doc = xmlpp::CXmlDocument::Unserialize(text);
  } catch (const xmlpp::CXmlParseException& e) {
    CheckParseError(e, text);
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // The component took the text, so pugixml with the same options takes it too. Text that the
  // component converted is compared with what it writes of it instead, and not placed.
  const bool converted = Converted(text);
  const std::string refText = converted ? doc.Serialize(false) : text;
  pugi::xml_document ref;
  ZELCI_FUZZ_CHECK(
      ref.load_buffer(refText.data(), refText.size(), kParseOptions, pugi::encoding_utf8), text);
  const pugi::xml_node refRoot = FirstElement(ref);
  ZELCI_FUZZ_CHECK(refRoot, text);

  const xmlpp::CXmlNode root = doc.GetRootNode();
  ZELCI_FUZZ_CHECK(doc.GetRootNode(refRoot.name()).GetName() == refRoot.name(), text);
  std::size_t visited = 0;
  CheckElement(converted ? std::string() : text, root, refRoot, visited);

  // What Serialize writes reads back to the same elements and attribute values, both forms.
  for (bool formatted : {false, true}) {
    const std::string written = doc.Serialize(formatted);
    zelci_fuzz::MustSucceed("reading what Serialize wrote",
                            [&written] { return xmlpp::CXmlDocument::Unserialize(written); });
    pugi::xml_document again;
    ZELCI_FUZZ_CHECK(
        again.load_buffer(written.data(), written.size(), kParseOptions, pugi::encoding_utf8),
        written);
    ZELCI_FUZZ_CHECK(SameElements(refRoot, FirstElement(again)), written);
  }
  return 0;
}
