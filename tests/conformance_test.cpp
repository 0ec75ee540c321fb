// The reader against the W3C XML Conformance Test Suite: the standalone XML 1.0 cases, read
// in place from the shared test data (ZELCI_XMLCONF, else ../shared/xmlconf beside the tree).
//
// What the reader promises: every well-formed document without a document type declaration
// is read, every document with one is refused with the same message, and nearly every
// document that is not well-formed is refused. The cases still read are printed with their
// cause; bytes and character references that XML 1.0 forbids but the component carries on
// purpose (control characters, text that is not UTF-8) are one such cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "xmlconf_cases.h"
#include "xmlpp/xmlpp.h"

namespace {

const char kDoctypeReason[] = "document type declarations are not supported";

// Not-well-formed cases without a document type declaration that are read on purpose, and
// why. The test fails when another one is read, or when one of these no longer is.
const struct {
  const char* id;
  const char* cause;
} kReadOnPurpose[] = {
    {"o-p66fail5",
     "character reference to a control character (&#5;): values carry every byte but NUL, and "
     "the writer gives the bytes below 0x20 as such references"},
};

const char* ReadOnPurpose(const std::string& id) {
  for (const auto& row : kReadOnPurpose) {
    if (id == row.id) return row.cause;
  }
  return nullptr;
}

using xmlconf_cases::Case;
using xmlconf_cases::Directory;
using xmlconf_cases::LoadCases;
using xmlconf_cases::ReadFile;

void Read(Case& c) {
  try {
    const xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(c.text);
    doc.GetRootNode();
    c.accepted = true;
  } catch (const xmlpp::CXmlParseException& e) {
    c.message = e.what();
    c.reason = e.reason();
  } catch (const std::exception& e) {
    c.message = std::string("not a parse exception: ") + e.what();
  }
}

std::string Flatten(std::string text) {
  for (char& ch : text) {
    if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
  }
  text.erase(
      std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
      text.end());
  return text;
}

TEST(Conformance, StandaloneXml10Cases) {
  const std::string root = Directory();
  std::string probe;
  if (!ReadFile(root + "/xmlconf.xml", probe)) {
    GTEST_SKIP() << "no conformance suite at " << root;
  }
  std::vector<Case> cases = LoadCases(root, true);
  ASSERT_FALSE(cases.empty());
  for (Case& c : cases) Read(c);

  // Figures per sub-suite: accepted/rejected per type, without and with a DOCTYPE.
  struct Counts {
    int accepted[2] = {0, 0};
    int rejected[2] = {0, 0};
  };
  std::map<std::string, std::map<std::string, Counts>> figures;
  for (const Case& c : cases) {
    Counts& counts = figures[c.suite][c.type];
    (c.accepted ? counts.accepted : counts.rejected)[c.doctype ? 1 : 0]++;
    Counts& total = figures["(all)"][c.type];
    (c.accepted ? total.accepted : total.rejected)[c.doctype ? 1 : 0]++;
  }
  std::printf("%-16s %-8s %28s %28s\n", "sub-suite", "type", "no DOCTYPE accepted/rejected",
              "DOCTYPE accepted/rejected");
  for (const auto& suite : figures) {
    for (const auto& type : suite.second) {
      std::printf("%-16s %-8s %19d/%-8d %19d/%-8d\n", suite.first.c_str(), type.first.c_str(),
                  type.second.accepted[0], type.second.rejected[0], type.second.accepted[1],
                  type.second.rejected[1]);
    }
  }

  // With ZELCI_XMLCONF_VERBOSE set, every refusal of a case without a DOCTYPE is printed,
  // to see that each was refused for its own fault.
  const bool verbose = std::getenv("ZELCI_XMLCONF_VERBOSE") != nullptr;
  int notWf = 0;
  int notWfRejected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id + " " + c.path);
    const bool wellFormed = c.type == "valid" || c.type == "invalid";
    if (verbose && !c.doctype && !c.accepted) {
      std::printf("refused %s %s: %s\n  (%s)\n", c.type.c_str(), c.id.c_str(), c.message.c_str(),
                  Flatten(c.description).c_str());
    }
    if (c.doctype) {
      EXPECT_FALSE(c.accepted);
      EXPECT_EQ(c.reason, kDoctypeReason) << c.message;
    } else if (wellFormed) {
      EXPECT_TRUE(c.accepted) << c.message << "\n  " << Flatten(c.description);
    } else if (c.type == "not-wf") {
      ++notWf;
      const char* const cause = ReadOnPurpose(c.id);
      if (!c.accepted) {
        ++notWfRejected;
        EXPECT_EQ(cause, nullptr) << "refused now: " << c.message;
      } else {
        std::printf("read not-wf %s (%s): %s\n  because: %s\n", c.id.c_str(), c.path.c_str(),
                    Flatten(c.description).c_str(), cause != nullptr ? cause : "(not explained)");
        EXPECT_NE(cause, nullptr) << "read, but not explained: " << Flatten(c.description);
      }
    } else if (c.type == "error") {
      std::printf("error case %s %s (%s)\n", c.id.c_str(), c.accepted ? "read" : "refused",
                  Flatten(c.description).c_str());
    }
  }
  std::printf("not-wf without DOCTYPE: %d of %d rejected (%.1f%%)\n", notWfRejected, notWf,
              notWf == 0 ? 0.0 : 100.0 * notWfRejected / notWf);
  EXPECT_GE(notWfRejected * 10, notWf * 9);
}

