// The XML reader's checks give the same verdict, reason and offset on every scanning path
// (byte by byte, SSE2, AVX2) that this build and processor have, on a table of documents and
// on many generated ones. Only texts that pugixml parses are compared, as the reader runs the
// checks only on those. The dispatcher takes the path ZELCI_XML_SCAN_PATH forces, or refuses
// it (CTest runs XmlScanPathSwitch under each value, see tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "xml/scan.h"
#include "xmlpp/xmlpp.h"

namespace {

using xml::detail::CheckFailure;
using xml::detail::ScanPath;

struct Verdict {
  bool ok;
  std::string reason;
  std::size_t offset;
};

bool ParsedByPugixml(const std::string& text) {
  pugi::xml_document doc;
  return doc.load_buffer(text.data(), text.size(),
                         pugi::parse_default | pugi::parse_doctype | pugi::parse_fragment,
                         pugi::encoding_utf8);
}

Verdict Check(const std::string& text, ScanPath path) {
  CheckFailure failure;
  const bool ok = xml::detail::CheckMarkup(text, 0, failure, path);
  return {ok, ok ? std::string() : failure.reason, ok ? 0 : failure.offset};
}

std::vector<ScanPath> Paths() {
  std::vector<ScanPath> paths;
  for (ScanPath path : {ScanPath::kBytes, ScanPath::kSse2, ScanPath::kAvx2}) {
    if (xml::detail::HasScanPath(path)) paths.push_back(path);
  }
  return paths;
}

const char* Name(ScanPath path) {
  return path == ScanPath::kBytes ? "bytes" : path == ScanPath::kSse2 ? "SSE2" : "AVX2";
}

// Every path gives the byte path's verdict on text; returns that verdict.
Verdict ExpectSameOnEveryPath(const std::string& text) {
  const Verdict bytes = Check(text, ScanPath::kBytes);
  for (ScanPath path : Paths()) {
    const Verdict other = Check(text, path);
    EXPECT_EQ(other.ok, bytes.ok) << Name(path) << " on " << text;
    EXPECT_EQ(other.reason, bytes.reason) << Name(path) << " on " << text;
    EXPECT_EQ(other.offset, bytes.offset) << Name(path) << " on " << text;
  }
  return bytes;
}

std::string Padding(std::size_t size) { return std::string(size, 'x'); }

// A start tag of about size bytes with ordinary attributes, so that it spans several 64-byte
// blocks.
std::string LongTag(std::size_t size) {
  std::string tag = "<Filter";
  for (int i = 0; tag.size() < size; ++i) {
    tag += " a" + std::to_string(i) + "=\"" + Padding(static_cast<std::size_t>(i % 13)) + "\"";
  }
  return tag + "/>";
}

TEST(XmlScanPaths, TableOfDocumentsGivesTheSameVerdictOnEveryPath) {
  struct Case {
    std::string text;
    const char* reason;  // empty when accepted
    std::size_t offset;
  };
  const std::string tag = LongTag(150);
  const std::vector<Case> cases = {
      {"<a/>", "", 0},
      {"<a b=\"1\" c='2'>text &amp; &#x41;&#65;</a>", "", 0},
      {"<a b=\"1\" b=\"2\"/>", "duplicate attribute 'b' on element 'a'", 9},
      {"<root>" + tag + "</root>", "", 0},
      {"<root>" + LongTag(300) + LongTag(70) + "</root>", "", 0},
      {"<r><Filter id=\"" + Padding(55) + "\" id=\"x\"/></r>",
       "duplicate attribute 'id' on element 'Filter'", 72},
      {"<r x=\"" + Padding(60) + "&amp;" + Padding(10) + "\"/>", "", 0},
      {"<r x=\"" + Padding(60) + "&bogus;\"/>", "reference to the undeclared entity 'bogus'", 66},
      {"<r x=\"" + Padding(61) + "&#0;\"/>",
       "character reference to U+0000, which XML cannot carry", 67},
      {"<r x=\"a&;b\"/>", "'&' that does not start a reference", 7},
      {"<r x=\"a&b\"/>", "entity reference '&b' without ';'", 7},
      {"<r>" + Padding(40) + "]]>" + "</r>", "']]>' in text", 43},
      {"<r>" + Padding(70) + "&#xD800;</r>",
       "character reference to U+D800, which is not an XML character", 73},
      {"<r><!-- a -- b --></r>", "'--' inside a comment", 10},
      {"<r><?pi data?><![CDATA[ ]] ]]></r>", "", 0},
      {"<r><?XML x?></r>", "processing instruction target 'XML' is reserved", 3},
      {"<r \xc3\xa9=\"1\" b='2' b='3'/>", "duplicate attribute 'b' on element 'r'", 16},
      {"<r a=\"1\"\n\tb=\"2\"\r\n c = \"3\" />", "", 0},
      {"<\xc3\x97/>", "element name '\xc3\x97' is not an XML name", 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ParsedByPugixml(c.text)) << c.text;
    const Verdict verdict = ExpectSameOnEveryPath(c.text);
    EXPECT_EQ(verdict.ok, c.reason[0] == '\0') << c.text;
    EXPECT_EQ(verdict.reason, c.reason) << c.text;
    EXPECT_EQ(verdict.offset, c.offset) << c.text;
  }
}

// Small documents changed at random places by bytes the checks look at, at every distance
// from the end of the text and from a 64-byte boundary.
TEST(XmlScanPaths, GeneratedDocumentsGiveTheSameVerdictOnEveryPath) {
  static const char kBytes[] = "<>&;#x\"'= \t\n/]-?!aZ09:._\xc3\xa9\x80";
  const std::vector<std::string> bases = {
      "<r a=\"v\" bb=\"w &amp; x\"><c d='e'/>text &lt; more<e/></r>",
      "<JobConfiguration><Job id=\"1\" name=\"n\" optionsStr=\"o &quot;q&quot;\" "
      "repositoryId=\"2\"><Filters><Filter id=\"3\" jobId=\"4\" recType=\"1\" objType=\"2\" "
      "value=\"/a &amp; b\" hint=\"&lt;h&gt;\"/></Filters></Job></JobConfiguration>",
      "<r>" + LongTag(200) + "</r>",
  };
  std::uint32_t state = 12345;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  std::size_t compared = 0;
  for (const std::string& base : bases) {
    for (int round = 0; round < 4000; ++round) {
      std::string text = base;
      const int edits = 1 + static_cast<int>(next() % 3);
      for (int e = 0; e < edits; ++e) {
        const std::size_t at = next() % text.size();
        const char byte = kBytes[next() % (sizeof(kBytes) - 1)];
        if (next() % 2 == 0) {
          text[at] = byte;
        } else {
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte);
        }
      }
      if (!ParsedByPugixml(text)) continue;
      ExpectSameOnEveryPath(text);
      ++compared;
    }
  }
  // Enough of the variants must parse for the comparison to mean something.
  EXPECT_GT(compared, 1000u);
}

