// The reader's oracle: for every text of the corpora, what reading it gives, compared with the
// table stored in tests/oracle/reader.tsv. Every build runs it (the SIMD and the plain scan
// paths, 32-bit, big-endian, libc++), so a build that reads a text differently from the one
// that wrote the table fails here with the rows that differ.
//
// The texts: the W3C cases as the conformance test finds them, the fuzz corpora and
// regressions, the golden documents, the examples and a few texts of its own (tests/oracle/texts:
// faults at the end of the text, where positions are hardest), each as it is and with the usual
// declarations put in front. A row holds the verdict, the exception's message and position
// and, where the text is read, a digest of what the component writes back from what it read
// (compact and indented), which stands for what it read.
//
// When a change is meant to alter what is read, scripts/refresh-oracle writes the table again
// (this test with ZELCI_ORACLE_WRITE naming the file), and the table's diff shows what changed.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "test_support.h"
#include "xmlconf_cases.h"
#include "xmlpp/xmlpp.h"

namespace {

const std::string kSource = ZELCI_SOURCE_DIR;
const std::string kTable = kSource + "/tests/oracle/reader.tsv";
// Rows of the W3C cases start with this; the others with their path in the source tree.
const std::string kXmlconfPrefix = "xmlconf/";

// The corpora of the source tree, read recursively.
const char* const kCorpora[] = {"fuzz/corpus", "fuzz/regressions", "tests/golden", "examples",
                                "tests/oracle/texts"};

// Declarations put in front of every text: none, the shortest (no line end, so a text without
// one is still read on the path for texts without line ends), the usual one with LF, and a
// byte-order mark with a declaration and CR LF.
const struct {
  const char* name;
  const char* prefix;
} kVariants[] = {
    {"as-is", ""},
    {"decl", "<?xml version=\"1.0\"?>"},
    {"decl-utf8-lf", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"},
    {"bom-decl-crlf", "\xef\xbb\xbf<?xml version='1.0' encoding='utf-8' standalone='yes'?>\r\n"},
};

// FNV-1a, 64 bits, over the bytes: the same on every architecture and byte order.
std::uint64_t Digest(const std::string& bytes, std::uint64_t hash = 14695981039346656037ull) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The row's fields after its key: the input's digest, the verdict, the position, the digest of
// what was read (or "-"), the message (or "-").
std::string Outcome(const std::string& text) {
  std::string verdict;
  std::string position = "-";
  std::string read = "-";
  std::string message = "-";
  try {
    const xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(text);
    doc.GetRootNode();
    verdict = "read";
    read = Hex(Digest(doc.Serialize(true), Digest(doc.Serialize(false))));
  } catch (const xmlpp::CXmlParseException& e) {
    verdict = "refused";
    position = std::to_string(e.offset()) + ":" + std::to_string(e.line()) + ":" +
               std::to_string(e.column());
    message = test_support::ShowBytes(e.what());
  } catch (const std::exception& e) {
    verdict = "failed";
    message = test_support::ShowBytes(e.what());
  }
  return Hex(Digest(text)) + "\t" + verdict + "\t" + position + "\t" + read + "\t" + message;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The files under dir (relative to the source tree), recursively, sorted.
void ListFiles(const std::string& dir, std::vector<std::string>& files) {
  DIR* handle = opendir((kSource + "/" + dir).c_str());
  ASSERT_NE(handle, nullptr) << "cannot list " << dir;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(handle)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(handle);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    if (IsDirectory(kSource + "/" + path)) {
      ListFiles(path, files);
    } else {
      files.push_back(path);
    }
  }
}

using Table = std::map<std::string, std::string>;  // key -> the rest of the row

void AddText(Table& table, const std::string& name, const std::string& text) {
  for (const auto& variant : kVariants) {
    table[name + "\t" + variant.name] = Outcome(variant.prefix + text);
  }
}

// What this build reads. xmlconf is false when the W3C suite is not there.
Table Build(bool& xmlconf) {
  Table table;
  const std::string root = xmlconf_cases::Directory();
  std::string probe;
  xmlconf = xmlconf_cases::ReadFile(root + "/xmlconf.xml", probe);
  if (xmlconf) {
    for (const xmlconf_cases::Case& c : xmlconf_cases::LoadCases(root, true)) {
      AddText(table, kXmlconfPrefix + c.path.substr(root.size() + 1), c.text);
    }
  }
  for (const char* corpus : kCorpora) {
    std::vector<std::string> files;
    ListFiles(corpus, files);
    for (const std::string& file : files) {
      std::string text;
      EXPECT_TRUE(xmlconf_cases::ReadFile(kSource + "/" + file, text)) << file;
      AddText(table, file, text);
    }
  }
  return table;
}

const char kHeader[] =
    "# What the XML reader gives for every text of the corpora; tests/reader_oracle_test.cpp\n"
    "# compares every build against it, scripts/refresh-oracle writes it again.\n"
    "# text\tdeclarations in front\tinput digest\tverdict\toffset:line:column\t"
    "digest of what is written back\tmessage\n";

Table Load(const std::string& path) {
  Table table;
  std::ifstream in(path.c_str(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::string::size_type first = line.find('\t');
    const std::string::size_type second =
        first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos) {
      ADD_FAILURE() << "malformed row in " << path << ": " << line;
      continue;
    }
    table[line.substr(0, second)] = line.substr(second + 1);
  }
  return table;
}

TEST(ReaderOracle, EveryTextReadsAsTheTableSays) {
  bool xmlconf = false;
  const Table actual = Build(xmlconf);
  if (const char* out = std::getenv("ZELCI_ORACLE_WRITE")) {
    ASSERT_TRUE(xmlconf) << "the W3C suite is missing: the table would lose its rows";
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << kHeader;
    for (const auto& row : actual) file << row.first << "\t" << row.second << "\n";
    ASSERT_TRUE(file.good()) << "cannot write " << out;
    std::printf("wrote %zu rows to %s\n", actual.size(), out);
    return;
  }
  Table expected = Load(kTable);
  ASSERT_FALSE(expected.empty()) << "no oracle at " << kTable;
  if (!xmlconf) {
    std::printf("no W3C suite at %s: its rows are not compared\n",
                xmlconf_cases::Directory().c_str());
    for (auto it = expected.begin(); it != expected.end();) {
      it = it->first.compare(0, kXmlconfPrefix.size(), kXmlconfPrefix) == 0 ? expected.erase(it)
                                                                            : std::next(it);
    }
  }
  std::vector<std::string> differences;
  for (const auto& row : expected) {
    const auto found = actual.find(row.first);
    if (found == actual.end()) {
      differences.push_back("missing text " + row.first);
    } else if (found->second != row.second) {
      differences.push_back(row.first + "\n    table: " + row.second +
                            "\n    build: " + found->second);
    }
  }
  for (const auto& row : actual) {
    if (expected.find(row.first) == expected.end()) {
      differences.push_back("text not in the table " + row.first + "\n    build: " + row.second);
    }
  }
  const std::size_t shown = std::min<std::size_t>(differences.size(), 40);
  for (std::size_t i = 0; i < shown; ++i) std::printf("%s\n", differences[i].c_str());
  EXPECT_TRUE(differences.empty())
      << differences.size() << " of " << expected.size() << " rows differ from the table (first "
      << shown << " above); if the change is meant, run scripts/refresh-oracle";
  std::printf("compared %zu rows\n", expected.size());
}

}  // namespace
