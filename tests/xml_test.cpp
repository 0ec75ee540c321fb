// The XML component: typed attributes, byte-exact values, parse failures, handle lifetime.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include "exc/exc.h"
#include "test_support.h"
#include "xmlpp/xmlpp.h"

namespace {

using xmlpp::CXmlDocument;
using xmlpp::CXmlException;
using xmlpp::CXmlNode;
using xmlpp::CXmlParseException;

using test_support::ThrownMessage;

// A document whose root element "E" holds v="text".
CXmlDocument DocWithValue(const std::string& text) {
  // The text goes into the markup unescaped, so a caller must not pass '"', '<' or '&', and a raw
  // tab, CR or LF would reach the getter as a space. The tables that use this helper hold plain
  // printable texts for that reason.
  return CXmlDocument::Unserialize("<E v=\"" + text + "\"/>");
}

// The element "E" starts the text, so it is at line 1, column 1.
std::string BadValueMessage(const std::string& text, const std::string& what) {
  // The value is quoted as it stands, with no escaping, which matches the real message only for
  // printable texts. For the text "yes" and "a boolean" the result ends in: 'yes' is not a
  // boolean.
  return "attribute 'v' of element 'E' at line 1, column 1: '" + text + "' is not " + what;
}

// ---- Typed attributes --------------------------------------------------------------------

TEST(XmlTypedAttributes, WriteForms) {
  CXmlDocument doc = CXmlDocument::CreateNew();
  CXmlNode root = doc.CreateRootNode("E");
  root.SetBoolAttribute("t", true);
  root.SetBoolAttribute("f", false);
  root.SetUint64Attribute("zero", 0);
  root.SetUint64Attribute("max", UINT64_MAX);
  // The sixteen bytes all differ, so any reordering shows in the output. They are written in
  // storage order: 01 23 45 67 gives "01234567", where a layout with a little-endian first field
  // would give "67452301".
  const std::uint8_t bytes[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                  0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
  root.SetGuidAttribute("g", guid::guid_t(bytes));
  // The last argument counts microseconds: 40 must come out as ".000040", padded to six digits,
  // and not as ".40" or ".4". The date is a leap day, so the calendar code is exercised too.
  root.SetDateTimeAttribute("d", datetime::CDateTime::FromParts(2024, 2, 29, 1, 2, 3, 40),
                            CXmlNode::DefaultDateTimeFormat);
  // Attributes are expected in the order they were set. The unformatted form puts nothing between
  // the XML declaration and the root element, and an element without children closes itself.
  EXPECT_EQ(doc.Serialize(false),
            "<?xml version=\"1.0\"?><E t=\"true\" f=\"false\" zero=\"0\" "
            "max=\"18446744073709551615\" g=\"01234567-89ab-cdef-fedc-ba9876543210\" "
            "d=\"2024-02-29T01:02:03.000040Z\"/>");
}

// Exactly four spellings are accepted, the two words in lower case and the two digits.
TEST(XmlTypedAttributes, BoolReads) {
  const struct {
    const char* text;
    bool value;
  } good[] = {{"true", true}, {"false", false}, {"1", true}, {"0", false}};
  for (const auto& row : good) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(DocWithValue(row.text).GetRootNode().GetBoolAttribute("v"), row.value);
  }
  // Blanks are not trimmed and case is not folded. "01" is refused here although the integer
  // getter reads "007" as 7, so the boolean is matched as a whole text and not read as a number.
  const char* const bad[] = {"", "TRUE", "True", "yes", " 1", "1 ", "01", "2", "-1", "truex"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // The document handle is a temporary that is gone after this line, while the lambda below
    // reads the node later. That works because a node handle keeps its document alive.
    const CXmlNode node = DocWithValue(text).GetRootNode();
    EXPECT_EQ(ThrownMessage<CXmlException>([&] { node.GetBoolAttribute("v"); }),
              BadValueMessage(text, "a boolean"));
  }
}

TEST(XmlTypedAttributes, Uint64Reads) {
  const struct {
    const char* text;
    std::uint64_t value;
  } good[] = {{"0", 0},
              {"1", 1},
              {"42", 42},
              {"18446744073709551615", UINT64_MAX},
              // Leading zeros are read (and never written).
              {"007", 7},
              {"00", 0},
              {"000000000000000000000018446744073709551615", UINT64_MAX}};
  // The last row pads the largest value with zeros far beyond its 20 digits, so a reader may not
  // refuse a text by its length alone; overflow has to be judged by value.
  for (const auto& row : good) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(DocWithValue(row.text).GetRootNode().GetUint64Attribute("v"), row.value);
  }
  // The last three rows overflow, each in its own way. 18446744073709551616 is one above the
  // maximum and would wrap to 0; 99999999999999999999 has the same 20 digits as the maximum;
  // 184467440737095516150 is ten times the maximum and would wrap to 2^64 - 10, which looks like a
  // plausible large number. "-0" is refused as well, since no sign is read at all.
  const char* const bad[] = {"",
                             " 1",
                             "+1",
                             "1 ",
                             "-1",
                             "-0",
                             "1x",
                             "0x10",
                             "1.0",
                             "1e3",
                             "18446744073709551616",
                             "99999999999999999999",
                             "184467440737095516150"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    const CXmlNode node = DocWithValue(text).GetRootNode();
    EXPECT_EQ(ThrownMessage<CXmlException>([&] { node.GetUint64Attribute("v"); }),
              BadValueMessage(text, "an unsigned 64-bit integer"));
  }
}