// The five predefined entities and the references that only look like them, in values and in
// text, at every distance from the end of the text (where fewer bytes follow the '&' than the
// longest entity takes).
TEST(XmlScanPaths, ReferencesNearTheEndOfTheText) {
  struct Case {
    const char* reference;
    const char* reason;  // empty when accepted
  };
  const Case cases[] = {
      {"&amp;", ""},
      {"&lt;", ""},
      {"&gt;", ""},
      {"&quot;", ""},
      {"&apos;", ""},
      {"&#x41;", ""},
      {"&#9;", ""},
      {"&#10;", ""},
      {"&#123;", ""},
      {"&#0;", "character reference to U+0000, which XML cannot carry"},
      {"&#00;", "character reference to U+0000, which XML cannot carry"},
      {"&#1a;", "malformed character reference '&#1'"},
      {"&#;", "malformed character reference '&#;'"},
      {"&ampx;", "reference to the undeclared entity 'ampx'"},
      {"&am;", "reference to the undeclared entity 'am'"},
      {"&quo;", "reference to the undeclared entity 'quo'"},
      {"&quott;", "reference to the undeclared entity 'quott'"},
      {"&lte;", "reference to the undeclared entity 'lte'"},
      {"&apos", "entity reference '&apos' without ';'"},
      {"&amp", "entity reference '&amp' without ';'"},
  };
  for (const Case& c : cases) {
    for (std::size_t pad = 0; pad < 80; ++pad) {
      const std::string inValue = "<r a=\"" + Padding(pad) + c.reference + "\"/>";
      const std::string inText = "<r>" + Padding(pad) + c.reference + "</r>";
      for (const std::string& text : {inValue, inText}) {
        if (!ParsedByPugixml(text)) continue;
        const Verdict verdict = ExpectSameOnEveryPath(text);
        EXPECT_EQ(verdict.reason, c.reason) << text;
        if (c.reason[0] != '\0') {
          EXPECT_EQ(verdict.offset, text.find('&')) << text;
        }
      }
    }
  }
}

