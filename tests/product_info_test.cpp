/*
 * Writes product records to XML text, checks the attributes in that text, then reads it back and
 * compares the records field by field. Further cases read hand-written documents whose form
 * differs from the written one. The failure cases check that an error leaves the record's reader
 * or writer as it was thrown: the expected exception type with no nested cause. The tests share
 * two GUID texts and two helpers but no mutable state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "commonlib/testing.h"
#include "guid/guid.h"
#include "test_support.h"
#include "xmlpp/xmlpp.h"
#include "zelclientinteractionlib/ZelProductInfo.h"

using zelclientinteractionlib::SZelProductInfo;

using test_support::AttributesInText;

namespace {

// The checks are non-fatal, so one run reports every differing field. A field added to the record
// has to be added here too, or the round trips would not notice its loss.
void ExpectEqualRecords(const SZelProductInfo& expected, const SZelProductInfo& actual) {
  EXPECT_EQ(expected.InstanceGuid, actual.InstanceGuid);
  EXPECT_EQ(expected.ProductId, actual.ProductId);
  EXPECT_EQ(expected.ProductName, actual.ProductName);
  EXPECT_EQ(expected.ProductVersion, actual.ProductVersion);
}

// The exception that reached the caller is the component's own: of the expected type and
// carrying no nested cause, so no guard wrapped it on the way.
template <typename Expected>
void ExpectComponentsOwnFailure(const std::string& xml) {
  try {
    SZelProductInfo::FromXmlString(xml);
    // FAIL() returns from the enclosing function without a value, so this helper has to return
    // void. An exception of a type other than Expected is not caught here and leaves the helper.
    FAIL() << "read did not fail";
  } catch (const Expected& e) {
    // std::throw_with_nested throws an object that also derives from std::nested_exception, so a
    // successful cross-cast would reveal a wrapper.
    EXPECT_EQ(nullptr, dynamic_cast<const std::nested_exception*>(&e)) << e.what();
    // Catches context added to the message: the record's type name must not appear in the text.
    EXPECT_EQ(std::string::npos, std::string(e.what()).find("SZelProductInfo")) << e.what();
  }
}

// Both constants are lower case without braces because the round-trip test compares them literally
// with the written attributes.
const char kInstance[] = "6f1c2a9e-4b7d-4e21-9a35-0c8d7e5f1b42";
const char kProduct[] = "d2a4f8c1-3e6b-4f09-8c7a-51b9e0d3a6f7";

}  // namespace

TEST(ProductInfo, DefaultWritesInOrderAndReadsBack) {
  SZelProductInfo info;
  EXPECT_TRUE(commonlib_testing::GuidIsNil(info.InstanceGuid));
  EXPECT_TRUE(commonlib_testing::GuidIsNil(info.ProductId));
  const std::string xml = info.ToXmlString();
  const std::string nil = commonlib_testing::GuidToStr(guid::guid_t());  // the GUID setter's form
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"InstanceGuid", nil}, {"ProductId", nil}, {"Name", ""}, {"Version", ""}};
  // Comparing the whole vector checks names, values, count and order at once.
  EXPECT_EQ(expected, AttributesInText(xml, "ZelProductInfo")) << xml;
  EXPECT_EQ(std::string::npos, xml.find("</ZelProductInfo>")) << "no children expected: " << xml;
  ExpectEqualRecords(SZelProductInfo(), SZelProductInfo::FromXmlString(xml));
}

// The cases include markup, line ends, outer blanks, bytes that are not UTF-8 and the control
// characters 0x01 and 0x1F, and all of them must come back unchanged.
TEST(ProductInfo, FullRecordsRoundTripByteForByte) {
  const struct {
    const char* name;
    const char* version;
  } cases[] = {
      {"Backup Agent for Solaris", "4.2.17 (build 1187)"},
      {"<&>\"' quoted", "not a version at all"},
      {"tab\there\nnew line\r\nCRLF", "1.2.3.4.5.6"},
      {"\xc3\xa9quipe \xe6\x97\xa5\xe6\x9c\xac", "\xff\xfe not UTF-8 \x80"},
      {"  spaces kept  ", "&amp; stays &amp;"},
      {"\x01\x1f control", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SZelProductInfo info;
    info.InstanceGuid = commonlib_testing::GuidFromStr(kInstance);
    info.ProductId = commonlib_testing::GuidFromStr(kProduct);
    info.ProductName = c.name;
    info.ProductVersion = c.version;
    const std::string xml = info.ToXmlString();
    const auto attributes = AttributesInText(xml, "ZelProductInfo");
    // Fatal on purpose: the next two lines index the vector, which a shorter result would make
    // invalid.
    ASSERT_EQ(4u, attributes.size()) << xml;
    EXPECT_EQ(kInstance, attributes[0].second);
    EXPECT_EQ(kProduct, attributes[1].second);
    ExpectEqualRecords(info, SZelProductInfo::FromXmlString(xml));
  }
}

// The attributes stand in another order than the writer's, and the child carries a Name of its
// own: "n" must win over the child's "no".
TEST(ProductInfo, ReadsOtherGuidFormsAndIgnoresExtras) {
  const SZelProductInfo info = SZelProductInfo::FromXmlString(
      "<?xml version='1.0'?><ZelProductInfo Extra='1' Version='v' Name='n' "
      "ProductId='{D2A4F8C1-3E6B-4F09-8C7A-51B9E0D3A6F7}' "
      "InstanceGuid='6F1C2A9E-4B7D-4E21-9A35-0C8D7E5F1B42'><Child Name='no'/>text"
      "</ZelProductInfo>");
  EXPECT_EQ(commonlib_testing::GuidFromStr(kInstance), info.InstanceGuid);
  EXPECT_EQ(commonlib_testing::GuidFromStr(kProduct), info.ProductId);
  EXPECT_EQ("n", info.ProductName);
  EXPECT_EQ("v", info.ProductVersion);
}

TEST(ProductInfo, ParseFailuresPassUnchanged) {
  const char* const cases[] = {"not xml at all", "", "<ZelProductInfo>", "<a/><b/>"};
  for (const char* xml : cases) {
    SCOPED_TRACE(xml);
    ExpectComponentsOwnFailure<xmlpp::CXmlParseException>(xml);
  }
}

TEST(ProductInfo, ComponentFailuresPassUnchanged) {
  // This attribute set is complete, so in the first case the root's name is the only fault. The
  // second has a GUID text that does not parse and the third lacks Version.
  const std::string good = std::string("InstanceGuid='") + kInstance + "' ProductId='" + kProduct +
                           "' Name='n' Version='v'";
  const std::string cases[] = {
      "<ProductInfo " + good + "/>",
      "<ZelProductInfo InstanceGuid='nil' ProductId='" + std::string(kProduct) +
          "' Name='n' Version='v'/>",
      "<ZelProductInfo InstanceGuid='" + std::string(kInstance) + "' ProductId='" +
          std::string(kProduct) + "' Name='n'/>",
  };
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml);
    ExpectComponentsOwnFailure<xmlpp::CXmlException>(xml);
  }
}

TEST(ProductInfo, WriteFailurePassesUnchanged) {
  SZelProductInfo info;
  // The length 3 makes the string '4', NUL, '2'; without it the constructor would stop at the NUL
  // and store "4". The literal is split because "\02" would be read as one octal escape.
  info.ProductVersion = std::string(
      "4\0"
      "2",
      3);  // NUL cannot be carried by XML
  try {
    info.ToXmlString();
    FAIL() << "write did not fail";
  } catch (const xmlpp::CXmlException& e) {
    EXPECT_EQ(nullptr, dynamic_cast<const std::nested_exception*>(&e)) << e.what();
  }
}