TEST(XmlTypedAttributes, GuidReads) {
  const std::uint8_t bytes[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                  0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
  const guid::guid_t expected(bytes);
  // Digits may be in either case, also mixed within one text, and the braces are optional as a
  // pair. Every spelling must give the same sixteen bytes.
  const char* const good[] = {
      "01234567-89ab-cdef-fedc-ba9876543210", "01234567-89AB-CDEF-FEDC-BA9876543210",
      "{01234567-89AB-CDEF-FEDC-BA9876543210}", "{01234567-89ab-cdef-fedc-ba9876543210}",
      "01234567-89Ab-cDeF-fedc-BA9876543210"};
  for (const char* text : good) {
    SCOPED_TRACE(text);
    EXPECT_EQ(DocWithValue(text).GetRootNode().GetGuidAttribute("v"), expected);
  }
  // Whatever form ToAStr writes, the attribute getter has to read it back to an equal value.
  EXPECT_EQ(DocWithValue(expected.ToAStr()).GetRootNode().GetGuidAttribute("v"), expected);
  // Some rows have the right length of 36 characters and fail on content alone: the one with its
  // first dash moved to the end still has 32 digits and four dashes, and the one with a leading
  // blank lacks a digit instead. A brace on one side only is refused, as is a text without dashes.
  const char* const bad[] = {"",
                             "01234567-89ab-cdef-fedc-ba987654321",
                             "01234567-89ab-cdef-fedc-ba98765432100",
                             "01234567-89ab-cdef-fedc-ba987654321g",
                             "0123456789ab-cdef-fedc-ba9876543210-",
                             "01234567_89ab_cdef_fedc_ba9876543210",
                             "{01234567-89ab-cdef-fedc-ba9876543210",
                             "01234567-89ab-cdef-fedc-ba9876543210}",
                             "(01234567-89ab-cdef-fedc-ba9876543210)",
                             " 01234567-89ab-cdef-fedc-ba987654321",
                             "0123456789abcdeffedcba9876543210"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    const CXmlNode node = DocWithValue(text).GetRootNode();
    EXPECT_EQ(ThrownMessage<CXmlException>([&] { node.GetGuidAttribute("v"); }),
              BadValueMessage(text, "a GUID"));
  }
}

TEST(XmlTypedAttributes, DateTimeReads) {
  const struct {
    // Between no and six fraction digits are read, and six are written. The fraction counts by
    // position, so ".5" is 500000 microseconds and not 5. The rows also cover both ends of the
    // year range, a century leap year (2000 is divisible by 400) and a moment before 1970, whose
    // fraction must still count forward in time.
    const char* text;
    const char* written;  // what the setter writes for the value read
  } good[] = {
      {"2024-02-29T12:34:56.123456Z", "2024-02-29T12:34:56.123456Z"},
      {"2000-02-29T00:00:00Z", "2000-02-29T00:00:00.000000Z"},
      {"2023-12-31T23:59:59.5Z", "2023-12-31T23:59:59.500000Z"},
      {"1969-07-20T20:17:40.000001Z", "1969-07-20T20:17:40.000001Z"},
      {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000000Z"},
      {"9999-12-31T23:59:59.999999Z", "9999-12-31T23:59:59.999999Z"},
  };
  for (const auto& row : good) {
    SCOPED_TRACE(row.text);
    // The value is read with the flag set to true here and with false below; both reads must
    // agree.
    const datetime::CDateTime value = DocWithValue(row.text).GetRootNode().GetDateTimeAttribute(
        "v", CXmlNode::DefaultDateTimeFormat, true);
    EXPECT_EQ(value.ToIso8601(), row.written);
    // The flag does not change the value: the text is UTC.
    EXPECT_EQ(DocWithValue(row.text).GetRootNode().GetDateTimeAttribute(
                  "v", CXmlNode::DefaultDateTimeFormat, false),
              value);
  }
  // Each refusal names the first part that is wrong.
  const struct {
    // The text is judged from left to right, and the end of the text counts as a wrong character.
    // For "10000-01-01T00:00:00Z" the year is the four digits "1000", so the complaint is about
    // the '0' standing where '-' should be. In "2024-1-01T00:00:00Z" the month would be "1-",
    // which is not two digits.
    const char* text;
    // The day limit depends on the month and the year: day 29 of February is refused for 2023 and
    // for 1900 (divisible by 100 but not by 400), while for 2024 it is day 30 that fails. Fields
    // are shown with their leading zeros, as in "day 00".
    const char* why;
  } bad[] = {
      {"", "the text is empty"},
      {"2023-02-29T00:00:00Z", "day 29 is out of range for February 2023 (01-28)"},
      {"1900-02-29T00:00:00Z", "day 29 is out of range for February 1900 (01-28)"},
      {"2024-02-30T00:00:00Z", "day 30 is out of range for February 2024 (01-29)"},
      {"2024-04-31T00:00:00Z", "day 31 is out of range for April 2024 (01-30)"},
      {"2024-01-00T00:00:00Z", "day 00 is out of range for January 2024 (01-31)"},
      {"2024-13-01T00:00:00Z", "month 13 is out of range (01-12)"},
      {"2024-00-01T00:00:00Z", "month 00 is out of range (01-12)"},
      {"0000-01-01T00:00:00Z", "year 0000 is out of range (0001-9999)"},
      {"2024-01-01T24:00:00Z", "hour 24 is out of range (00-23)"},
      {"2024-01-01T00:60:00Z", "minute 60 is out of range (00-59)"},
      {"2024-01-01T00:00:60Z", "second 60 is out of range (00-59)"},
      {"2024-01-01T00:00:00", "no time zone: the text must end in 'Z' (UTC)"},
      {"2024-01-01T00:00:00.000000", "no time zone: the text must end in 'Z' (UTC)"},
      {"2024-01-01T00:00:00.1234567Z", "7 fraction digits (at most 6)"},
      {"2024-01-01T00:00:00.Z", "no fraction digits after '.'"},
      {"2024-01-01T00:00:00.-1Z", "no fraction digits after '.'"},
      {"2024-01-01T00:00:00z", "the time zone is 'z', not 'Z' (UTC)"},
      {"2024-01-01T00:00:00+00:00", "the time zone is '+00:00', not 'Z' (UTC)"},
      {"2024-01-01T00:00:00.5+01:00", "the time zone is '+01:00', not 'Z' (UTC)"},
      {"2024-01-01T00:00:00Z ", "text after the time zone 'Z'"},
      {"2024-01-01t00:00:00Z", "expected 'T' after the day"},
      {"2024-01-01 00:00:00Z", "expected 'T' after the day"},
      {"2024-01-01T00-00:00Z", "expected ':' after the hour"},
      {"10000-01-01T00:00:00Z", "expected '-' after the year"},
      {"2024-1-01T00:00:00Z", "the month is not two digits"},
      {"2024-01-01T00:00", "expected ':' after the minute"},
      {"2024-01-01T00:00:", "the second is not two digits"},
      {" 2024-01-01T00:00:00Z", "the year is not four digits"},
  };
  for (const auto& row : bad) {
    SCOPED_TRACE(row.text);
    const CXmlNode node = DocWithValue(row.text).GetRootNode();
    // The expected message has three parts: the place and the quoted value, the form that is
    // accepted, and after the colon the reason from the table. A caller who sees it learns both
    // what was wrong and what to write instead.
    EXPECT_EQ(ThrownMessage<CXmlException>(
                  [&] { node.GetDateTimeAttribute("v", CXmlNode::DefaultDateTimeFormat, true); }),
              BadValueMessage(row.text, std::string("a UTC date-time of the form "
                                                    "YYYY-MM-DDTHH:MM:SS[.ffffff]Z: ") +
                                            row.why));
  }
}

TEST(XmlTypedAttributes, OtherDateTimeFormatsAreRefused) {
  CXmlDocument doc = CXmlDocument::CreateNew();
  CXmlNode root = doc.CreateRootNode("E");
  // The same text in another buffer is the same format.
  const std::string copy = CXmlNode::DefaultDateTimeFormat;
  // Formats are compared by content and not by address, so a copy of the constant must be accepted
  // by setter and getter alike. The default-constructed date-time also has to survive being
  // written and read.
  root.SetDateTimeAttribute("d", datetime::CDateTime(), copy);
  EXPECT_EQ(root.GetDateTimeAttribute("d", copy, true), datetime::CDateTime());
  // The format is checked before the element is touched: the last line of this test finds no
  // attribute "x" left behind by the failed call.
  EXPECT_EQ(ThrownMessage<CXmlException>(
                [&] { root.SetDateTimeAttribute("x", datetime::CDateTime(), "%Y-%m-%d"); }),
            "unsupported date-time format '%Y-%m-%d'");
  // The attribute "d" exists and holds a readable value, so the refusal can come from the empty
  // format alone. An empty format does not stand for the default one.
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.GetDateTimeAttribute("d", "", true); }),
            "unsupported date-time format ''");
  EXPECT_FALSE(root.HasAttribute("x"));
}

// ---- Byte-exact values -------------------------------------------------------------------