// Repeated names found by the reading in 64-byte blocks wherever the blocks fall: a name
// before, across and after a block boundary, the names' first bytes read near the end of the
// text, names longer than a block, a long element name, white space before '='.
TEST(XmlScanPaths, RepeatedNamesAtEveryPlaceOfTheBlocks) {
  struct Shape {
    std::string before;  // between the element name and the repeated names
    std::string first;   // the first occurrence, the second one is " ab=\"3\""
    std::string element;
  };
  const std::string longName = "n" + Padding(70);
  const std::vector<Shape> shapes = {
      {"", " ab=\"1\" cd=\"2\"", "r"},
      {"", " ab =\"1\" cd=\"2\"", "r"},
      {" " + longName + "=\"x\"", " ab=\"1\"", "r"},
      {"", " ab=\"1\"", "e" + Padding(80)},
      {" abc=\"1\" abd=\"2\"", " ab=\"1\"", "r"},
  };
  for (const Shape& shape : shapes) {
    for (std::size_t pad = 0; pad < 140; ++pad) {
      const std::string head = "<" + shape.element + " p=\"" + Padding(pad) + "\"" + shape.before;
      const std::string repeated = head + shape.first + " ab=\"3\"/>";
      const std::string distinct = head + shape.first + " ac=\"3\"/>";
      ASSERT_TRUE(ParsedByPugixml(repeated)) << repeated;
      const Verdict refused = ExpectSameOnEveryPath(repeated);
      EXPECT_EQ(refused.reason, "duplicate attribute 'ab' on element '" + shape.element + "'")
          << repeated;
      EXPECT_EQ(refused.offset, repeated.rfind(" ab=") + 1) << repeated;
      const Verdict accepted = ExpectSameOnEveryPath(distinct);
      EXPECT_TRUE(accepted.ok) << distinct << ": " << accepted.reason;
      // The same tags inside a root, with a tag after them in the same blocks.
      const std::string inside = "<root>" + distinct + "<x y=\"1\"/></root>";
      EXPECT_TRUE(ExpectSameOnEveryPath(inside).ok) << inside;
    }
  }
}

