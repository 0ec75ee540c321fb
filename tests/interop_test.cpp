// Documents exchanged with other XML implementations: what the writers produce is well-formed
// for libxml2's xmllint, and documents that Python's standard XML library writes for the same
// records (other attribute orders, quotes, character references, encodings, byte-order
// marks, CRLF line ends, white space and comments between elements) read back to the same
// fields. Strict peers (xmllint, Python's expat binding and lxml, through
// tests/interop/peers.py under Debian's python3) read every document written, and every
// golden document whose texts XML 1.0 can carry, to exactly the values written, and refuse
// the others; the documents they write (UTF-16 without a byte-order mark, the encoding names
// they use) read back to the same records.
//
// Texts hold markup, quotes, tab, CR and LF, non-ASCII characters and long runs. Control
// characters other than tab, CR and LF, and bytes that are not UTF-8, are left out: the
// library carries them, but XML 1.0 cannot, so no other implementation would read them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "datetime/datetime.h"
#include "exc/exc.h"
#include "guid/guid.h"
#include "model_equality.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "test_support.h"
#include "xmlpp/xmlpp.h"
#include "zelclientinteractionlib/SEventConfig.h"
#include "zelclientinteractionlib/SJobConfiguration.h"
#include "zelclientinteractionlib/SSessionSerialization.h"
#include "zelclientinteractionlib/VersionSerialization.h"
#include "zelclientinteractionlib/ZelOwnershipInfo.h"
#include "zelclientinteractionlib/ZelProductInfo.h"

using tebplatform::model::CDateTimeEx;
using tebplatform::model::structs::SBackupJob;
using tebplatform::model::structs::SJobFilter;
using tebplatform::model::structs::SJobSession;
using zelclientinteractionlib::SEventConfig;
using zelclientinteractionlib::SJobConfiguration;
using zelclientinteractionlib::SSessionSerialization;
using zelclientinteractionlib::SVersionSerialization;
using zelclientinteractionlib::SZelOwnershipInfo;
using zelclientinteractionlib::SZelProductInfo;

