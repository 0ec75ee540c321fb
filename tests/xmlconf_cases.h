// The W3C XML Conformance Test Suite's cases as the tests find them: the XML 1.0 cases of
// the catalogs present in the shared test data (ZELCI_XMLCONF, else ../shared/xmlconf beside
// the tree), read in place. The conformance test and the reader's oracle read the same list.
#ifndef ZELCLIENTINTERACTIONLIB_TESTS_XMLCONF_CASES_H_
#define ZELCLIENTINTERACTIONLIB_TESTS_XMLCONF_CASES_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace xmlconf_cases {

// One catalog of the suite and the sub-suite it is counted under. Left out: the XML 1.1
// catalogs, the namespace catalogs and the James Clark collection, which the data lacks.
struct Catalog {
  const char* suite;
  const char* path;
};
constexpr Catalog kCatalogs[] = {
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

inline std::string Directory() {
  if (const char* env = std::getenv("ZELCI_XMLCONF")) return env;
  return std::string(ZELCI_SOURCE_DIR) + "/../shared/xmlconf";
}

inline bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

inline std::string DirName(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

inline bool Contains(const std::string& list, const std::string& word) {
  std::istringstream in(list);
  std::string item;
  while (in >> item) {
    if (item == word) return true;
  }
  return false;
}

// Whether the case applies to XML 1.0 (fifth edition).
inline bool IsXml10(const pugi::xml_node& test) {
  const std::string version = test.attribute("VERSION").as_string("1.0");
  const std::string recommendation = test.attribute("RECOMMENDATION").as_string("XML1.0");
  const pugi::xml_attribute edition = test.attribute("EDITION");
  return Contains(version, "1.0") && recommendation.compare(0, 6, "XML1.0") == 0 &&
         (!edition || Contains(edition.value(), "5"));
}

// Whether the case reads no external entity.
inline bool IsStandalone(const pugi::xml_node& test) {
  return std::string(test.attribute("ENTITIES").as_string("none")) == "none";
}

// Whether the document's prolog (after a UTF-8 byte-order mark, declarations, processing
// instructions, comments and white space) holds a document type declaration. Found on the
// bytes, independently of the component.
inline bool HasDoctype(const std::string& text) {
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
inline std::vector<Case> LoadCases(const std::string& root, bool standalone) {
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

}  // namespace xmlconf_cases

#endif  // ZELCLIENTINTERACTIONLIB_TESTS_XMLCONF_CASES_H_