// The copy made for the parser is the text and its terminating NUL, its first NUL and the LF
// bytes before it are found on every path as a byte loop finds them, and the control bytes up
// to CR are told, wherever they fall in the blocks: texts of every size around the block widths
// (16, 32, the four blocks of 128 bytes copied together, the last block copied over the one
// before), with one LF at each place, a NUL at each place after LF bytes and before others, and LF
// bytes dense enough for the index to keep bits instead of offsets.
TEST(XmlScanPaths, CopyFindsNulAndLineBytesAtEveryPlace) {
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; size <= 70; ++size) sizes.push_back(size);
  for (std::size_t size : {95, 96, 97, 127, 128, 129, 130, 159, 160, 161, 255, 256, 257, 300}) {
    sizes.push_back(size);
  }
  const auto expect = [](const std::string& text, const std::string& what) {
    const std::size_t nul = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
    for (ScanPath path : Paths()) {
      xml::detail::LineIndex lines;
      std::vector<char> copy(text.size() + 2, '#');
      bool controls = false;
      ASSERT_EQ(xml::detail::CopyFindingNul(text, copy.data(), lines, &controls, path), nul)
          << Name(path) << ", " << what;
      // Told exactly on the paths of blocks; the byte path always says there are some.
      const bool hasControl = std::any_of(
          text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= '\r'; });
      ASSERT_EQ(controls, hasControl || path == ScanPath::kBytes) << Name(path) << ", " << what;
      ASSERT_EQ(std::string(copy.data(), text.size() + 1),
                std::string(text.c_str(), text.size() + 1))
          << Name(path) << ", " << what;
      ASSERT_EQ(copy.back(), '#') << Name(path) << ", " << what << ": written past the copy";
      std::size_t count = 0;
      std::size_t lineStart = 0;
      for (std::size_t offset = 0; offset <= nul; ++offset) {
        std::size_t gotCount = 0;
        std::size_t gotStart = 0;
        lines.Before(offset, &gotCount, &gotStart);
        ASSERT_EQ(gotCount, count) << Name(path) << ", " << what << ", before " << offset;
        ASSERT_EQ(gotStart, lineStart) << Name(path) << ", " << what << ", before " << offset;
        if (offset < nul && text[offset] == '\n') {
          ++count;
          lineStart = offset + 1;
        }
      }
    }
  };
  for (const std::size_t size : sizes) {
    const std::string plain(size, 'x');
    expect(plain, "no LF, " + std::to_string(size) + " bytes");
    expect(std::string(size, '\n'), "LF only, " + std::to_string(size) + " bytes");
    for (std::size_t at = 0; at < size; ++at) {
      const std::string where = std::to_string(size) + " bytes, at " + std::to_string(at);
      std::string one = plain;
      one[at] = '\n';
      expect(one, "one LF, " + where);
      // A tab, a CR and the first byte past the control bytes that matter (SO, 0x0E).
      for (const char c : {'\t', '\r', '\x0e'}) {
        one[at] = c;
        expect(one, "the byte " + std::to_string(static_cast<int>(c)) + ", " + where);
      }
      std::string nul = plain;
      for (std::size_t i = 1; i < size; i += 3) nul[i] = '\n';
      nul[at] = '\0';
      expect(nul, "a NUL among LF bytes, " + where);
    }
  }
}

// ---- The dispatcher ----------------------------------------------------------------------

using xml::detail::ScanOffer;

