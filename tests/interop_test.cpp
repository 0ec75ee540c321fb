// Documents exchanged with other XML implementations: what the writers produce is well-formed
// for libxml2's xmllint, and documents that Python's standard XML library writes for the same
// records (other attribute orders, quotes, character references, encodings, byte-order
// marks, CRLF line ends, white space and comments between elements) read back to the same
// fields.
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
#include <string>
#include <vector>

#include "datetime/datetime.h"
#include "exc/exc.h"
#include "guid/guid.h"
#include "model_equality.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "zelclientinteractionlib/SEventConfig.h"
#include "zelclientinteractionlib/SJobConfiguration.h"
#include "zelclientinteractionlib/SSessionSerialization.h"
#include "zelclientinteractionlib/VersionSerialization.h"
#include "zelclientinteractionlib/ZelOwnershipInfo.h"
#include "zelclientinteractionlib/ZelProductInfo.h"
#include "test_support.h"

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

}  // namespace