namespace {

// ---- Texts and records ---------------------------------------------------------------------

struct Text {
  const char* name;
  std::string value;
};

std::vector<Text> Texts() {
  std::vector<Text> texts = {
      {"empty", ""},
      {"plain", "Nightly file server backup"},
      {"markup", "<Filter id=\"1\"/> &amp; &lt; &#65; ]]> <!-- c --> <?pi x?> <![CDATA[x]]>"},
      {"quotes", "it's \"quoted\" 'twice' \"'\"'"},
      {"whitespace", "\tTAB\r\nCRLF\nLF\rCR  two  spaces \t\r\n"},
      {"non-ASCII",
       "gr\xc3\xbc\xc3\x9f\x65 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xf0\x9f\x92\xbe "
       "\xc3\xa9t\xc3\xa9 \xef\xbf\xbd \xe2\x80\xa8"},
      // The edges of the characters XML 1.0 carries: DEL and the C1 controls are characters
      // there, as are U+D7FF, U+E000, U+FFFD and the planes up to U+10FFFF.
      {"edges",
       "\x7f \xc2\x80 \xc2\x85 \xc2\x9f \xc2\xa0 \xed\x9f\xbf \xee\x80\x80 \xef\xbf\xbd "
       "\xf0\x90\x80\x80 \xf4\x8f\xbf\xbf ~"},
  };
  std::string longText;
  while (longText.size() < 100000) {
    for (std::size_t i = 1; i < texts.size(); ++i) longText += texts[i].value;
  }
  texts.push_back({"long", longText});
  return texts;
}

// What a conforming reader makes of text written as it is in an attribute value: line ends
// (CRLF, CR) become LF, then tab, CR and LF become spaces.
std::string Normalized(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\t' || text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return out;
}

guid::guid_t Guid(std::uint8_t tag) {
  const std::uint8_t bytes[16] = {tag,  0x12, 0x34, 0x56, 0x78, 0x9A, 0x4B, 0xCD,
                                  0x8E, 0xF0, 0x12, 0x34, 0x56, 0x78, 0x9A, tag};
  return guid::guid_t(bytes);
}

CDateTimeEx Time(int second) {
  return CDateTimeEx::fromUtcTime(datetime::CDateTime::FromParts(2026, 3, 15, 2, 30, second, 125));
}

// One kind of record: its document for a text (every free-text field holds the text), and
// its reader, both giving the record as the library writes it, so records compare as text.
// The record is built with only what a document carries (no fields that are not written or
// not read).
struct Kind {
  const char* name;
  std::function<std::string(const std::string&)> write;
  std::function<std::string(const std::string&)> read;
};

std::vector<Kind> Kinds() {
  return {
      {"event-config",
       [](const std::string& text) {
         SEventConfig config(text);
         config.isSupported = false;
         return config.ToXmlString();
       },
       [](const std::string& xml) { return SEventConfig::FromXmlString(xml).ToXmlString(); }},
      {"job-configuration",
       [](const std::string& text) {
         SBackupJob job;
         job.id = Guid(1);
         job.name = text;
         job.optionsStr = text + ";x=1";
         job.repositoryId = Guid(2);
         job.createTime = Time(5);
         job.currentBackupId = Guid(3);
         job.jobKeyId = Guid(4);
         job.policyJobId = Guid(5);
         job.policyTag = text;
         std::vector<SJobFilter> filters(3);
         for (std::size_t i = 0; i < filters.size(); ++i) {
           filters[i].id = Guid(static_cast<std::uint8_t>(0x10 + i));
           filters[i].jobId = job.id;
           filters[i].recType = static_cast<std::uint32_t>(i);
           filters[i].objType = 4294967295u - static_cast<std::uint32_t>(i);
           filters[i].value = text;
           filters[i].hint = i == 1 ? "" : text;
         }
         return SJobConfiguration(job, filters).ToXmlString();
       },
       [](const std::string& xml) { return SJobConfiguration::FromXmlString(xml).ToXmlString(); }},
      {"session",
       [](const std::string& text) {
         SJobSession session;
         session.id = Guid(6);
         session.jobId = Guid(1);
         session.pointId = Guid(7);
         session.jobName = text;
         session.type = 1;
         session.startTime = Time(0);
         session.endTime = Time(47);
         session.state = 4;
         session.logText = text;
         session.logsDirPath = text;
         session.progress = 100;
         session.progressDetailsRaw = text;
         session.detailsRaw = text;
         session.retriedSessionId = Guid(8);
         session.usn = 18446744073709551615u;
         session.policyTag = text;
         return SSessionSerialization(session).ToXmlString();
       },
       [](const std::string& xml) {
         return SSessionSerialization(SSessionSerialization::FromXmlString(xml)).ToXmlString();
       }},
      {"product-info",
       [](const std::string& text) {
         SZelProductInfo info;
         info.InstanceGuid = Guid(9);
         info.ProductId = Guid(10);
         info.ProductName = text;
         info.ProductVersion = text;
         return info.ToXmlString();
       },
       [](const std::string& xml) { return SZelProductInfo::FromXmlString(xml).ToXmlString(); }},
      {"ownership",
       [](const std::string& text) {
         SZelOwnershipInfo owner;
         owner.Id = Guid(11);
         owner.Name = text;
         owner.Type = tebplatform::model::structs::EOwnershipType::BackupServer;
         return owner.ToXmlString();
       },
       [](const std::string& xml) { return SZelOwnershipInfo::FromXmlString(xml).ToXmlString(); }},
      // Versions hold no text; every text gives the same document.
      {"version",
       [](const std::string&) {
         return SVersionSerialization::ToXmlString(compat::SVersion(4, 2, 65535, 1187), "Agent");
       },
       [](const std::string& xml) {
         return SVersionSerialization::ToXmlString(
             SVersionSerialization::FromXmlString(xml, "Agent"), "Agent");
       }},
  };
}

// ---- Files and programs --------------------------------------------------------------------

// A directory of the build tree for one test (tests may run at the same time).
std::string Directory(const std::string& test, const std::string& leaf) {
  std::string path = std::string(ZELCI_BINARY_DIR) + "/interop";
  for (const std::string& part : {test, leaf}) {
    mkdir(path.c_str(), 0755);
    path += "/" + part;
  }
  mkdir(path.c_str(), 0755);
  return path;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command; its exit status (127: not found) and what it printed.
int RunCommand(const std::string& command, std::string& output) {
  test_support::CommandResult result = test_support::RunCommand(command);
  output.swap(result.out);
  return result.status;
}

// A document of ours: its file name, and what reading it must give.
struct Written {
  std::string path;
  const Kind* kind;
  std::string record;      // as written by us
  std::string normalized;  // the record of the text with tab, CR and LF normalized
};

std::vector<Written> WriteAll(const std::vector<Kind>& kinds, const std::string& directory) {
  std::vector<Written> written;
  for (const Kind& kind : kinds) {
    for (const Text& text : Texts()) {
      Written w;
      w.path = directory + "/" + kind.name + "-" + text.name + ".xml";
      w.kind = &kind;
      w.record = kind.write(text.value);
      w.normalized = kind.write(Normalized(text.value));
      WriteFile(w.path, w.record);
      written.push_back(w);
    }
  }
  return written;
}

std::string ShellQuote(const std::string& text) { return "'" + text + "'"; }

// ---- Tests ---------------------------------------------------------------------------------

TEST(Interop, XmllintFindsEveryWrittenDocumentWellFormed) {
  std::string output;
  if (RunCommand("xmllint --version", output) != 0) GTEST_SKIP() << "no xmllint";
  const std::vector<Kind> kinds = Kinds();
  std::string command = "xmllint --noout --nonet";
  for (const Written& w : WriteAll(kinds, Directory("xmllint", "ours"))) {
    command += " " + ShellQuote(w.path);
  }
  EXPECT_EQ(RunCommand(command, output), 0) << output;
  EXPECT_EQ(output, "");
}

TEST(Interop, DocumentsWrittenByPythonReadBackToTheSameRecords) {
  std::string output;
  if (RunCommand("python3 -c 'import xml.etree.ElementTree, xml.dom.minidom'", output) != 0) {
    GTEST_SKIP() << "no python3 with its XML library: " << output;
  }
  const std::vector<Kind> kinds = Kinds();
  const std::string ours = Directory("python", "ours");
  const std::vector<Written> written = WriteAll(kinds, ours);
  // Our own documents first: what the comparison below counts on.
  for (const Written& w : written) {
    SCOPED_TRACE(w.path);
    EXPECT_EQ(w.kind->read(w.record), w.record);
  }

  const std::string peer = Directory("python", "peer");
  const std::string script = std::string(ZELCI_SOURCE_DIR) + "/tests/interop/rewrite.py";
  ASSERT_EQ(
      RunCommand("python3 " + ShellQuote(script) + " " + ShellQuote(ours) + " " + ShellQuote(peer),
                 output),
      0)
      << output;

  std::size_t checked = 0;
  for (const Written& w : written) {
    const std::string stem =
        w.path.substr(w.path.rfind('/') + 1, w.path.size() - w.path.rfind('/') - 5);
    for (const char* style : {"et-reversed", "et-declaration", "et-ascii", "et-latin1", "et-utf16",
                              "minidom", "hand"}) {
      const std::string path = peer + "/" + stem + "." + style + ".xml";
      SCOPED_TRACE(path);
      ASSERT_NE(output.find(path), std::string::npos) << "not written by the script";
      const std::string document = ReadFile(path);
      // minidom writes tab, CR and LF in attribute values as they are.
      const std::string& expected = std::string(style) == "minidom" ? w.normalized : w.record;
      try {
        EXPECT_EQ(w.kind->read(document), expected);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "not read: " << exc::DescribeChain(e);
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, written.size() * 7);
}

// ---- Strict peers --------------------------------------------------------------------------

// Debian's own python3, which sees Debian's lxml (another python3 on the path may not).
const char kPeerPython[] = "/usr/bin/python3";

std::string PeersScript() { return std::string(ZELCI_SOURCE_DIR) + "/tests/interop/peers.py"; }

// Whether the peers are there; the reason when not.
bool PeersPresent(std::string& why) {
  std::string output;
  if (RunCommand(std::string(kPeerPython) + " -c 'import lxml.etree, xml.parsers.expat'", output) !=
      0) {
    why = "no Debian python3 with lxml (python3-lxml): " + output;
    return false;
  }
  if (RunCommand("xmllint --version", output) != 0) {
    why = "no xmllint (libxml2-utils)";
    return false;
  }
  return true;
}

using test_support::ShowBytes;
using xmlpp::CXmlDocument;

bool IsBlank(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  }
  return true;
}

void DumpElement(const pugi::xml_node& element, int depth, std::string& out) {
  out += "E " + std::to_string(depth) + " " + ShowBytes(element.name()) + "\n";
  std::map<std::string, std::string> attributes;  // in the order of their names' bytes
  for (const pugi::xml_attribute& a : element.attributes()) attributes[a.name()] = a.value();
  for (const auto& a : attributes) {
    out +=
        "A " + std::to_string(depth) + " " + ShowBytes(a.first) + " " + ShowBytes(a.second) + "\n";
  }
  for (const pugi::xml_node& child : element.children()) {
    if (child.type() == pugi::node_element) {
      DumpElement(child, depth + 1, out);
    } else if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) &&
               !IsBlank(child.value())) {
      out += "T " + std::to_string(depth) + " " + ShowBytes(child.value()) + "\n";
    }
  }
}

// What a conforming parser reads from a document of ours, in the form peers.py prints: read
// here with pugixml itself (line ends and attribute white space normalised as XML 1.0 says),
// not with the component under test.
std::string Dump(const std::string& document) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(
      document.data(), document.size(), pugi::parse_default | pugi::parse_ws_pcdata);
  EXPECT_TRUE(parsed) << parsed.description();
  std::string out;
  DumpElement(doc.document_element(), 1, out);
  return out;
}