// The canonical forms of the valid cases are well-formed documents, mostly without a
// document type declaration: every one is read (or refused for its declaration).
TEST(Conformance, CanonicalOutputsAreRead) {
  const std::string root = Directory();
  std::string probe;
  if (!ReadFile(root + "/xmlconf.xml", probe)) {
    GTEST_SKIP() << "no conformance suite at " << root;
  }
  std::vector<Case> outputs = LoadCases(root, false);
  ASSERT_FALSE(outputs.empty());
  int accepted = 0;
  int doctype = 0;
  for (Case& c : outputs) {
    SCOPED_TRACE(c.id + " " + c.path);
    Read(c);
    if (c.doctype) {
      ++doctype;
      EXPECT_EQ(c.reason, kDoctypeReason) << c.message;
    } else {
      accepted += c.accepted ? 1 : 0;
      EXPECT_TRUE(c.accepted) << c.message;
    }
  }
  std::printf("canonical outputs: %d read, %d with a DOCTYPE refused, of %zu\n", accepted, doctype,
              outputs.size());
}

// ---- The checks one by one, without the suite ---------------------------------------

// The message of the parse exception that reading text throws, or what was read: the root's
// "v" attribute.
std::string ReadOutcome(const std::string& text) {
  try {
    return "read '" + xmlpp::CXmlDocument::Unserialize(text).GetRootNode().GetAttribute("v") + "'";
  } catch (const xmlpp::CXmlParseException& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("other exception: ") + e.what();
  }
}

std::string Refused(const std::string& reason, int line, int column) {
  return "XML parse error: " + reason + " at line " + std::to_string(line) + ", column " +
         std::to_string(column);
}

// UTF-16 of ASCII text, with a byte-order mark.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xfe\xff" : "\xff\xfe";
  for (const char c : ascii) {
    out += bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
  }
  return out;
}

struct OutcomeRow {
  std::string text;
  std::string outcome;
};

void ExpectOutcomes(const std::vector<OutcomeRow>& rows) {
  for (const OutcomeRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.text));
    EXPECT_EQ(ReadOutcome(row.text), row.outcome);
  }
}