TEST(XmlValues, RoundTripByteForByte) {
  // All byte values from 1 to 255 in one string. Zero is left out because the setter refuses it,
  // which has its own tests below.
  std::string allBytes;
  for (int c = 1; c < 256; ++c) allBytes.push_back(static_cast<char>(c));
  // Bytes 1 to 31, among them tab, LF and CR. Those three would turn into spaces if the writer put
  // them out raw, so a round trip proves that they are written as references.
  std::string controls;
  for (int c = 1; c < 0x20; ++c) controls.push_back(static_cast<char>(c));
  // The row with "&amp; &lt;" looks escaped already. Its ampersands must be escaped again on
  // writing, or the reader would turn them into other characters. The byte strings that are not
  // UTF-8 must pass unchanged too, with no replacement characters.
  const std::string values[] = {
      "",
      "  leading and trailing blanks  ",
      "\t",
      "\r\n",
      "\r",
      "line one\nline two\r\nline three\rend",
      controls,
      "\x7f",
      "<&>\"'",
      "&amp; &lt; &#10; &#x41; ]]> <!-- -->",
      "C:\\Program Files\\backup agent\\",
      "gr\xc3\xbc\xc3\x9f\x65 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x92\xbe",  // UTF-8
      "\xff\xfe\xc3 \x80\xbf \xed\xa0\x80 \xf8\x88\x80\x80\x80",           // not UTF-8
      "\xef\xbb\xbf",                                                      // a BOM as a value
      allBytes,
  };
  for (const std::string& value : values) {
    // PrintToString escapes control characters, which keeps the failure output readable for values
    // like these.
    SCOPED_TRACE(testing::PrintToString(value));
    // Formatting adds line breaks and tabs between elements; running both ways shows that none of
    // it leaks into a value.
    for (const bool formatted : {false, true}) {
      CXmlDocument doc = CXmlDocument::CreateNew();
      CXmlNode root = doc.CreateRootNode("E");
      root.SetAttribute("before", "x");
      root.CreateChildNode("C").SetAttribute("v", value);
      // This attribute is set after the child element has been created, so the writer has to place
      // it in the root's start tag and not after the child.
      root.SetAttribute("v", value);
      const std::string text = doc.Serialize(formatted);
      const CXmlDocument back = CXmlDocument::Unserialize(text);
      EXPECT_EQ(back.GetRootNode("E").GetAttribute("v"), value);
      EXPECT_EQ(back.GetRootNode("E").GetFirstChildNode("C").GetAttribute("v"), value);
      // Writing the parsed document again must give the same text, so the escaped forms are stable
      // and repeated saves do not change a file.
      EXPECT_EQ(back.Serialize(formatted), text);
    }
  }
}

// Tab, CR and LF written as they are in a value become spaces, and line ends in it LF first,
// as XML normalises attribute values; written as character references they are kept. The
// reader parses texts that hold none of them in a plainer way, which must read the same.
TEST(XmlValues, WhiteSpaceInValuesIsNormalisedUnlessWrittenAsReferences) {
  struct Case {
    const char* text;
    const char* value;
  };
  // In the second row a tab, an LF, a CR and a CR LF pair each become one space, the pair because
  // it is first reduced to a single LF. The same characters written as references in the first row
  // come through untouched. In the fourth row the raw LF stands between the name of the element
  // and its attribute, outside any value, and must have no effect on the referenced one.
  const Case cases[] = {
      {"<E v=\"a&#9;b&#10;c&#13;d&#13;&#10;e\"/>", "a\tb\nc\rd\r\ne"},
      {"<E v=\"a\tb\nc\rd\r\ne\"/>", "a b c d e"},
      {"<E v=\"a&#9;b\tc\"/>", "a\tb c"},
      {"<E\n  v=\"a&#10;b\"/>", "a\nb"},
      {"<E v='x y'>\r\n</E>", "x y"},
  };
  for (const Case& c : cases) {
    // The conversion to std::string matters for the trace: googletest prints a plain char pointer
    // with its address, but a string as quoted and escaped text.
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(CXmlDocument::Unserialize(c.text).GetRootNode("E").GetAttribute("v"), c.value);
  }
}

TEST(XmlValues, NulIsRefusedNamingTheAttribute) {
  CXmlDocument doc = CXmlDocument::CreateNew();
  CXmlNode v1 = doc.CreateRootNode("EventConfig").CreateChildNode("V1");
  // A good value is stored first, so that the check at the end can show that a refused call leaves
  // the old value in place.
  v1.SetAttribute("path", "old");
  // The length 7 has to be given: 4 bytes of "/tmp", the NUL and 2 bytes of "/x". Built from the
  // literal alone, the string would end at the NUL and the setter would see nothing wrong.
  EXPECT_EQ(
      ThrownMessage<CXmlException>([&] { v1.SetAttribute("path", std::string("/tmp\0/x", 7)); }),
      "attribute 'path' of element 'V1': the value holds a NUL byte, which XML cannot "
      "carry");
  EXPECT_EQ(v1.GetAttribute("path"), "old");
}

// The writer looks for a NUL in a value in different ways by its length: one is found at every
// place of values of every length up to beyond those ways, and a value without one is written.
TEST(XmlValues, NulAnywhereInAValueOfAnyLengthIsRefused) {
  CXmlDocument doc = CXmlDocument::CreateNew();
  CXmlNode root = doc.CreateRootNode("E");
  for (std::size_t size = 1; size <= 80; ++size) {
    std::string value;
    for (std::size_t i = 0; i < size; ++i) value += static_cast<char>('a' + i % 26);
    // The same attribute is replaced on each round, so values grow from 1 to 80 bytes in place,
    // and each must still read back whole.
    root.SetAttribute("v", value);
    EXPECT_EQ(CXmlDocument::Unserialize(doc.Serialize(false)).GetRootNode().GetAttribute("v"),
              value);
    // Every position of every length is tried, which makes 1 + 2 + ... + 80 = 3240 refusals. The
    // position matters for code that looks at several bytes at once, where the first and last
    // bytes of a block and the odd bytes at the end are easy to miss.
    for (std::size_t at = 0; at < size; ++at) {
      std::string wrong = value;
      wrong[at] = '\0';
      SCOPED_TRACE(testing::Message() << "size " << size << ", NUL at " << at);
      EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.SetAttribute("w", wrong); }),
                "attribute 'w' of element 'E': the value holds a NUL byte, which XML cannot "
                "carry");
    }
  }
  // The refused values went to "w", a name that was not set before. A failed call must not leave
  // an empty attribute behind.
  EXPECT_FALSE(root.HasAttribute("w"));
}

// ---- Parsing -----------------------------------------------------------------------------

TEST(XmlParse, FailuresNameReasonAndPlace) {
  const struct {
    // A std::string and not a char pointer, because the last rows contain a NUL and need an
    // explicit length. In the five bytes of "<a/>" plus NUL, the NUL is the fifth, hence column 5.
    std::string text;
    const char* message;
  } rows[] = {
      {"", "XML parse error: no root element at line 1, column 1"},
      {" \n\t ", "XML parse error: no root element at line 2, column 3"},
      {"<!-- only a comment -->", "XML parse error: no root element at line 1, column 24"},
      {"not xml", "XML parse error: text outside the root element at line 1, column 1"},
      {"<a", "XML parse error: Error parsing start element tag at line 1, column 2"},
      {"<a>", "XML parse error: Start-end tags mismatch at line 1, column 3"},
      {"<a></b>", "XML parse error: Start-end tags mismatch at line 1, column 6"},
      {"<a x=1/>", "XML parse error: Error parsing element attribute at line 1, column 6"},
      {"<a/><b/>", "XML parse error: more than one root element at line 1, column 5"},
      {"<a/>x", "XML parse error: text outside the root element at line 1, column 5"},
      {"x<a/>", "XML parse error: text outside the root element at line 1, column 1"},
      {"<a/><![CDATA[x]]>",
       "XML parse error: CDATA section outside the root element at line 1, column 5"},
      {"<a x='1' x='2'/>",
       "XML parse error: duplicate attribute 'x' on element 'a' at line 1, column 10"},
      {"<a>\n  <b y=\"1\" x=\"1\" y=\"2\"/>\n</a>",
       "XML parse error: duplicate attribute 'y' on element 'b' at line 2, column 18"},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"x\">]>\n<a v=\"&e;\"/>",
       "XML parse error: document type declarations are not supported at line 2, column 1"},
      {"<a/><!DOCTYPE a>",
       "XML parse error: document type declarations are not supported at line 1, column 5"},
      {"<a v=\"x&#0;y\"/>",
       "XML parse error: character reference to U+0000, which XML cannot carry at line 1, "
       "column 8"},
      {"<a v=\"&#x0000;\"/>",
       "XML parse error: character reference to U+0000, which XML cannot carry at line 1, "
       "column 7"},
      {std::string("<a/>\0", 5), "XML parse error: NUL byte in the text at line 1, column 5"},
      {std::string("<a v=\"\0\"/>", 10),
       "XML parse error: NUL byte in the text at line 1, column 7"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.text));
    EXPECT_EQ(ThrownMessage<CXmlParseException>([&] { CXmlDocument::Unserialize(row.text); }),
              row.message);
  }
}

