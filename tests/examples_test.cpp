// The documents in examples/: every bad-*.xml fails, through its record's own reader, for the
// reason its name and comment give. Each row holds the whole chain of messages, outermost first,
// so both the guard's message and the innermost cause are checked exactly.
#include <dirent.h>
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"
#include "zelclientinteractionlib/SEventConfig.h"
#include "zelclientinteractionlib/SJobConfiguration.h"
#include "zelclientinteractionlib/SSessionSerialization.h"
#include "zelclientinteractionlib/VersionSerialization.h"
#include "zelclientinteractionlib/ZelOwnershipInfo.h"
#include "zelclientinteractionlib/ZelProductInfo.h"

namespace {

using zelclientinteractionlib::SEventConfig;
using zelclientinteractionlib::SJobConfiguration;
using zelclientinteractionlib::SSessionSerialization;
using zelclientinteractionlib::SVersionSerialization;
using zelclientinteractionlib::SZelOwnershipInfo;
using zelclientinteractionlib::SZelProductInfo;

// The closing slash is needed because file names are appended to it directly.
const std::string kExamples = std::string(ZELCI_SOURCE_DIR) + "/examples/";

// Stands in a message for the whole text of the document, which the guards quote.
const std::string kDocument = "{document}";

using Reader = std::function<void(const std::string&)>;

// These readers drop the record they get: a row is judged only by the exceptions thrown.
const Reader kEventConfig = [](const std::string& xml) { SEventConfig::FromXmlString(xml); };
const Reader kJobConfiguration = [](const std::string& xml) {
  SJobConfiguration::FromXmlString(xml);
};
const Reader kSession = [](const std::string& xml) { SSessionSerialization::FromXmlString(xml); };
const Reader kProductInfo = [](const std::string& xml) { SZelProductInfo::FromXmlString(xml); };
// One reader serves both version rows, although their failing elements have different names,
// AgentVersion and Version.
const Reader kVersion = [](const std::string& xml) {
  SVersionSerialization::FromXmlString(xml, "");
};
const Reader kOwnership = [](const std::string& xml) { SZelOwnershipInfo::FromXmlString(xml); };

// The messages of what read threw, outermost first; empty when it read.
std::vector<std::string> Chain(const Reader& read, const std::string& xml) {
  try {
    read(xml);
  } catch (const std::exception& e) {
    // The chain is turned into strings while the exception is still alive, so nothing refers to it
    // after the handler ends.
    return test_support::MessageChain(e);
  }
  // Each row expects at least one message, so a document that reads without error gives an empty
  // chain and fails the comparison.
  return {};
}

struct BadExample {
  const char* file;
  // Points at one of the namespace-level readers above, which live as long as the program, so the
  // table neither owns nor copies them.
  const Reader* reader;
  std::vector<std::string> chain;  // kDocument in a message stands for the document's text
};

// Line and column are part of the expected text, so moving the failing element in an example means
// changing its row too. For instance, the declaration <?xml version="1.0"?> takes 21 characters,
// so a root right behind it starts at column 22, and a V1 right behind <EventConfig>, 13
// characters more, at column 35.
const std::vector<BadExample>& BadExamples() {
  // Built on the first call and then shared by both tests, which get a reference to the same rows.
  static const std::vector<BadExample> examples = {
      {"bad-event-config-flag.xml",
       &kEventConfig,
       {"Failed to parse SEventConfig from string: " + kDocument,
        "attribute 'isSupported' of element 'V1' at line 1, column 35: 'yes' is not a boolean"}},
      {"bad-job-configuration-no-Filters.xml",
       &kJobConfiguration,
       {"Failed to parse SBackupJob from xml string", "Failed to parse SJobConfiguration::FromXml",
        "element 'JobConfiguration' at line 3, column 1 has no child element 'Filters'"}},
      {"bad-job-configuration-recType.xml",
       &kJobConfiguration,
       {"Failed to parse SBackupJob from xml string", "Failed to parse SJobConfiguration::FromXml",
        test_support::AttributeLevel("recType", "Filter", "at line 5, column 5"),
        "'include' is not a decimal integer"}},
      {"bad-job-configuration-root.xml",
       &kJobConfiguration,
       {"Failed to parse SBackupJob from xml string",
        "root element is 'BackupJob', expected 'JobConfiguration'"}},
      {"bad-ownership-id.xml",
       &kOwnership,
       {"SZelOwnershipInfo: Failed to deserialize from XML string [" + kDocument + "]",
        "attribute 'Id' of element 'OwnershipInfo' at line 3, column 1: 'backup-01' is not a "
        "GUID"}},
      {"bad-ownership-type.xml",
       &kOwnership,
       {"SZelOwnershipInfo: Failed to deserialize from XML string [" + kDocument + "]",
        test_support::AttributeLevel("Type", "OwnershipInfo", "at line 3, column 1"),
        "unknown ownership type 'Landlord'"}},
      // The product information reader has no guard: the component's exception comes alone.
      {"bad-product-info-guid.xml",
       &kProductInfo,
       {"attribute 'InstanceGuid' of element 'ZelProductInfo' at line 3, column 1: "
        "'6f1c2a9e-4b7d-4e21-9a35-0c8d7e5f1b4' is not a GUID"}},
      {"bad-session-guid.xml",
       &kSession,
       {"Failed to parse SJobSession from xml string",
        "Failed to parse SSessionSerialization::FromXml",
        "attribute 'id' of element 'SessionInfo' at line 1, column 22: '5b7e2d94-3a1c-4f08-b6e5' "
        "is not a GUID"}},
      {"bad-session-not-xml.xml",
       &kSession,
       {"Failed to parse SJobSession from xml string",
        "XML parse error: text outside the root element at line 1, column 1"}},
      {"bad-session-root.xml",
       &kSession,
       {"Failed to parse SJobSession from xml string",
        "root element is 'JobSession', expected 'SessionInfo'"}},
      {"bad-session-type.xml",
       &kSession,
       {"Failed to parse SJobSession from xml string",
        "Failed to parse SSessionSerialization::FromXml",
        test_support::AttributeLevel("type", "SessionInfo", "at line 1, column 22", false),
        "'Backup' is not a decimal integer"}},
      {"bad-version-part-too-large.xml",
       &kVersion,
       {"SVersionSerialization: Failed to deserial SVersion from str: " + kDocument,
        test_support::AttributeLevel("VersionStr", "AgentVersion", "at line 3, column 1", false),
        "invalid version '4.2.70000.1': part 3 is greater than 65535"}},
      {"bad-version-three-parts.xml",
       &kVersion,
       {"SVersionSerialization: Failed to deserial SVersion from str: " + kDocument,
        test_support::AttributeLevel("VersionStr", "Version", "at line 3, column 1", false),
        "invalid version '4.2.17': expected four parts separated by '.'"}},
  };
  return examples;
}

// Puts the document's text where a message holds the placeholder. With the document <Version/>,
// "from str: {document}" becomes "from str: <Version/>"; a message without the placeholder comes
// back unchanged. The message is taken by value, so the table's own row keeps its placeholder for
// later use.
std::string WithDocument(std::string message, const std::string& document) {
  const std::size_t at = message.find(kDocument);
  // Only the first placeholder is replaced, which is enough while no row's message holds more than
  // one.
  if (at != std::string::npos) message.replace(at, kDocument.size(), document);
  return message;
}

TEST(Examples, BadExamplesFailForTheirReason) {
  for (const BadExample& example : BadExamples()) {
    SCOPED_TRACE(example.file);
    // The same string serves as the reader's input and as the text expected in the messages, so
    // the quoted document must match to the last byte, line ends included.
    const std::string document = test_support::ReadFile(kExamples + example.file);
    std::vector<std::string> expected;
    for (const std::string& message : example.chain) {
      expected.push_back(WithDocument(message, document));
    }
    // Comparing whole vectors checks the number and order of the messages too: an extra guard
    // level, or a lost one, fails the row even if the other texts match.
    EXPECT_EQ(expected, Chain(*example.reader, document));
  }
}

// The table above covers every bad-*.xml in examples/, so a new one cannot go unchecked.
TEST(Examples, EveryBadExampleHasARow) {
  // Sets make the comparison independent of the order in which readdir gives the names, which is
  // unspecified.
  std::set<std::string> files;
  DIR* dir = opendir(kExamples.c_str());
  // The assertion ends the test here on failure, so readdir is not called with a null pointer.
  ASSERT_NE(nullptr, dir);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // Only the prefix decides, not the extension. The entries "." and ".." and the good examples
    // do not match and are skipped.
    if (name.compare(0, 4, "bad-") == 0) files.insert(name);
  }
  closedir(dir);
  std::set<std::string> rows;
  for (const BadExample& example : BadExamples()) rows.insert(example.file);
  // Equality works both ways: a file without a row fails, and so does a row whose file is gone.
  // The failure message prints both sets.
  EXPECT_EQ(files, rows);
}

}  // namespace