// Whether every character of the text is one XML 1.0 can carry: well-formed UTF-8 of
// characters of the Char production (no C0 control but tab, LF and CR, no U+FFFE or U+FFFF).
bool XmlCanCarry(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      ++i;
      continue;
    }
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (length == 0 || c > 0xF4 || i + length > text.size()) return false;
    std::uint32_t code = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
        code == 0xFFFE || code == 0xFFFF) {
      return false;
    }
    i += length;
  }
  return true;
}

// Whether every name and value that pugixml reads from the document is one XML 1.0 can carry.
bool DocumentXmlCanCarry(const std::string& document) {
  pugi::xml_document doc;
  if (!doc.load_buffer(document.data(), document.size())) return false;
  struct Walker : pugi::xml_tree_walker {
    bool carried = true;
    bool for_each(pugi::xml_node& node) override {
      carried = carried && XmlCanCarry(node.name()) && XmlCanCarry(node.value());
      for (const pugi::xml_attribute& a : node.attributes()) {
        carried = carried && XmlCanCarry(a.name()) && XmlCanCarry(a.value());
      }
      return carried;
    }
  } walker;
  doc.traverse(walker);
  return walker.carried;
}

// The first line where what a peer read differs from what it should have read, shortened;
// empty when they agree.
std::string FirstDifference(const std::string& read, const std::string& expected) {
  std::istringstream a(read);
  std::istringstream b(expected);
  std::string x;
  std::string y;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, x));
    const bool moreB = static_cast<bool>(std::getline(b, y));
    if (!moreA && !moreB) return "";
    if (!moreA || !moreB || x != y) {
      return "line " + std::to_string(line) + ": read '" + x.substr(0, 300) + "', written '" +
             y.substr(0, 300) + "'";
    }
  }
}