TEST(ReaderChecks, XmlDeclaration) {
  ExpectOutcomes({
      {"<?xml version='1.0'?><a v='1'/>", "read '1'"},
      {"<?xml version = \"1.0\" encoding = 'utf-8' standalone = \"yes\" ?><a v='1'/>", "read '1'"},
      {"<?xml version='1.0' standalone='no'?>\n<?xml-stylesheet href='s'?><a v='1'/>", "read '1'"},
      // A later 1.x is read as 1.0; what is not "1." and digits is refused.
      {"<?xml version='1.1'?><a v='1'/>", "read '1'"},
      {"<?xml version=\"1.10\" encoding='UTF-8'?><a v='1'/>", "read '1'"},
      {"<?xml version='1.0 '?><a/>", Refused("XML version '1.0 ' is not supported", 1, 16)},
      {"<?xml version='1.'?><a/>", Refused("XML version '1.' is not supported", 1, 16)},
      {"<?xml version='1.x'?><a/>", Refused("XML version '1.x' is not supported", 1, 16)},
      {"<?xml version='2.0'?><a/>", Refused("XML version '2.0' is not supported", 1, 16)},
      {"<?xml version='01.0'?><a/>", Refused("XML version '01.0' is not supported", 1, 16)},
      {"<?xml version='1.0\t'?><a/>", Refused("XML version '1.0\\t' is not supported", 1, 16)},
      {"<?xml?><a/>", Refused("XML declaration without a version first", 1, 6)},
      {"<?xml encoding='UTF-8' version='1.0'?><a/>",
       Refused("XML declaration without a version first", 1, 7)},
      {"<?xml version=\"1.0'?><a/>", Refused("malformed XML declaration", 1, 7)},
      {"<?xml version='1.0' standalone='no' encoding='UTF-8'?><a/>",
       Refused("malformed XML declaration", 1, 37)},
      {"<?xml version='1.0'encoding='UTF-8'?><a/>", Refused("malformed XML declaration", 1, 20)},
      {"<?xml version='1.0' encoding='a/b'?><a/>", Refused("invalid encoding name 'a/b'", 1, 31)},
      {"<?xml version='1.0' encoding='8bit'?><a/>", Refused("invalid encoding name '8bit'", 1, 31)},
      {"<?xml version='1.0' standalone='YES'?><a/>",
       Refused("standalone must be 'yes' or 'no', not 'YES'", 1, 33)},
      {" <?xml version='1.0'?><a/>",
       Refused("XML declaration not at the start of the document", 1, 2)},
      {"<!-- c --><?xml version='1.0'?><a/>",
       Refused("XML declaration not at the start of the document", 1, 11)},
      {"<a><?xml version='1.0'?></a>",
       Refused("XML declaration not at the start of the document", 1, 4)},
      {"<?XML version='1.0'?><a/>",
       Refused("processing instruction target 'XML' is reserved", 1, 1)},
      {"<a><?xMl x?></a>", Refused("processing instruction target 'xMl' is reserved", 1, 4)},
      {"<?pi+?><a/>",
       Refused("processing instruction target 'pi' not followed by white space", 1, 5)},
  });
}

