/*
 * Tests the XML form of a compat::SVersion: a root element of the caller's name that carries
 * VersionStr, with one Version child holding the four parts. Writing is checked on the text
 * through StartTags, so attribute order counts; reading is checked by value, with the root's name
 * given or left empty. Failed reads go through ExpectReadFailure, which compares the guard's
 * message and then the causes nested below it. Failed writes are expected to arrive as the XML
 * component's own exception, with nothing nested.
 */
#include <gtest/gtest.h>

#include <exception>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "compat/version.h"
#include "exc/exc.h"
#include "test_support.h"
#include "xmlpp/xmlpp.h"
#include "zelclientinteractionlib/VersionSerialization.h"

using compat::SVersion;
using zelclientinteractionlib::SVersionSerialization;

using test_support::StartTags;
using test_support::Tag;

namespace {

// The input follows this text directly, so the trailing space is part of the exact comparison.
const char kGuardMessage[] = "SVersionSerialization: Failed to deserial SVersion from str: ";

// A failed read: the exact outer message with the whole input, and a nested cause whose
// message holds causePart.
// The read fails under the guard, and the causes below it are exactly causes, or, given one
// text alone, one of them mentions it.
void ExpectReadFailure(const std::string& xml, const std::string& rootName,
                       const std::vector<std::string>& causes) {
  try {
    SVersionSerialization::FromXmlString(xml, rootName);
    // FAIL returns from the function, which therefore has to be void. An exception of another type
    // passes the catch below and fails the calling test.
    FAIL() << "read did not fail";
  } catch (const exc::CTraceExc& e) {
    EXPECT_EQ(std::string(kGuardMessage) + xml, e.what());
    std::vector<std::string> found = test_support::MessageChain(e);
    // MessageChain puts the message of e itself first, so there is always an element to erase. It
    // was compared just above; without the erase it would count as a cause, and since it holds the
    // whole input, a single text could match there by accident.
    found.erase(found.begin());
    test_support::ExpectCauses(found, causes);
  }
}

}  // namespace