// A fault after the usual XML declaration, found by pugixml, by the checks of the top level or
// by those of the markup, is placed in the whole text, the declaration counted.
TEST(XmlParse, FailuresAfterTheXmlDeclarationArePlacedInTheWholeText) {
  const struct {
    const char* text;  // on one line, with its fault at offset
    // Counted from 0 within the row's own text, without the declaration put before it. The loop
    // below adds the prefix length to get the offset in the whole text.
    std::size_t offset;
    const char* reason;
  } rows[] = {
      {"<a", 1, "Error parsing start element tag"},
      {"<a></b>", 5, "Start-end tags mismatch"},
      {"<a x=1/>", 5, "Error parsing element attribute"},
      {"<a/><b/>", 4, "more than one root element"},
      {"<a/>x", 4, "text outside the root element"},
      {"<a/><![CDATA[x]]>", 4, "CDATA section outside the root element"},
      {"<a/><!DOCTYPE a>", 4, "document type declarations are not supported"},
      {"<a x='1' x='2'/>", 9, "duplicate attribute 'x' on element 'a'"},
      {"<?xml version=\"1.0\"?><a/>", 0, "XML declaration not at the start of the document"},
  };
  // The two declarations are 21 and 38 bytes long. A place that is right with one and wrong with
  // the other points to a prefix length that was assumed instead of measured.
  for (const std::string declaration :
       {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"}) {
    for (const auto& row : rows) {
      for (const bool newline : {false, true}) {
        const std::string prefix = declaration + (newline ? "\n" : "");
        SCOPED_TRACE(testing::PrintToString(prefix + row.text));
        // The exception is caught by hand because its separate fields are checked, not just the
        // message. ADD_FAILURE records the fault and lets the remaining rows run, where FAIL would
        // leave the test.
        try {
          CXmlDocument::Unserialize(prefix + row.text);
          ADD_FAILURE() << "nothing thrown";
        } catch (const CXmlParseException& e) {
          EXPECT_EQ(e.reason(), row.reason);
          EXPECT_EQ(e.offset(), prefix.size() + row.offset);
          EXPECT_EQ(e.line(), newline ? 2u : 1u);
          EXPECT_EQ(e.column(), (newline ? 0 : declaration.size()) + row.offset + 1);
        }
      }
    }
  }
}

// A byte-order mark after the XML declaration is a character outside the root: it must not
// pass for the mark at the start of a text, which a parse skips.
TEST(XmlParse, ByteOrderMarkAfterTheDeclarationIsTextOutsideTheRoot) {
  for (const char* declaration :
       {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"}) {
    // The mark follows the declaration directly, so it stands one column past its length: column
    // 22 for the short form. A parser that handles the declaration apart and hands on the rest
    // would see the mark at the start of what remains.
    const std::string text = std::string(declaration) + "\xEF\xBB\xBF<a/>";
    EXPECT_EQ(ThrownMessage<CXmlParseException>([&] { CXmlDocument::Unserialize(text); }),
              "XML parse error: text outside the root element at line 1, column " +
                  std::to_string(std::strlen(declaration) + 1))
        << text;
  }
}

TEST(XmlParse, ExceptionCarriesReasonOffsetLineColumn) {
  try {
    CXmlDocument::Unserialize("<a>\n<b/>\n<c q=\"1\" q=\"2\"/></a>");
    FAIL() << "nothing thrown";
  } catch (const CXmlParseException& e) {
    EXPECT_EQ(e.reason(), "duplicate attribute 'q' on element 'c'");
    // Counted from 0: "<a>" and its LF take offsets 0 to 3, "<b/>" and its LF 4 to 8, so "<c"
    // starts at 9 and the second q is at 18. On its own line that is the tenth byte, which gives
    // column 10.
    EXPECT_EQ(e.offset(), 18u);
    EXPECT_EQ(e.line(), 3u);
    EXPECT_EQ(e.column(), 10u);
    const CXmlException& base = e;  // callers may catch the base type
    EXPECT_STREQ(base.what(),
                 "XML parse error: duplicate attribute 'q' on element 'c' at line 3, "
                 "column 10");
  }
}

TEST(XmlParse, DuplicatesFoundOnElementsWithManyAttributes) {
  // Builds the names a0 to a39, each with its number as the value. The names are unique but share
  // prefixes (a1 and a17), so comparing anything less than whole names would report duplicates
  // that are not there.
  std::string attributes;
  for (int i = 0; i < 40; ++i)
    attributes += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  const std::string good = "<r><e" + attributes + "/></r>";
  // The last of the forty attributes is read to show that the long list is accepted and complete.
  EXPECT_EQ(
      CXmlDocument::Unserialize(good).GetRootNode().GetFirstChildNode("e").GetAttribute("a39"),
      "39");
  const std::string bad = "<r><e" + attributes + " a17=\"again\"/></r>";
  // The search includes the value "again" so that it finds the second a17 and not the first. It
  // returns the offset of the blank before the name, counted from 0; one is added to reach the
  // name and one more because columns start at 1.
  EXPECT_EQ(ThrownMessage<CXmlParseException>([&] { CXmlDocument::Unserialize(bad); }),
            "XML parse error: duplicate attribute 'a17' on element 'e' at line 1, column " +
                std::to_string(bad.find(" a17=\"again\"") + 2));
}

// Parsing, checking, writing and freeing must not recurse per level of nesting.
TEST(XmlParse, DeepNestingDoesNotExhaustTheStack) {
  // With this many levels, even a small stack frame for each would exceed a usual thread stack, so
  // a recursive step would crash the test program and not merely fail a check.
  const int depth = 200000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  // The fault sits at the deepest level, so the check for duplicates must get all the way down.
  // The opening tags take 3 * 200000 = 600000 bytes and the second q is at offset 9 of this
  // element, which makes column 600010.
  const std::string inner = "<b q=\"1\" q=\"2\"/>";
  std::string closing;
  for (int i = 0; i < depth; ++i) closing += "</a>";
  EXPECT_EQ(
      ThrownMessage<CXmlParseException>([&] { CXmlDocument::Unserialize(text + inner + closing); }),
      "XML parse error: duplicate attribute 'q' on element 'b' at line 1, column " +
          std::to_string(3 * depth + 10));
  const CXmlDocument doc = CXmlDocument::Unserialize(text + closing);
  // The innermost element has no content, so it is written as "<a/>" in place of one opening and
  // one closing tag; the two substr calls drop that pair. The unformatted form is needed here:
  // with one tab per level, the indentation alone would take some 40 GB.
  EXPECT_EQ(doc.Serialize(false),
            "<?xml version=\"1.0\"?>" + text.substr(3) + "<a/>" + closing.substr(4));
}

TEST(XmlParse, AcceptedDocuments) {
  const struct {
    // These rows show what may surround the root: a byte-order mark, a declaration, comments and
    // line ends. Inside it, processing instructions, text and further elements do not disturb the
    // attribute. References are decoded in the value, so "&lt;&#x9;&#65;" reads as '<', a tab and
    // 'A', and a byte that is not UTF-8 is kept.
    std::string text;
    const char* value;
  } rows[] = {
      {"<E v=\"1\"/>", "1"},
      {"\xef\xbb\xbf<E v=\"bom\"/>", "bom"},
      {"\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<E v='q'/>\r\n", "q"},
      {"<?xml version=\"1.0\"?>\n<!-- c -->\n<E v=\"&lt;&#x9;&#65;\"><?pi x?><!-- c --><X/>t</E>\n",
       "<\tA"},
      {"<E v=\"\xc3\xa9\xff\"/>", "\xc3\xa9\xff"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.text));
    EXPECT_EQ(CXmlDocument::Unserialize(row.text).GetRootNode("E").GetAttribute("v"), row.value);
  }
}

// ---- Elements and names ------------------------------------------------------------------

TEST(XmlElements, RootChecks) {
  CXmlDocument doc = CXmlDocument::CreateNew();
  // A new document is empty until it is given a root. Until then both forms of GetRootNode and
  // Serialize throw the same message, so an empty document cannot be written out by mistake.
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { doc.GetRootNode(); }),
            "document has no root element");
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { doc.GetRootNode("EventConfig"); }),
            "document has no root element");
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { doc.Serialize(false); }),
            "document has no root element");
  doc.CreateRootNode("Other");
  // A document takes one root. The second call is refused and leaves the first root as it was,
  // which the next checks rely on.
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { doc.CreateRootNode("EventConfig"); }),
            "document already has the root element 'Other'");
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { doc.GetRootNode("EventConfig"); }),
            "root element is 'Other', expected 'EventConfig'");
  // The seven bytes are "Other", a NUL and 'x'. Comparing as C strings would stop at the NUL and
  // accept the name; the whole length counts, and the message shows the NUL as \0.
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { doc.GetRootNode(std::string("Other\0x", 7)); }),
            "root element is 'Other', expected 'Other\\0x'");
  EXPECT_EQ(doc.GetRootNode().GetName(), "Other");
  EXPECT_EQ(CXmlDocument::Unserialize(doc.Serialize(false)).GetRootNode("Other").GetName(),
            "Other");
}