TEST(ReaderChecks, Encodings) {
  ExpectOutcomes({
      {"<?xml version='1.0' encoding='US-ASCII'?><a v='e'/>", "read 'e'"},
      // US-ASCII has no byte of 0x80 and above, under any of its names.
      {"<?xml version='1.0' encoding='US-ASCII'?><a v='\xc3\xa9'/>",
       Refused("byte 0xC3 in text of the declared encoding 'US-ASCII'", 1, 48)},
      {"<?xml version='1.0' encoding='ascii'?>\n<a v='\x7f\x80'/>",
       Refused("byte 0x80 in text of the declared encoding 'ascii'", 2, 8)},
      {"<?xml version='1.0' encoding='cp367'?><a v='\xff'/>",
       Refused("byte 0xFF in text of the declared encoding 'cp367'", 1, 45)},
      // ISO-8859-1 is converted: e-acute is one byte there, two in UTF-8.
      {"<?xml version='1.0' encoding='ISO-8859-1'?><a v='\xe9\xff'/>", "read '\xc3\xa9\xc3\xbf'"},
      {"<?xml version='1.0' encoding='latin1'?>\n<a v='\xe9' v='\xe9'/>",
       Refused("duplicate attribute 'v' on element 'a'", 2, 10)},
      // windows-1252 holds printable characters at 0x80 to 0x9F (the euro sign, curly quotes),
      // three bytes in UTF-8; positions still count bytes of the text as given.
      {"<?xml version='1.0' encoding='windows-1252'?><a v='\x80\x93\xe9\x94'/>",
       "read '\xe2\x82\xac\xe2\x80\x9c\xc3\xa9\xe2\x80\x9d'"},
      {"<?xml version='1.0' encoding='cp1252'?>\n<a v='\x80' v='x'/>",
       Refused("duplicate attribute 'v' on element 'a'", 2, 10)},
      {"<?xml version='1.0' encoding='Windows-1252'?><a v='\x81'/>",
       Refused("byte undefined in windows-1252", 1, 52)},
      {Utf16("<a v='x'/>", true), "read 'x'"},
      // Without a byte-order mark, "<?" in UTF-16 tells the byte order when the declaration
      // names UTF-16; positions count bytes from the start of the text.
      {Utf16("<?xml version='1.0' encoding='UTF-16'?><a v='x'/>", false).substr(2), "read 'x'"},
      {Utf16("<?xml version='1.0' encoding='utf-16'?><a v='x'/>", true).substr(2), "read 'x'"},
      {Utf16("<?xml version='1.0' encoding='UTF-16LE'?><a v='x'/>", false).substr(2), "read 'x'"},
      {Utf16("<?xml version='1.0' encoding='UTF-16BE'?><a v='x'/>", true).substr(2), "read 'x'"},
      {Utf16("<?xml version='1.0' encoding='UTF-16'?>\n<a v='1' v='2'/>", true).substr(2),
       Refused("duplicate attribute 'v' on element 'a'", 2, 19)},
      {Utf16("<?xml version='1.0' encoding='UTF-16BE'?><a/>", false).substr(2),
       Refused("UTF-16LE text without a byte-order mark declares the encoding 'UTF-16BE'", 1, 61)},
      {Utf16("<?xml version='1.0' encoding='UTF-8'?><a/>", true).substr(2),
       Refused("UTF-16BE text without a byte-order mark declares the encoding 'UTF-8'", 1, 61)},
      {Utf16("<?xml version='1.0'?><a/>", false).substr(2),
       Refused("UTF-16LE text without a byte-order mark declares no encoding", 1, 1)},
      {Utf16("<?pi x?><a/>", true).substr(2),
       Refused("UTF-16BE text without a byte-order mark declares no encoding", 1, 1)},
      {Utf16("<?xml version='1.0' encoding='UTF-16'?><a v='x'/>", false), "read 'x'"},
      // U+00E9 and U+1F4BE (a pair of surrogates) in UTF-16LE.
      {std::string("\xff\xfe<\0a\0 \0v\0=\0'\0\xe9\0\x3d\xd8\xbe\xdc'\0/\0>\0", 26),
       "read '\xc3\xa9\xf0\x9f\x92\xbe'"},
      {"\xef\xbb\xbf<?xml version='1.0' encoding='ISO-8859-1'?><a/>",
       Refused("text with a UTF-8 byte-order mark declares the encoding 'ISO-8859-1'", 1, 34)},
      {"<?xml version='1.0' encoding='UTF-16'?><a/>",
       Refused("text is not in its declared encoding 'UTF-16'", 1, 31)},
      {"<?xml version='1.0' encoding='Shift_JIS'?><a/>",
       Refused("unsupported encoding 'Shift_JIS'", 1, 31)},
      // Positions in UTF-16 count bytes of the text as given, the byte-order mark included.
      {Utf16("<?xml version='1.0' encoding='UTF-8'?><a/>", true),
       Refused("text with a UTF-16BE byte-order mark declares the encoding 'UTF-8'", 1, 63)},
      // The declaration may name the byte order of the mark, not the other one.
      {Utf16("<?xml version='1.0' encoding='UTF-16LE'?><a v='x'/>", false), "read 'x'"},
      {Utf16("<?xml version='1.0' encoding='utf-16be'?><a v='x'/>", true), "read 'x'"},
      {Utf16("<?xml version='1.0' encoding='UTF-16BE'?><a/>", false),
       Refused("text with a UTF-16LE byte-order mark declares the encoding 'UTF-16BE'", 1, 63)},
      {Utf16("<?xml version='1.0' encoding='UTF-16LE'?><a/>", true),
       Refused("text with a UTF-16BE byte-order mark declares the encoding 'UTF-16LE'", 1, 63)},
      // A line ends at the LF character (two bytes), in either byte order; a byte 0x0A within
      // another character (U+0A0A here) ends none.
      {Utf16("<a>\n<b c='1' c='2'/></a>", false),
       Refused("duplicate attribute 'c' on element 'b'", 2, 19)},
      {Utf16("<a>\n<b c='1' c='2'/></a>", true),
       Refused("duplicate attribute 'c' on element 'b'", 2, 19)},
      {std::string("\xff\xfe<\0a\0>\0\x0a\x0a<\0b\0 \0c\0=\0'\0\x31\0'\0 \0c\0=\0'\0\x32\0'\0/\0>\0"
                   "<\0/\0a\0>\0",
                   50),
       Refused("duplicate attribute 'c' on element 'b'", 1, 29)},
      {Utf16("<a>\x01</a>", true),
       Refused("character U+0001, which is not an XML character, in UTF-16 text", 1, 9)},
      {Utf16("\xef\xbb\xbf", true).substr(0, 2) + std::string("\xfe\xff\0<\0a\0/\0>", 10),
       Refused("text outside the root element", 1, 3)},
      {std::string("\xfe\xff\0<\0a\0/\0>\0", 11),
       Refused("UTF-16 text ends in the middle of a character", 1, 3)},
      {std::string("\xfe\xff\0<\xdc\0\0/\0>", 10),
       Refused("unpaired surrogate in UTF-16 text", 1, 5)},
      {std::string("<\0a\0/\0>\0", 8), Refused("UTF-16 text without a byte-order mark", 1, 1)},
      {std::string("\0<\0a\0/\0>", 8), Refused("UTF-16 text without a byte-order mark", 1, 1)},
      // UTF-32 is named, with or without a byte-order mark (not taken for UTF-16 holding
      // U+0000).
      {std::string("\xff\xfe\0\0<\0\0\0a\0\0\0/\0\0\0>\0\0\0", 20),
       Refused("UTF-32LE text is not supported", 1, 1)},
      {std::string("\0\0\xfe\xff\0\0\0<\0\0\0a\0\0\0/\0\0\0>", 20),
       Refused("UTF-32BE text is not supported", 1, 1)},
      {std::string("<\0\0\0a\0\0\0/\0\0\0>\0\0\0", 16),
       Refused("UTF-32LE text without a byte-order mark is not supported", 1, 1)},
      {std::string("\0\0\0<\0\0\0a\0\0\0/\0\0\0>", 16),
       Refused("UTF-32BE text without a byte-order mark is not supported", 1, 1)},
  });
}