// What one peer read from each file: path -> lines (or one "REFUSED ..." line).
std::map<std::string, std::string> PeerReads(const std::string& parser,
                                             const std::vector<std::string>& paths) {
  std::string command =
      std::string(kPeerPython) + " " + ShellQuote(PeersScript()) + " read " + parser;
  for (const std::string& path : paths) command += " " + ShellQuote(path);
  std::string output;
  EXPECT_EQ(RunCommand(command, output), 0) << output;
  std::map<std::string, std::string> reads;
  std::istringstream in(output);
  std::string line;
  std::string* current = nullptr;
  while (std::getline(in, line)) {
    if (line.compare(0, 3, "== ") == 0) {
      current = &reads[line.substr(3)];
    } else if (current != nullptr) {
      *current += line + "\n";
    }
  }
  return reads;
}

const char* const kPeerParsers[] = {"expat", "lxml", "xmllint"};

TEST(Peers, ReadEveryWrittenDocumentToTheValuesWritten) {
  std::string why;
  if (!PeersPresent(why)) GTEST_SKIP() << why;
  const std::vector<Kind> kinds = Kinds();
  const std::vector<Written> written = WriteAll(kinds, Directory("peers-read", "ours"));
  std::vector<std::string> paths;
  for (const Written& w : written) paths.push_back(w.path);
  const std::vector<Text> texts = Texts();
  for (const char* parser : kPeerParsers) {
    const std::map<std::string, std::string> reads = PeerReads(parser, paths);
    for (std::size_t i = 0; i < written.size(); ++i) {
      const Written& w = written[i];
      SCOPED_TRACE(std::string(parser) + " " + w.path);
      const auto found = reads.find(w.path);
      ASSERT_NE(found, reads.end());
      EXPECT_EQ(FirstDifference(found->second, Dump(w.record)), "");
      // The text itself is among the values read, byte for byte (versions hold no text).
      const std::string& text = texts[i % texts.size()].value;
      if (std::string(w.kind->name) != "version" && !text.empty()) {
        EXPECT_NE(found->second.find(" " + ShowBytes(text) + "\n"), std::string::npos);
      }
    }
  }
}