// A name passed as a std::string may hold a NUL; it then names nothing, though the part before
// the NUL names an attribute or element (a name passed as a C string ends at its NUL).
TEST(XmlElements, NameHoldingNulNamesNothing) {
  // The attributes hold values that suit each typed getter. A lookup that stopped at the NUL would
  // therefore return "1", true or 7 without a complaint, and the expected exceptions would be
  // missing.
  const CXmlDocument doc = CXmlDocument::Unserialize("<R a=\"1\" t=\"true\" n=\"7\"><C/><C/></R>");
  const CXmlNode root = doc.GetRootNode("R");
  struct Row {
    std::string name;
    // How the messages show the name, with each NUL written as a backslash and a zero.
    std::string shown;
  };
  const Row rows[] = {{std::string("a\0b", 3), "a\\0b"},
                      {std::string("a\0", 2), "a\\0"},
                      {std::string("t\0", 2), "t\\0"},
                      {std::string("n\0\0", 3), "n\\0\\0"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    EXPECT_FALSE(root.HasAttribute(row.name));
    EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.GetAttribute(row.name); }),
              "element 'R' at line 1, column 1 has no attribute '" + row.shown + "'");
  }
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.GetBoolAttribute(std::string("t\0", 2)); }),
            "element 'R' at line 1, column 1 has no attribute 't\\0'");
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.GetUint64Attribute(std::string("n\0", 2)); }),
            "element 'R' at line 1, column 1 has no attribute 'n\\0'");
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.GetFirstChildNode(std::string("C\0", 2)); }),
            "element 'R' at line 1, column 1 has no child element 'C\\0'");
  // Unlike GetFirstChildNode, which throws when nothing matches, GetChildNodes answers with an
  // empty list.
  EXPECT_TRUE(root.GetChildNodes(std::string("C\0", 2)).empty());
  // The same names as C strings, and as std::strings without the NUL, are found.
  const char* const text = "a\0b";
  // Converted from a char pointer, the name ends at its first NUL, so what is looked up is "a".
  EXPECT_EQ(root.GetAttribute(text), "1");
  EXPECT_EQ(root.GetAttribute(std::string("a")), "1");
  EXPECT_TRUE(root.GetBoolAttribute("t"));
  EXPECT_EQ(root.GetUint64Attribute(std::string("n")), 7u);
  EXPECT_EQ(root.GetChildNodes(std::string("C")).size(), 2u);
}

TEST(XmlElements, NamesMustBeXmlNames) {
  // The names with accents contain bytes above 0x7F, two for each accented letter. The last name
  // is 21 bytes long, so that such bytes are also checked in a longer name.
  const char* const good[] = {"a",
                              "A1",
                              "_x",
                              "a-b.c_d",
                              "\xc3\xa9l\xc3\xa9ment",
                              "\xc3\xa9l\xc3\xa9ment-\xc3\xa0-nom-long"};
  for (const char* name : good) {
    SCOPED_TRACE(name);
    CXmlDocument doc = CXmlDocument::CreateNew();
    CXmlNode root = doc.CreateRootNode(name);
    // One name serves as root, child and attribute at once, so all three writing paths accept it
    // and the round trip reads it back in each role.
    root.CreateChildNode(name).SetAttribute(name, "1");
    const CXmlDocument back = CXmlDocument::Unserialize(doc.Serialize(false));
    EXPECT_EQ(back.GetRootNode(name).GetFirstChildNode(name).GetAttribute(name), "1");
  }
  const std::string bad[] = {"",
                             "1a",
                             "-a",
                             ".a",
                             "a b",
                             "a\tb",
                             "a<b",
                             "a>b",
                             "a&b",
                             "a\"",
                             "a'",
                             "a=b",
                             "a/b",
                             "a?",
                             "a!",
                             "a;",
                             std::string("a\0b", 3)};
  for (const std::string& name : bad) {
    SCOPED_TRACE(testing::PrintToString(name));
    // Control characters of a name are escaped in the message, a NUL included.
    const std::string shown = name.size() == 3 && name[1] == '\0' ? "a\\0b"
                              : name == "a\tb"                    ? "a\\tb"
                                                                  : name;
    CXmlDocument doc = CXmlDocument::CreateNew();
    // The refused call must leave the document without a root. If it did not, creating the root
    // "E" just below would throw.
    EXPECT_EQ(ThrownMessage<CXmlException>([&] { doc.CreateRootNode(name); }),
              "element name '" + shown + "' is not an XML name");
    CXmlNode root = doc.CreateRootNode("E");
    EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.CreateChildNode(name); }),
              "element name '" + shown + "' is not an XML name");
    const std::string attributeMessage =
        "attribute name '" + shown + "' of element 'E' is not an XML name";
    EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.SetAttribute(name, "v"); }),
              attributeMessage);
    // The typed setters check the name as well, with the same message as the plain one.
    EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.SetBoolAttribute(name, true); }),
              attributeMessage);
    EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.SetUint64Attribute(name, 1); }),
              attributeMessage);
    // After all the refusals the root has neither a child nor an attribute: each name was checked
    // before anything was added to the document.
    EXPECT_EQ(doc.Serialize(false), "<?xml version=\"1.0\"?><E/>");
  }
}