// Every request against three offers: all paths, an SSE2-only processor, a build without SIMD.
TEST(XmlScanPathSwitch, ChoosesTheWidestOrTheForcedPathAndRefusesTheOthers) {
  const ScanOffer all = {{true, true, true}, {true, true, true}};
  const ScanOffer noAvx2 = {{true, true, true}, {true, true, false}};
  const ScanOffer plain = {{true, false, false}, {true, false, false}};
  const std::string build = " scan path, which this build does not have";
  const std::string processor = " scan path, which this processor does not run";
  const struct {
    const char* request;
    const ScanOffer* offer;
    ScanPath path;        // when taken
    std::string refusal;  // empty when taken
  } cases[] = {
      {nullptr, &all, ScanPath::kAvx2, ""},
      {"", &all, ScanPath::kAvx2, ""},
      {nullptr, &noAvx2, ScanPath::kSse2, ""},
      {nullptr, &plain, ScanPath::kBytes, ""},
      {"avx2", &all, ScanPath::kAvx2, ""},
      {"sse2", &all, ScanPath::kSse2, ""},
      {"byte", &all, ScanPath::kBytes, ""},
      {"sse2", &noAvx2, ScanPath::kSse2, ""},
      {"byte", &plain, ScanPath::kBytes, ""},
      {"avx2", &noAvx2, ScanPath::kBytes, "ZELCI_XML_SCAN_PATH asks for the avx2" + processor},
      {"avx2", &plain, ScanPath::kBytes, "ZELCI_XML_SCAN_PATH asks for the avx2" + build},
      {"sse2", &plain, ScanPath::kBytes, "ZELCI_XML_SCAN_PATH asks for the sse2" + build},
      {"AVX2", &all, ScanPath::kBytes,
       "ZELCI_XML_SCAN_PATH is 'AVX2', which names no scan path (avx2, sse2 or byte)"},
      {"bytes", &all, ScanPath::kBytes,
       "ZELCI_XML_SCAN_PATH is 'bytes', which names no scan path (avx2, sse2 or byte)"},
      {"avx2\n", &all, ScanPath::kBytes,
       "ZELCI_XML_SCAN_PATH is 'avx2\\n', which names no scan path (avx2, sse2 or byte)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request == nullptr ? "(not set)" : c.request);
    ScanPath path = ScanPath::kBytes;
    std::string refusal;
    const bool taken = xml::detail::ChooseScanPath(c.request, *c.offer, &path, &refusal);
    EXPECT_EQ(taken, c.refusal.empty());
    EXPECT_EQ(refusal, c.refusal);
    if (taken) {
      EXPECT_EQ(Name(path), Name(c.path));
    }
  }
}

// What this process was started with: the path it must run, or the refusal it must give.
TEST(XmlScanPathSwitch, TheForcedPathIsTheOneThatRuns) {
  const char* const request = std::getenv("ZELCI_XML_SCAN_PATH");
  const std::string asked = request == nullptr ? "" : request;
  SCOPED_TRACE("ZELCI_XML_SCAN_PATH=" + asked);
  // The expected path, worked out here from what the build and processor have.
  bool known = asked.empty();
  ScanPath expected = Paths().back();  // the widest there is
  for (ScanPath path : {ScanPath::kBytes, ScanPath::kSse2, ScanPath::kAvx2}) {
    if (asked == xml::detail::ScanPathName(path)) {
      known = true;
      expected = path;
    }
  }
  const bool runs = known && xml::detail::HasScanPath(expected);
  const xml::detail::ScanChoice& active = xml::detail::ActiveScan();
  if (!runs) {
    const std::string refusal =
        !known ? "ZELCI_XML_SCAN_PATH is '" + asked +
                     "', which names no scan path (avx2, sse2 or byte)"
               : "ZELCI_XML_SCAN_PATH asks for the " + asked + " scan path, which this " +
                     (xml::detail::OfferedScanPaths().built[static_cast<int>(expected)]
                          ? "processor does not run"
                          : "build does not have");
    EXPECT_EQ(active.functions, nullptr);
    EXPECT_EQ(active.refusal, refusal);
    CheckFailure failure;
    try {
      xml::detail::CheckMarkup("<a/>", 0, failure);
      ADD_FAILURE() << "the refused path ran";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), refusal);
    }
    // CommonLib, which the library reads with, refuses the same way.
    try {
      xmlpp::CXmlDocument::Unserialize("<a/>");
      ADD_FAILURE() << "the library read with a refused path";
    } catch (const xmlpp::CXmlException& e) {
      EXPECT_EQ(std::string(e.what()), refusal);
    }
    return;
  }
  ASSERT_NE(active.functions, nullptr) << active.refusal;
  EXPECT_EQ(active.refusal, "");
  EXPECT_EQ(Name(active.functions->path), Name(expected));
  EXPECT_EQ(active.functions, &xml::detail::ScanFunctionsOf(expected));
  // The path's own copy ran: the byte path takes every text to hold control bytes, the paths
  // of blocks tell a text without them.
  const std::string text = "<a b=\"c\"/>";
  std::vector<char> copy(text.size() + 1);
  xml::detail::LineIndex lines;
  bool controls = false;
  EXPECT_EQ(xml::detail::CopyFindingNul(text, copy.data(), lines, &controls), text.size());
  EXPECT_EQ(controls, expected == ScanPath::kBytes);
  CheckFailure failure;
  EXPECT_FALSE(xml::detail::CheckMarkup("<a b='1' b='2'/>", 0, failure));
  EXPECT_EQ(failure.reason, "duplicate attribute 'b' on element 'a'");
  EXPECT_EQ(xmlpp::CXmlDocument::Unserialize(text).GetRootNode("a").GetAttribute("b"), "c");
}

}  // namespace