// The golden documents whose texts XML 1.0 can carry are read by every peer to the values
// written; the others (control characters, U+FFFE, bytes that are not UTF-8, which the
// library carries on purpose) are refused by every peer as a whole.
TEST(Peers, ReadTheGoldenDocumentsXmlCanCarry) {
  std::string why;
  if (!PeersPresent(why)) GTEST_SKIP() << why;
  const std::string golden = std::string(ZELCI_SOURCE_DIR) + "/tests/golden/";
  const char* const files[] = {"event-config-awkward.xml",      "event-config-default.xml",
                               "job-configuration-default.xml", "job-configuration-extremes.xml",
                               "ownership-default.xml",         "ownership-extremes.xml",
                               "ownership-named.xml",           "product-info-awkward.xml",
                               "product-info-default.xml",      "session-codes-past-int32.xml",
                               "session-default.xml",           "session-extremes.xml",
                               "version-default.xml",           "version-extremes.xml"};
  std::vector<std::string> paths;
  for (const char* file : files) paths.push_back(golden + file);
  std::size_t carried = 0;
  for (const char* parser : kPeerParsers) {
    const std::map<std::string, std::string> reads = PeerReads(parser, paths);
    carried = 0;
    for (const std::string& path : paths) {
      SCOPED_TRACE(std::string(parser) + " " + path);
      const std::string document = ReadFile(path);
      const auto found = reads.find(path);
      ASSERT_NE(found, reads.end());
      if (DocumentXmlCanCarry(document)) {
        ++carried;
        EXPECT_EQ(FirstDifference(found->second, Dump(document)), "");
      } else {
        EXPECT_EQ(found->second.compare(0, 8, "REFUSED "), 0) << found->second.substr(0, 300);
      }
    }
  }
  std::printf("golden documents XML 1.0 can carry: %zu of %zu\n", carried, paths.size());
  EXPECT_GE(carried, 7u);
}