// Names of elements written are also well-formed UTF-8 and hold no colon: the document
// declares no namespace, so a prefix could never be bound, and strict readers refuse both.
// Attribute names keep the reader's rule, and the reader still reads every such name.
TEST(XmlElements, ElementNamesWrittenAreUtf8WithoutColon) {
  // The literal "a\xff" is closed before the "b" because a hexadecimal escape takes in every hex
  // digit that follows, and 'b' is one. The longer rows put the bad byte near the end, behind a
  // stretch of good bytes.
  const std::string elementOnlyBad[] = {
      "ns:e",
      ":a",
      "a:",
      "a:Version",
      "a\xff"
      "b",
      "\xc3",
      "a\xc3",
      "\xc3\xa9l\xe9",
      "a\xed\xa0\x80",                  // a surrogate in UTF-8 form
      "a\xc0\xae",                      // an overlong form of '.'
      "long-element-name-beyond-16:x",  // past the names told without a loop
      "long-element-name-beyond-16\xff",
      "long-element-name-beyond-16\xc3\xa9\xff"};
  for (const std::string& name : elementOnlyBad) {
    SCOPED_TRACE(testing::PrintToString(name));
    // QuoteForMessage supplies the surrounding quotes as well as the escapes, so none are added
    // here.
    const std::string message =
        "element name " + exc::QuoteForMessage(name) + " is not an XML name";
    CXmlDocument doc = CXmlDocument::CreateNew();
    EXPECT_EQ(ThrownMessage<CXmlException>([&] { doc.CreateRootNode(name); }), message);
    CXmlNode root = doc.CreateRootNode("E");
    EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.CreateChildNode(name); }), message);
    // The very name that was refused for an element is accepted for an attribute, written byte for
    // byte and read back.
    root.SetAttribute(name, "1");
    const std::string written = doc.Serialize(false);
    EXPECT_EQ(written, "<?xml version=\"1.0\"?><E " + name + "=\"1\"/>");
    EXPECT_EQ(CXmlDocument::Unserialize(written).GetRootNode("E").GetAttribute(name), "1");
    // This markup is put together by hand because the writer would refuse such an element. The
    // reader takes it, so documents from other programs that use prefixes can still be loaded.
    const std::string element = "<" + name + " v=\"1\"/>";
    EXPECT_EQ(CXmlDocument::Unserialize(element).GetRootNode(name).GetAttribute("v"), "1");
  }
}

// The writer tells short names apart by their length and checks longer ones eight bytes at a
// time: a bad byte is found at every place of names of every length up to several rounds.
TEST(XmlElements, BadByteAnywhereInANameIsRefused) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
  for (std::size_t size = 1; size <= 40; ++size) {
    const std::string name = letters.substr(0, size);
    CXmlDocument doc = CXmlDocument::CreateNew();
    CXmlNode root = doc.CreateRootNode(name);
    root.CreateChildNode(name).SetAttribute(name, "1");
    for (std::size_t at = 0; at < size; ++at) {
      // A blank, a markup character and a control character are wrong in both kinds of name at any
      // place.
      for (const char bad : {' ', '<', '\x01'}) {
        std::string wrong = name;
        wrong[at] = bad;
        const std::string quoted = exc::QuoteForMessage(wrong);
        SCOPED_TRACE(quoted);
        EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.CreateChildNode(wrong); }),
                  "element name " + quoted + " is not an XML name");
        EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.SetAttribute(wrong, "v"); }),
                  "attribute name " + quoted + " of element '" + name + "' is not an XML name");
      }
      // A colon and a byte that is not UTF-8 are refused in element names only.
      for (const char elementOnly : {':', '\xff'}) {
        std::string wrong = name;
        wrong[at] = elementOnly;
        const std::string quoted = exc::QuoteForMessage(wrong);
        SCOPED_TRACE(quoted);
        EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.CreateChildNode(wrong); }),
                  "element name " + quoted + " is not an XML name");
        // These attributes stay on the root, so the round trip at the end of the loop covers them
        // too. Each place gives a different name; two equal ones would make the parser refuse the
        // text as holding a duplicate.
        EXPECT_NO_THROW(root.SetAttribute(wrong, "v"));
      }
      // A digit in the first place is a fault and not a valid name, so that case is left to the
      // check after this loop.
      if (at == 0) continue;
      // A digit may follow the first byte, but not start a name.
      std::string digit = name;
      digit[at] = '7';
      EXPECT_NO_THROW(root.SetAttribute(digit, "d"));
    }
    std::string leading = name;
    leading[0] = '7';
    EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.SetAttribute(leading, "v"); }),
              "attribute name '" + leading + "' of element '" + name + "' is not an XML name");
    const CXmlDocument back = CXmlDocument::Unserialize(doc.Serialize(false));
    EXPECT_EQ(back.GetRootNode(name).GetFirstChildNode(name).GetAttribute(name), "1");
  }
}

TEST(XmlElements, MissingChildAndAttributeAreNamed) {
  // "<JobConfiguration>" is 18 bytes long, which puts V1 at column 19 in the messages below.
  CXmlDocument doc = CXmlDocument::Unserialize(
      "<JobConfiguration><V1 isSupported=\"true\"/>text<Filter/></JobConfiguration>");
  const CXmlNode root = doc.GetRootNode("JobConfiguration");
  // The document has a "Filter" but no "Filters": names must match in full. Attribute names are
  // also case-sensitive, as "IsSupported" against "isSupported" shows further down.
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.GetFirstChildNode("Filters"); }),
            "element 'JobConfiguration' at line 1, column 1 has no child element 'Filters'");
  const CXmlNode v1 = root.GetFirstChildNode("V1");
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { v1.GetAttribute("path"); }),
            "element 'V1' at line 1, column 19 has no attribute 'path'");
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { v1.GetBoolAttribute("IsSupported"); }),
            "element 'V1' at line 1, column 19 has no attribute 'IsSupported'");
  // The typed getters report a missing attribute with the same message as GetAttribute, and not as
  // a bad value.
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { v1.GetUint64Attribute("n"); }),
            "element 'V1' at line 1, column 19 has no attribute 'n'");
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { v1.GetGuidAttribute("id"); }),
            "element 'V1' at line 1, column 19 has no attribute 'id'");
  EXPECT_EQ(ThrownMessage<CXmlException>(
                [&] { v1.GetDateTimeAttribute("at", CXmlNode::DefaultDateTimeFormat, true); }),
            "element 'V1' at line 1, column 19 has no attribute 'at'");
  // Names given by the caller are quoted with their control characters escaped.
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { v1.GetAttribute("a\nb"); }),
            "element 'V1' at line 1, column 19 has no attribute 'a\\nb'");
  // A name with a NUL never matches the attribute named by its first part.
  EXPECT_FALSE(v1.HasAttribute(std::string("isSupported\0x", 13)));
  EXPECT_TRUE(v1.HasAttribute("isSupported"));
}

TEST(XmlElements, ErrorsSayWhereTheElementStarts) {
  // Lines end at LF; columns count bytes of the input from the start of the line, up to the
  // element's '<'. Raw LFs inside values and text count, though pugixml turns those of values
  // into spaces.
  const std::string text =
      "<?xml version=\"1.0\"?>\n<R>\n  <F v=\"1\"/>\n\t<F\n v=\"a\nb\" w=\"2\"/>\n"
      "<!-- c\n -->text\r\n\xc3\xa9<F v=\"x\"/></R>";
  const CXmlDocument doc = CXmlDocument::Unserialize(text);
  const CXmlNode root = doc.GetRootNode("R");
  // DescribeAttribute does not need the attribute to exist: R has no "v", and still gets its
  // place. Callers can use it for their own messages about what they expected.
  EXPECT_EQ(root.DescribeAttribute("v"), "attribute 'v' of element 'R' at line 2, column 1");
  std::vector<std::string> described;
  for (const CXmlNode& f : root.GetChildNodes("F")) described.push_back(f.DescribeAttribute("v"));
  EXPECT_EQ(described, (std::vector<std::string>{
                           "attribute 'v' of element 'F' at line 3, column 3",
                           "attribute 'v' of element 'F' at line 4, column 2",
                           "attribute 'v' of element 'F' at line 9, column 3",
                       }));
  EXPECT_EQ(
      ThrownMessage<CXmlException>([&] { root.GetChildNodes("F").back().GetBoolAttribute("v"); }),
      "attribute 'v' of element 'F' at line 9, column 3: 'x' is not a boolean");

  // An element built in memory has no place, also in a parsed document.
  CXmlDocument built = CXmlDocument::CreateNew();
  CXmlNode builtRoot = built.CreateRootNode("B");
  builtRoot.SetAttribute("v", "x");
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { builtRoot.GetGuidAttribute("v"); }),
            "attribute 'v' of element 'B': 'x' is not a GUID");
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { builtRoot.GetFirstChildNode("C"); }),
            "element 'B' has no child element 'C'");
  // The parent was parsed and has a place, but the child was added afterwards and corresponds to
  // nothing in the input, so its message names no line.
  CXmlNode added = CXmlDocument::Unserialize("<R/>").GetRootNode().CreateChildNode("C");
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { added.GetAttribute("v"); }),
            "element 'C' has no attribute 'v'");
}