TEST(VersionSerialization, WritesVersionStrThenOneChildWithTheParts) {
  // Distinct parts, so that Revision and Build cannot be swapped unnoticed.
  const struct {
    SVersion version;
    const char* root;
    const char* versionStr;
    // In the order Major, Minor, Revision, Build. 65535 is the largest part a version takes, and
    // 258 does not fit in one byte: cut to eight bits it would read 2.
    const char* parts[4];
  } cases[] = {
      {SVersion(1, 2, 3, 4), "Agent", "1.2.3.4", {"1", "2", "3", "4"}},
      {SVersion(65535, 0, 258, 7), "Version", "65535.0.258.7", {"65535", "0", "258", "7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    const std::string xml = SVersionSerialization::ToXmlString(c.version, c.root);
    // StartTags skips the XML declaration and flattens the nesting, so this proves the two tags,
    // their order and their attributes, but not which element holds the other.
    const std::vector<Tag> expected = {{c.root, {{"VersionStr", c.versionStr}}},
                                       {"Version",
                                        {{"Major", c.parts[0]},
                                         {"Minor", c.parts[1]},
                                         {"Revision", c.parts[2]},
                                         {"Build", c.parts[3]}}}};
    EXPECT_EQ(expected, StartTags(xml)) << xml;
    // The child sits inside the root.
    const std::string close = std::string("</") + c.root + ">";
    // The root's closing tag must be the last thing in the text: "</Agent>" has 8 characters, so
    // in a text of 100 it must start at 92. A missing tag gives npos and fails as well.
    EXPECT_EQ(xml.size() - close.size(), xml.rfind(close)) << xml;
  }
}

TEST(VersionSerialization, ReadsBackUnderTheSameOrAnEmptyName) {
  const SVersion versions[] = {SVersion(), SVersion(1, 2, 3, 4),
                               SVersion(65535, 65535, 65535, 65535), SVersion(10, 0, 0, 1)};
  // One root shares the child's name, and one has the punctuation a name may hold after its first
  // character.
  const char* const roots[] = {"AgentVersion", "Version", "a-b.c_d", "x"};
  for (const SVersion& v : versions) {
    for (const char* root : roots) {
      SCOPED_TRACE(v.ToStr() + " under " + root);
      const std::string xml = SVersionSerialization::ToXmlString(v, root);
      EXPECT_EQ(v, SVersionSerialization::FromXmlString(xml, root));
      EXPECT_EQ(v, SVersionSerialization::FromXmlString(xml, ""));
    }
  }
}

TEST(VersionSerialization, VersionStrAloneDecides) {
  const struct {
    const char* xml;
    SVersion expected;
  } cases[] = {
      // The parts disagree with VersionStr: VersionStr wins.
      {"<Agent VersionStr='5.6.7.8'><Version Major='1' Minor='2' Revision='3' Build='4'/></Agent>",
       SVersion(5, 6, 7, 8)},
      // Parts that would not even read are never looked at.
      {"<Agent VersionStr='5.6.7.8'><Version Major='x' Build='-1'/></Agent>", SVersion(5, 6, 7, 8)},
      // No child at all.
      {"<Agent VersionStr='5.6.7.8'/>", SVersion(5, 6, 7, 8)},
      {"<?xml version='1.0'?><Agent Other='1' VersionStr='0.0.0.9'>text<Extra/></Agent>",
       SVersion(0, 0, 0, 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(c.expected, SVersionSerialization::FromXmlString(c.xml, "Agent"));
    EXPECT_EQ(c.expected, SVersionSerialization::FromXmlString(c.xml, ""));
  }
}

TEST(VersionSerialization, PartsReadLeadingZeros) {
  // Leading zeros do not make a part octal: 0017 is 17, not 15. There is no child here, so the
  // numbers can only come from VersionStr.
  EXPECT_EQ(SVersion(4, 2, 17, 1187),
            SVersionSerialization::FromXmlString("<A VersionStr='04.002.0017.01187'/>", "A"));
}

TEST(VersionSerialization, ReadFailuresCarryTheWholeInput) {
  // A valid document, so in the first two rows only the root's name can cause the failure; "agent"
  // shows that case matters.
  const std::string good = SVersionSerialization::ToXmlString(SVersion(1, 2, 3, 4), "Agent");
  const struct {
    std::string xml;
    const char* root;
    // One text is searched for in all the causes joined; two or more must equal the whole chain,
    // outermost first.
    std::vector<std::string> causes;
  } cases[] = {
      {good, "Other", {"root element"}},
      {good, "agent", {"root element"}},
      {"not xml at all", "", {"XML parse error"}},
      {"", "Agent", {"XML parse error"}},
      {"<Agent VersionStr='1.2.3'/>", "", {"1.2.3"}},
      // The attribute's level above the version's own exception.
      {"<Agent VersionStr='1.2.3.65536'/>",
       "Agent",
       {test_support::AttributeLevel("VersionStr", "Agent", "at line 1, column 1"),
        "invalid version '1.2.3.65536': part 4 is greater than 65535"}},
      {"<?xml version='1.0'?>\n<Agent VersionStr='1.2.3.4&#10;'/>",
       "",
       {test_support::AttributeLevel("VersionStr", "Agent", "at line 2, column 1", false),
        "invalid version '1.2.3.4\\n': part 4 is not a decimal number"}},
      {"<Agent VersionStr=''/>", "", {""}},
      {"<Agent><Version Major='1' Minor='2' Revision='3' Build='4'/></Agent>", "", {"VersionStr"}},
      {"<Agent VersionStr='%1.%2'/>", "", {"%1.%2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml + " as " + c.root);
    ExpectReadFailure(c.xml, c.root, c.causes);
  }
}

TEST(VersionSerialization, LongInputIsPassedWhole) {
  // The version is valid and the name is wrong, so the read fails on the root alone. The message
  // is compared in full, so a cut anywhere in the 100000 characters would show.
  const std::string xml = "<Agent VersionStr='1.2.3.4' Pad='" + std::string(100000, 'p') + "'/>";
  ExpectReadFailure(xml, "Other", {"root element"});
}

TEST(VersionSerialization, WriteFailureIsTheComponentsOwn) {
  for (const char* root : {"", "not a name", "1st"}) {
    SCOPED_TRACE(root);
    try {
      SVersionSerialization::ToXmlString(SVersion(1, 2, 3, 4), root);
      FAIL() << "write did not fail";
    } catch (const xmlpp::CXmlException& e) {
      // An exception thrown with std::throw_with_nested also derives from std::nested_exception,
      // so a null cast shows that no other exception was wrapped in this one.
      EXPECT_EQ(nullptr, dynamic_cast<const std::nested_exception*>(&e)) << e.what();
    }
  }
}