// The names peers write for the encodings read, in any case: registered names and aliases,
// and the usual unregistered spellings. What each reads is the text of the encoding (e-acute
// is one byte in ISO-8859-1 and windows-1252, 0x80 the euro sign in windows-1252 only).
TEST(ReaderChecks, EncodingNames) {
  const struct {
    std::vector<const char*> names;
    std::string value;
    std::string read;
  } kFamilies[] = {
      {{"UTF-8", "utf-8", "UTF8", "utf8", "csUTF8"}, "\xc3\xa9", "\xc3\xa9"},
      {{"US-ASCII", "us-ascii", "ASCII", "ANSI_X3.4-1968", "ANSI_X3.4-1986", "ISO646-US",
        "iso-ir-6", "us", "IBM367", "cp367", "csASCII"},
       "e~",
       "e~"},
      {{"ISO-8859-1", "iso-8859-1", "ISO_8859-1", "ISO8859-1", "ISO8859_1", "ISO_8859_1", "latin1",
        "Latin-1", "l1", "iso-ir-100", "IBM819", "CP819", "csISOLatin1"},
       "\xe9\x80",
       "\xc3\xa9\xc2\x80"},
      {{"windows-1252", "Windows-1252", "cp1252", "CP1252", "windows1252", "cswindows1252"},
       "\xe9\x80",
       "\xc3\xa9\xe2\x82\xac"},
  };
  for (const auto& family : kFamilies) {
    for (const char* name : family.names) {
      SCOPED_TRACE(name);
      EXPECT_EQ(ReadOutcome(std::string("<?xml version='1.0' encoding='") + name + "'?><a v='" +
                            family.value + "'/>"),
                "read '" + family.read + "'");
    }
  }
  ExpectOutcomes({
      // A UTF-8 byte-order mark goes with any name of UTF-8, and with no other.
      {"\xef\xbb\xbf<?xml version='1.0' encoding='UTF8'?><a v='1'/>", "read '1'"},
      {"\xef\xbb\xbf<?xml version='1.0' encoding='US-ASCII'?><a v='1'/>",
       Refused("text with a UTF-8 byte-order mark declares the encoding 'US-ASCII'", 1, 34)},
      // Near misses are no names.
      {"<?xml version='1.0' encoding='UTF-88'?><a/>",
       Refused("unsupported encoding 'UTF-88'", 1, 31)},
      {"<?xml version='1.0' encoding='ISO8859-15'?><a/>",
       Refused("unsupported encoding 'ISO8859-15'", 1, 31)},
      {"<?xml version='1.0' encoding='latin'?><a/>",
       Refused("unsupported encoding 'latin'", 1, 31)},
      {"<?xml version='1.0' encoding='cp125'?><a/>",
       Refused("unsupported encoding 'cp125'", 1, 31)},
  });
}

TEST(ReaderChecks, Names) {
  ExpectOutcomes({
      {"<\xc3\xa9l\xc3\xa9ment v='1'/>", "read '1'"},
      {"<a \xe6\x97\xa5\xe6\x9c\xac='x' v='1'/>", "read '1'"},
      {"<a\xff v='1'/>", "read '1'"},  // not UTF-8: carried as it is
      {"<\xcc\x80"
       "a/>",
       Refused("element name '\xcc\x80"
               "a' is not an XML name",
               1, 2)},
      {"<a><b \xc2\xb7x='1'/></a>",
       Refused("attribute name '\xc2\xb7x' of element 'b' is not an XML name", 1, 7)},
      {"<a x\xe2\x80\x80='1'/>",
       Refused("attribute name 'x\xe2\x80\x80' of element 'a' is not an XML name", 1, 4)},
      {"<a x='1'\n   y='2' x = \"3\"/>", Refused("duplicate attribute 'x' on element 'a'", 2, 10)},
  });
}

