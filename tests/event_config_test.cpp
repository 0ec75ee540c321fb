/*
 * Checks how an event configuration is built from a path, written as XML and read back. The tests
 * compare exact text for the written form and compare fields for what is read. Failed reads go
 * through one shared helper, which expects an outer message quoting the input and a nested
 * exception naming the cause. Failed writes are held to the opposite rule: the XML component's
 * exception must arrive without a message added around it.
 */
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "exc/exc.h"
#include "xmlpp/xmlpp.h"
#include "zelclientinteractionlib/SEventConfig.h"

using zelclientinteractionlib::SEventConfig;

namespace {

// The trailing space counts: the input is appended directly and the result compared for equality.
const char kGuardMessage[] = "Failed to parse SEventConfig from string: ";

// The outer message of a failed read, and its nested cause's message.
void ExpectGuardedFailure(const std::string& xml, const std::string& causePart) {
  try {
    SEventConfig::FromXmlString(xml);
    // FAIL returns from the function as well as recording the failure, so this helper has to
    // return void.
    FAIL() << "read did not fail";
  } catch (const exc::CTraceExc& e) {
    EXPECT_EQ(std::string(kGuardMessage) + xml, e.what());
    try {
      // Does nothing when e carries no nested exception, so control then falls through to the FAIL
      // below.
      std::rethrow_if_nested(e);
      FAIL() << "no cause nested";
    } catch (const std::exception& cause) {
      EXPECT_NE(std::string(cause.what()).find(causePart), std::string::npos) << cause.what();
    }
  }
}

}  // namespace

TEST(EventConfig, DefaultsAndConstructors) {
  const SEventConfig def;
  EXPECT_TRUE(def.isSupported);
  EXPECT_EQ("", def.path);
  const SEventConfig withPath("/a b");
  EXPECT_TRUE(withPath.isSupported);
  EXPECT_EQ("/a b", withPath.path);
}

// The path constructor converts: a path stands where a configuration is expected.
TEST(EventConfig, APathConvertsToAConfiguration) {
  const std::string path = "/var/log/agent events";
  // Copy-initialisation compiles only while the constructor taking a string is not explicit; the
  // call written(path) below depends on the same.
  SEventConfig copied = path;
  EXPECT_TRUE(copied.isSupported);
  EXPECT_EQ(path, copied.path);
  const auto written = [](SEventConfig config) { return config.ToXmlString(); };
  EXPECT_EQ(
      "<?xml version=\"1.0\"?><EventConfig><V1 isSupported=\"true\" path=\"/var/log/agent "
      "events\"/></EventConfig>",
      written(path));
}

TEST(EventConfig, DefaultWritesTrueAndEmptyPath) {
  SEventConfig config;
  const std::string xml = config.ToXmlString();
  EXPECT_EQ(
      "<?xml version=\"1.0\"?><EventConfig><V1 isSupported=\"true\" path=\"\"/></EventConfig>",
      xml);
  const SEventConfig back = SEventConfig::FromXmlString(xml);
  EXPECT_TRUE(back.isSupported);
  EXPECT_EQ("", back.path);
}

TEST(EventConfig, RoundTripsTrickyPaths) {
  // XML parsers turn a raw tab or line break in an attribute into a space, and CRLF into one, so
  // the fourth path survives only if the writer emits character references.
  const char* const paths[] = {
      "C:\\Program Files\\Agent\\events",
      "/var/opt/with spaces/  leading and trailing  ",
      "<&>\"'",
      "tab\there\nnew line\r\nCRLF",
      "\xc3\xa9v\xc3\xa9nements/\xe6\x97\xa5\xe6\x9c\xac",
      "\xff\xfe not UTF-8 \x80",
      "&amp; stays &amp;",
      "\x01\x1f control",
  };
  for (const char* path : paths) {
    for (bool supported : {true, false}) {
      SCOPED_TRACE(path);
      SEventConfig config(path);
      config.isSupported = supported;
      const SEventConfig back = SEventConfig::FromXmlString(config.ToXmlString());
      EXPECT_EQ(std::string(path), back.path);
      EXPECT_EQ(supported, back.isSupported);
    }
  }
}

TEST(EventConfig, WritingDoesNotChangeTheRecord) {
  SEventConfig config("p");
  config.isSupported = false;
  config.ToXmlString();
  EXPECT_FALSE(config.isSupported);
  EXPECT_EQ("p", config.path);
}

TEST(EventConfig, ReadsTheFirstV1AndIgnoresTheRest) {
  const SEventConfig back = SEventConfig::FromXmlString(
      "<EventConfig extra='1'><Other/><V1 isSupported='false' path='first' foo='x'/>"
      "<V1 isSupported='true' path='second'/></EventConfig>");
  EXPECT_FALSE(back.isSupported);
  EXPECT_EQ("first", back.path);
}

TEST(EventConfig, ReadFailuresCarryTheWholeInput) {
  const struct {
    const char* xml;
    const char* cause;
  } cases[] = {
      {"not xml at all", "XML parse error"},
      {"", "XML parse error"},
      {"<Other><V1 isSupported='true' path=''/></Other>", "root element"},
      {"<EventConfig/>", "V1"},
      {"<EventConfig><V1 path='x'/></EventConfig>", "isSupported"},
      {"<EventConfig><V1 isSupported='yes' path='x'/></EventConfig>", "isSupported"},
      {"<EventConfig><V1 isSupported='true'/></EventConfig>", "path"},
      {"<EventConfig><V1/></EventConfig><EventConfig/>", "XML parse error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    ExpectGuardedFailure(c.xml, c.cause);
  }
}

TEST(EventConfig, LongInputIsPassedWhole) {
  // The flag 'maybe' makes the read fail, and the 100000-character path shows that the quoted
  // input is not shortened.
  const std::string xml = "<EventConfig><V1 isSupported='maybe' path='" + std::string(100000, 'x') +
                          "'/></EventConfig>";
  ExpectGuardedFailure(xml, "maybe");
}

TEST(EventConfig, WriteFailureIsTheComponentsOwn) {
  // The explicit length 3 keeps the zero byte; built from the bare literal, the string would end
  // after "a".
  SEventConfig config(std::string("a\0b", 3));
  EXPECT_THROW(
      {
        try {
          // A CTraceExc is caught here and reported; other exceptions pass on to EXPECT_THROW,
          // which wants a CXmlException.
          config.ToXmlString();
        } catch (const exc::CTraceExc&) {
          FAIL() << "writer must not add a message";
        }
      },
      xmlpp::CXmlException);
}