TEST(XmlElements, PlacesAmongManyLines) {
  // Before element n (from 0), lfs LFs and n spaces: it stands on line 1 + lfs * (n + 1),
  // column n + 1. One LF each gives long lines; twenty, lines shorter than 64 bytes on
  // average, by the thousand.
  for (const std::size_t lfs : {1u, 20u}) {
    SCOPED_TRACE(lfs);
    std::string text = "<R>";
    for (std::size_t n = 0; n < 200; ++n) {
      text +=
          std::string(lfs, '\n') + std::string(n, ' ') + "<F v='" + std::string(n * 3, 'x') + "'/>";
    }
    std::size_t n = 0;
    for (const CXmlNode& f :
         CXmlDocument::Unserialize(text + "</R>").GetRootNode().GetChildNodes("F")) {
      EXPECT_EQ(f.DescribeAttribute("v"), "attribute 'v' of element 'F' at line " +
                                              std::to_string(1 + lfs * (n + 1)) + ", column " +
                                              std::to_string(n + 1));
      ++n;
    }
    // Without this count the loop would also pass if the list came back short or empty.
    EXPECT_EQ(200u, n);
    // A parse error there is placed the same way.
    EXPECT_EQ(
        ThrownMessage<CXmlParseException>([&] { CXmlDocument::Unserialize(text + "\n\n  <"); }),
        "XML parse error: Could not determine tag type at line " +
            std::to_string(1 + lfs * 200 + 2) + ", column 3");
  }
}

TEST(XmlElements, PlacesCountBytesOfTheInputAsGiven) {
  // Converted text is placed in bytes of the input: one byte per character of ISO-8859-1, two
  // or four of UTF-16, the byte-order mark included on the first line.
  const struct {
    const char* name;
    // The UTF-16 rows are full of NUL bytes, so their lengths are given explicitly. In the
    // little-endian row the second line holds one character of 2 bytes and a surrogate pair of 4
    // before the element, hence column 7. In the ISO-8859-1 row the three accented letters count
    // one byte each; counted after conversion to UTF-8 the column would be 15 and not 12.
    std::string text;
    const char* described;
  } rows[] = {
      {"UTF-8 with a byte-order mark", "\xef\xbb\xbf<R v=\"1\"/>", "at line 1, column 4"},
      {"ISO-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?>\n<R a='\xe9\xe9'>\xe9<F/></R>",
       "at line 2, column 12"},
      {"UTF-16LE",
       std::string("\xff\xfe<\0R\0>\0\n\0\xe9\0\x3d\xd8\xbe\xdc<\0F\0/\0>\0<\0/\0R\0>\0", 32),
       "at line 2, column 7"},
      {"UTF-16BE", std::string("\xfe\xff\0<\0F\0/\0>", 10), "at line 1, column 3"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const CXmlNode root = CXmlDocument::Unserialize(row.text).GetRootNode();
    const std::list<CXmlNode> children = root.GetChildNodes("F");
    // Rows whose root has no F child describe the root itself. That holds for the last row too,
    // where the root is the element named F.
    const CXmlNode& element = children.empty() ? root : children.front();
    EXPECT_EQ(element.DescribeAttribute("x"),
              "attribute 'x' of element '" + element.GetName() + "' " + row.described);
  }
}

TEST(XmlElements, ChildNodesInDocumentOrder) {
  const CXmlDocument doc = CXmlDocument::Unserialize(
      "<R><F n=\"1\"/><G/>text<F n=\"2\"><F n=\"nested\"/></F><!-- c --><F n=\"3\"/></R>");
  const CXmlNode root = doc.GetRootNode("R");
  // Direct children only: the F inside the second one is not listed, and the G, the text and the
  // comment between them are passed over.
  const std::list<CXmlNode> filters = root.GetChildNodes("F");
  std::vector<std::string> seen;
  for (const CXmlNode& f : filters) seen.push_back(f.GetAttribute("n"));
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(root.GetChildNodes("Filter").empty());
  EXPECT_EQ(root.GetFirstChildNode("F").GetAttribute("n"), "1");
}

TEST(XmlElements, SettersReplaceInPlaceAndKeepOrder) {
  CXmlDocument doc = CXmlDocument::CreateNew();
  CXmlNode root = doc.CreateRootNode("E");
  root.SetAttribute("a", "1");
  root.SetAttribute("b", "2");
  root.SetUint64Attribute("c", 3);
  // From here on names that exist are set again. Each keeps its place in the order and takes the
  // new value, even when its type changes, as "c" does from a number to a boolean.
  root.SetAttribute("a", "one");
  root.SetUint64Attribute("b", 22);
  root.SetBoolAttribute("c", false);
  CXmlNode child = root.CreateChildNode("C");
  root.CreateChildNode("D").CreateChildNode("F");
  // The handle to C is used after further elements were added behind it, so creating nodes must
  // not invalidate earlier handles.
  child.SetAttribute("x", "");
  EXPECT_EQ(doc.Serialize(false),
            "<?xml version=\"1.0\"?><E a=\"one\" b=\"22\" c=\"false\"><C x=\"\"/><D><F/></D></E>");
  // The formatted form has a line break after the declaration and after each tag, one tab per
  // level, a blank before "/>" and a final LF.
  EXPECT_EQ(doc.Serialize(true),
            "<?xml version=\"1.0\"?>\n<E a=\"one\" b=\"22\" c=\"false\">\n\t<C x=\"\" />\n"
            "\t<D>\n\t\t<F />\n\t</D>\n</E>\n");
}

// Setting attributes on one element, then on others, then on the first again: a name it has
// is replaced, a new one appended, whichever element was written to in between.
TEST(XmlElements, SettersReplaceAfterWritingOtherElements) {
  CXmlDocument doc = CXmlDocument::CreateNew();
  CXmlNode root = doc.CreateRootNode("R");
  root.SetAttribute("a", "1");
  CXmlNode first = root.CreateChildNode("C");
  first.SetAttribute("a", "x");
  CXmlNode second = root.CreateChildNode("C");
  second.SetAttribute("b", "y");
  // The last element written to is now a C that has no "a". The setter must look at this handle's
  // own element, or it would append a second "a" to the root.
  root.SetAttribute("a", "2");
  root.SetAttribute("z", "3");
  first.SetAttribute("a", "xx");
  first.SetAttribute("b", "new");
  root.SetAttribute("z", "33");
  second.SetAttribute("b", "yy");
  EXPECT_EQ(doc.Serialize(false),
            "<?xml version=\"1.0\"?><R a=\"2\" z=\"33\"><C a=\"xx\" b=\"new\"/>"
            "<C b=\"yy\"/></R>");

  // The same order of calls on a parsed document, where the existing attribute came from the
  // parser and not from a setter.
  CXmlDocument parsed = CXmlDocument::Unserialize("<R a=\"1\"><C/></R>");
  CXmlNode parsedRoot = parsed.GetRootNode("R");
  parsedRoot.GetFirstChildNode("C").SetAttribute("c", "1");
  parsedRoot.SetAttribute("a", "2");
  parsedRoot.SetAttribute("b", "3");
  EXPECT_EQ(parsed.Serialize(false), "<?xml version=\"1.0\"?><R a=\"2\" b=\"3\"><C c=\"1\"/></R>");
}

// ---- Handles -----------------------------------------------------------------------------

TEST(XmlHandles, NodesKeepTheirDocumentAlive) {
  // The lambda is called at once, and on return both the document and the root handle are gone.
  // The child handle alone keeps the tree, and it can still be written to and extended.
  CXmlNode child = [] {
    CXmlDocument doc = CXmlDocument::CreateNew();
    CXmlNode root = doc.CreateRootNode("R");
    return root.CreateChildNode("C");
  }();
  child.SetAttribute("a", "1");
  EXPECT_EQ(child.CreateChildNode("D").GetName(), "D");
  EXPECT_EQ(child.GetAttribute("a"), "1");

  const CXmlNode parsed = CXmlDocument::Unserialize("<R><C v=\"x\"/></R>").GetRootNode("R");
  // The list elements are handles of their own, so each of them holds the document as well.
  const std::list<CXmlNode> children = parsed.GetChildNodes("C");
  EXPECT_EQ(children.front().GetAttribute("v"), "x");
}

TEST(XmlHandles, CopiesMovesAndAssignments) {
  CXmlDocument doc = CXmlDocument::CreateNew();
  CXmlNode root = doc.CreateRootNode("R");
  // Copying a handle does not copy the element: both refer to the same one, and a change through
  // either is seen through the other.
  CXmlNode copy = root;
  copy.SetAttribute("a", "1");
  EXPECT_EQ(root.GetAttribute("a"), "1");

  CXmlNode& self = copy;
  copy = self;  // self-assignment keeps the document
  EXPECT_EQ(copy.GetAttribute("a"), "1");

  CXmlDocument other = CXmlDocument::Unserialize("<O/>");
  CXmlNode otherRoot = other.GetRootNode();
  otherRoot = root;  // drops the last node of the other document but one handle
  other = doc;       // drops the other document
  // The assigned document handle now shares the tree of doc, so it finds the root "R" and the
  // attribute set through a node copy earlier.
  EXPECT_EQ(other.GetRootNode("R").GetAttribute("a"), "1");
  EXPECT_EQ(otherRoot.GetAttribute("a"), "1");

  CXmlNode moved = std::move(copy);
  EXPECT_EQ(moved.GetAttribute("a"), "1");
  // A moved-from handle refers to no document. Using it must give a defined exception and not a
  // null access.
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { copy.GetAttribute("a"); }),  // NOLINT
            "use of a moved-from XML handle");
  CXmlDocument movedDoc = std::move(doc);
  EXPECT_EQ(ThrownMessage<CXmlException>([&] { doc.Serialize(false); }),  // NOLINT
            "use of a moved-from XML handle");
  copy = moved;  // a moved-from handle can be assigned again
  EXPECT_EQ(copy.GetAttribute("a"), "1");
  moved = movedDoc.GetRootNode();
  EXPECT_EQ(moved.GetName(), "R");
}