TEST(ReaderChecks, References) {
  ExpectOutcomes({
      {"<a v='&lt;&gt;&amp;&apos;&quot;'/>", "read '<>&'\"'"},
      {"<a v='&#65;&#x42;&#x0043;&#00068;'/>", "read 'ABCD'"},
      // The writer's form of control characters reads back.
      {"<a v='&#1;&#x1F;&#9;&#10;&#13;'/>", "read '\x01\x1f\t\n\r'"},
      {"<a v='&#x10FFFF;&#xFFFD;'/>", "read '\xf4\x8f\xbf\xbf\xef\xbf\xbd'"},
      {"<a v='&bogus;'/>", Refused("reference to the undeclared entity 'bogus'", 1, 7)},
      {"<a v='R & D'/>", Refused("'&' that does not start a reference", 1, 9)},
      {"<a v='&amp'/>", Refused("entity reference '&amp' without ';'", 1, 7)},
      {"<a v='&#;'/>", Refused("malformed character reference '&#;'", 1, 7)},
      {"<a v='&#x;'/>", Refused("malformed character reference '&#x;'", 1, 7)},
      {"<a v='&#X41;'/>", Refused("malformed character reference '&#'", 1, 7)},
      {"<a v='&#65'/>", Refused("malformed character reference '&#65'", 1, 7)},
      {"<a v='&#6 5;'/>", Refused("malformed character reference '&#6'", 1, 7)},
      {"<a v='&#xD800;'/>",
       Refused("character reference to U+D800, which is not an XML character", 1, 7)},
      {"<a v='&#xFFFE;'/>",
       Refused("character reference to U+FFFE, which is not an XML character", 1, 7)},
      {"<a v='&#x110000;'/>", Refused("character reference beyond U+10FFFF", 1, 7)},
      {"<a v='&#99999999999999999999;'/>", Refused("character reference beyond U+10FFFF", 1, 7)},
      {"<a v='&#0;'/>", Refused("character reference to U+0000, which XML cannot carry", 1, 7)},
      {"<a v='1'>&nbsp;</a>", Refused("reference to the undeclared entity 'nbsp'", 1, 10)},
      {"<a v='1'>fish & chips</a>", Refused("'&' that does not start a reference", 1, 15)},
  });
}

TEST(ReaderChecks, TextValuesCommentsAndSections) {
  ExpectOutcomes({
      {"<a v='x>y ]]> --'>] ]> ]]<!----><!-- - --><![CDATA[ & < ]]]]]><?pi & < ?></a>",
       "read 'x>y ]]> --'"},
      {"<a v='1<2'/>", Refused("'<' in the value of attribute 'v'", 1, 8)},
      {"<a v='1'>x ]]> y</a>", Refused("']]>' in text", 1, 12)},
      {"<a v='1'><![CDATA[<![CDATA[x]]>]]></a>", Refused("']]>' in text", 1, 32)},
      {"<a v='1'><!-- a -- b --></a>", Refused("'--' inside a comment", 1, 17)},
      {"<a v='1'><!-- a ---></a>", Refused("'--' inside a comment", 1, 17)},
      // An unclosed CDATA section is placed where its content runs out, whether or not the
      // text holds a tab, LF or CR (which decide how pugixml reads it).
      {"<a z='1'><![CDATA[x</a>", Refused("Error parsing CDATA section", 1, 19)},
      {"<a\tz='1'><![CDATA[x</a>", Refused("Error parsing CDATA section", 1, 19)},
      {"<a z='1'><![CDATA[ q ]]", Refused("Error parsing CDATA section", 1, 19)},
      {"<?xml version='1.0'?>\n<!-- c -->\n<!DOCTYPE a SYSTEM 'a.dtd'>\n<a/>",
       Refused(kDoctypeReason, 3, 1)},
      // Found before anything that pugixml would complain about inside it.
      {"<!DOCTYPE a [<!ENTITY % p SYSTEM 'x'> %p; <!ATTLIST a v CDATA #FIXED 'x'>]><a/>",
       Refused(kDoctypeReason, 1, 1)},
  });
}

}  // namespace
