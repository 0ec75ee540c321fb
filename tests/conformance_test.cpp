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
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "xmlpp/xmlpp.h"

namespace {

const char kDoctypeReason[] = "document type declarations are not supported";

// One catalog of the suite and the sub-suite it is counted under. Left out: the XML 1.1
// catalogs, the namespace catalogs and the James Clark collection, which the data lacks.
struct Catalog {
  const char* suite;
  const char* path;
};
const Catalog kCatalogs[] = {
    {"sun", "sun/sun-valid.xml"},
    {"sun", "sun/sun-invalid.xml"},
    {"sun", "sun/sun-not-wf.xml"},
    {"sun", "sun/sun-error.xml"},
    {"oasis", "oasis/oasis.xml"},
    {"ibm", "ibm/ibm_oasis_valid.xml"},
    {"ibm", "ibm/ibm_oasis_invalid.xml"},
    {"ibm", "ibm/ibm_oasis_not-wf.xml"},
    {"eduni-errata2e", "eduni/errata-2e/errata2e.xml"},
    {"eduni-errata3e", "eduni/errata-3e/errata3e.xml"},
    {"eduni-errata4e", "eduni/errata-4e/errata4e.xml"},
    {"eduni-misc", "eduni/misc/ht-bh.xml"},
    {"japanese", "japanese/japanese.xml"},
};

struct Case {
  std::string suite;
  std::string id;
  std::string path;
  std::string type;  // valid, invalid, not-wf, error
  std::string description;
  std::string text;
  bool doctype;
  bool accepted;
  std::string message;  // why it was refused
  std::string reason;   // the parse exception's reason
};

std::string Directory() {
  if (const char* env = std::getenv("ZELCI_XMLCONF")) return env;
  return std::string(ZELCI_SOURCE_DIR) + "/../shared/xmlconf";
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::string DirName(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool Contains(const std::string& list, const std::string& word) {
  std::istringstream in(list);
  std::string item;
  while (in >> item) {
    if (item == word) return true;
  }
  return false;
}

// Whether the case applies to XML 1.0 (fifth edition).
bool IsXml10(const pugi::xml_node& test) {
  const std::string version = test.attribute("VERSION").as_string("1.0");
  const std::string recommendation = test.attribute("RECOMMENDATION").as_string("XML1.0");
  const pugi::xml_attribute edition = test.attribute("EDITION");
  return Contains(version, "1.0") && recommendation.compare(0, 6, "XML1.0") == 0 &&
         (!edition || Contains(edition.value(), "5"));
}

// Whether the case reads no external entity.
bool IsStandalone(const pugi::xml_node& test) {
  return std::string(test.attribute("ENTITIES").as_string("none")) == "none";
}

// Whether the document's prolog (after a UTF-8 byte-order mark, declarations, processing
// instructions, comments and white space) holds a document type declaration. Found on the
// bytes, independently of the component.
bool HasDoctype(const std::string& text) {
  std::string::size_type p = text.compare(0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;
  for (;;) {
    while (p < text.size() &&
           (text[p] == ' ' || text[p] == '\t' || text[p] == '\r' || text[p] == '\n')) {
      ++p;
    }
    if (text.compare(p, 9, "<!DOCTYPE") == 0) return true;
    std::string::size_type end = std::string::npos;
    if (text.compare(p, 4, "<!--") == 0) {
      end = text.find("-->", p + 4);
      if (end != std::string::npos) end += 3;
    } else if (text.compare(p, 2, "<?") == 0) {
      end = text.find("?>", p + 2);
      if (end != std::string::npos) end += 2;
    }
    if (end == std::string::npos) return false;
    p = end;
  }
}

// The cases of every catalog that apply to XML 1.0: the standalone documents (standalone
// true) or the canonical forms that valid cases name as their output (false).
std::vector<Case> LoadCases(const std::string& root, bool standalone) {
  std::vector<Case> cases;
  for (const Catalog& catalog : kCatalogs) {
    const std::string path = root + "/" + catalog.path;
    std::string text;
    if (!ReadFile(path, text)) {
      ADD_FAILURE() << "cannot read the catalog " << path;
      continue;
    }
    // The catalogs are fragments (several TEST elements at the top) meant to be included
    // through entities, so they are read with pugixml directly.
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
      ADD_FAILURE() << "cannot parse the catalog " << path << ": " << parsed.description();
      continue;
    }
    const pugi::xpath_node_set tests = doc.select_nodes("//TEST");
    for (const pugi::xpath_node& node : tests) {
      const pugi::xml_node test = node.node();
      if (!IsXml10(test)) continue;
      if (standalone ? !IsStandalone(test) : !test.attribute("OUTPUT")) continue;
      Case c;
      c.suite = catalog.suite;
      c.id = test.attribute("ID").value();
      c.path = DirName(path) + test.attribute(standalone ? "URI" : "OUTPUT").value();
      c.type = standalone ? test.attribute("TYPE").value() : "output";
      c.description = test.text().get();
      c.description.erase(std::unique(c.description.begin(), c.description.end(),
                                      [](char a, char b) { return a == ' ' && b == ' '; }),
                          c.description.end());
      if (!ReadFile(c.path, c.text)) {
        ADD_FAILURE() << "cannot read the case " << c.path;
        continue;
      }
      c.doctype = HasDoctype(c.text);
      c.accepted = false;
      cases.push_back(c);
    }
  }
  return cases;
}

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

  int notWf = 0;
  int notWfRejected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id + " " + c.path);
    const bool wellFormed = c.type == "valid" || c.type == "invalid";
    if (c.doctype) {
      EXPECT_FALSE(c.accepted);
      EXPECT_EQ(c.reason, kDoctypeReason) << c.message;
    } else if (wellFormed) {
      EXPECT_TRUE(c.accepted) << c.message << "\n  " << Flatten(c.description);
    } else if (c.type == "not-wf") {
      ++notWf;
      if (!c.accepted) {
        ++notWfRejected;
      } else {
        std::printf("accepted not-wf %s (%s): %s\n", c.id.c_str(), c.path.c_str(),
                    Flatten(c.description).c_str());
      }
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

}  // namespace