// libxml2 (xmllint, lxml) refuses a start tag of more than about 10,000,000 bytes as written,
// all its attributes together (the limit counts from where its buffer starts, the XML
// declaration included), unless told to take huge input: a session whose texts pass that in
// all is refused by its default options. A little below, and past it with the option, the
// value reads whole.
TEST(Peers, LibxmlNeedsItsHugeOptionForStartTagsPast10Megabytes) {
  std::string why;
  if (!PeersPresent(why)) GTEST_SKIP() << why;
  const std::string directory = Directory("peers-huge", "ours");
  const std::size_t kBelow = 9990000;
  const std::size_t kPast = 10000001;
  std::vector<std::string> paths;
  for (const std::size_t size : {kBelow, kPast}) {
    CXmlDocument doc = CXmlDocument::CreateNew();
    doc.CreateRootNode("S").SetAttribute("v", std::string(size, 'x'));
    paths.push_back(directory + "/" + std::to_string(size) + ".xml");
    WriteFile(paths.back(), doc.Serialize(false));
  }
  std::map<std::string, std::string> reads = PeerReads("lxml", paths);
  EXPECT_NE(reads[paths[0]].find("A 1 v " + std::string(kBelow, 'x') + "\n"), std::string::npos)
      << reads[paths[0]].substr(0, 200);
  EXPECT_EQ(reads[paths[1]].compare(0, 8, "REFUSED "), 0) << reads[paths[1]].substr(0, 200);
  reads = PeerReads("lxml-huge", {paths[1]});
  EXPECT_NE(reads[paths[1]].find("A 1 v " + std::string(kPast, 'x') + "\n"), std::string::npos)
      << reads[paths[1]].substr(0, 200);
}

// What the peers write for the records (UTF-16 without a byte-order mark declared UTF-16LE
// or UTF-16BE, UTF-16 with one, and the encoding names they use: ISO8859-1, US-ASCII,
// windows-1252, cp1252, UTF8) reads back to the same records.
TEST(Peers, DocumentsPeersWriteReadBackToTheSameRecords) {
  std::string why;
  if (!PeersPresent(why)) GTEST_SKIP() << why;
  const std::vector<Kind> kinds = Kinds();
  const std::string ours = Directory("peers-write", "ours");
  const std::vector<Written> written = WriteAll(kinds, ours);
  const std::string peer = Directory("peers-write", "peer");
  std::string output;
  ASSERT_EQ(RunCommand(std::string(kPeerPython) + " " + ShellQuote(PeersScript()) + " write " +
                           ShellQuote(ours) + " " + ShellQuote(peer),
                       output),
            0)
      << output;
  const char* const styles[] = {"lxml-utf16le",     "lxml-utf16be",      "lxml-utf16",
                                "lxml-ISO8859-1",   "lxml-US-ASCII",     "lxml-windows-1252",
                                "lxml-UTF8",        "et-utf16le",        "et-utf16be",
                                "et-ISO8859-1",     "et-cp1252",         "et-UTF8",
                                "xmllint-UTF-16LE", "xmllint-ISO8859-1", "xmllint-windows-1252"};
  std::size_t checked = 0;
  for (const Written& w : written) {
    const std::string stem =
        w.path.substr(w.path.rfind('/') + 1, w.path.size() - w.path.rfind('/') - 5);
    for (const char* style : styles) {
      const std::string path = peer + "/" + stem + "." + style + ".xml";
      SCOPED_TRACE(path);
      ASSERT_NE(output.find(path), std::string::npos) << "not written by the script";
      try {
        EXPECT_EQ(w.kind->read(ReadFile(path)), w.record);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "not read: " << exc::DescribeChain(e);
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, written.size() * (sizeof styles / sizeof styles[0]));
}

}  // namespace