// A document freed leaves nothing to the next one: a built one has no root until it is given
// one and its elements no place; a parsed one places its elements in its own text, whatever
// the document before was (built, parsed from many lines, converted from UTF-16).
TEST(XmlHandles, ADocumentAfterAFreedOneStartsAfresh) {
  const struct {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each of
    // them creates and frees its document completely before it returns.
    void (*make)();
  } before[] = {
      {"built",
       [] {
         CXmlDocument doc = CXmlDocument::CreateNew();
         CXmlNode root = doc.CreateRootNode("Old");
         root.SetAttribute("a", "1");
         root.CreateChildNode("C").SetAttribute("b", "2");
         EXPECT_EQ(doc.Serialize(false), "<?xml version=\"1.0\"?><Old a=\"1\"><C b=\"2\"/></Old>");
       }},
      {"parsed from many lines",
       [] {
         const CXmlNode root = CXmlDocument::Unserialize("\n\n\n<Old>\n\n<C a='1'/></Old>")
                                   .GetRootNode()
                                   .GetFirstChildNode("C");
         EXPECT_EQ(root.DescribeAttribute("a"), "attribute 'a' of element 'C' at line 6, column 1");
       }},
      {"converted from UTF-16",
       [] {
         const CXmlNode root =
             CXmlDocument::Unserialize(std::string("\xfe\xff\0\n\0\n\0<\0O\0/\0>", 14))
                 .GetRootNode();
         EXPECT_EQ(root.DescribeAttribute("a"), "attribute 'a' of element 'O' at line 3, column 1");
       }},
  };
  for (const auto& row : before) {
    SCOPED_TRACE(row.name);
    // The earlier document is made and freed here, and once more further down, because the checks
    // in between create documents themselves and would otherwise be what comes before the parsed
    // one.
    row.make();
    {
      CXmlDocument built = CXmlDocument::CreateNew();
      EXPECT_EQ(ThrownMessage<CXmlException>([&] { built.Serialize(false); }),
                "document has no root element");
      EXPECT_EQ(ThrownMessage<CXmlException>([&] { built.GetRootNode(); }),
                "document has no root element");
      CXmlNode root = built.CreateRootNode("New");
      root.SetAttribute("a", "x");
      root.CreateChildNode("C").SetAttribute("a", "y");
      // No line or column may appear here. A place in this message could only be left over from
      // the parsed document that was freed before.
      EXPECT_EQ(ThrownMessage<CXmlException>([&] { root.GetGuidAttribute("a"); }),
                "attribute 'a' of element 'New': 'x' is not a GUID");
      EXPECT_EQ(built.Serialize(false), "<?xml version=\"1.0\"?><New a=\"x\"><C a=\"y\"/></New>");
    }
    row.make();
    const CXmlNode parsed = CXmlDocument::Unserialize("<New a='x'/>").GetRootNode("New");
    EXPECT_EQ(ThrownMessage<CXmlException>([&] { parsed.GetBoolAttribute("a"); }),
              "attribute 'a' of element 'New' at line 1, column 1: 'x' is not a boolean");
  }
}

TEST(XmlHandles, ThreadsShareHandlesOfOneDocumentAndConvertTheirOwn) {
  const CXmlDocument shared = CXmlDocument::Unserialize("<R><C v=\"shared\"/></R>");
  const CXmlNode sharedRoot = shared.GetRootNode("R");
  // One slot for each thread, allocated up front. The threads write to different elements and the
  // vector does not grow meanwhile, so no lock is needed.
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < results.size(); ++t) {
    // The index is captured by value because the loop changes it while the threads run. The other
    // two are references, valid because the threads are joined before this function ends.
    threads.emplace_back([&sharedRoot, &results, t] {
      std::string result;
      for (int i = 0; i < 200; ++i) {
        const CXmlNode copy = sharedRoot;  // reference counting from many threads
        // The shared document is only read from the threads; everything that writes goes to a
        // document which the thread has made for itself.
        const std::string value = copy.GetFirstChildNode("C").GetAttribute("v");
        CXmlDocument own = CXmlDocument::CreateNew();
        own.CreateRootNode("T").SetUint64Attribute("i", static_cast<std::uint64_t>(i));
        // The result is overwritten on each round, so what remains is from the last one, i = 199,
        // joined to the shared value: "shared199".
        result =
            value + CXmlDocument::Unserialize(own.Serialize(false)).GetRootNode().GetAttribute("i");
      }
      results[t] = result;
    });
  }
  // All threads have to end before the results are read, and a std::thread destroyed without being
  // joined would end the program.
  for (std::thread& thread : threads) thread.join();
  for (const std::string& result : results) EXPECT_EQ(result, "shared199");
}

}  // namespace
