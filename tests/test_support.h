// Helpers shared by the tests: reading start tags straight from serialized text (so attribute
// order is seen as written, not as the XML component reports it), reading files, the messages
// of nested exceptions, and running commands.
#ifndef ZELCLIENTINTERACTIONLIB_TESTS_TEST_SUPPORT_H_
#define ZELCLIENTINTERACTIONLIB_TESTS_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "xmlpp/xmlpp.h"

namespace test_support {

// The bytes of a file; a file that cannot be opened fails the test and reads as empty.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes on one line of text: printable ASCII as it is, a backslash doubled, every other byte as
// \xHH (lower-case hex). The form the reader's oracle stores and tests/interop/peers.py prints.
inline std::string ShowBytes(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (u >= 0x20 && u < 0x7f) {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    }
  }
  return out;
}

// The message of an exception and those of the causes nested in it, outermost first.
inline std::vector<std::string> MessageChain(const std::exception& e) {
  std::vector<std::string> messages{e.what()};
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& cause) {
    const std::vector<std::string> inner = MessageChain(cause);
    messages.insert(messages.end(), inner.begin(), inner.end());
  }
  return messages;
}

// The level a record's reader puts above the exception of a value's conversion (a code, an
// ownership type, a version): "attribute 'recType' of element 'Filter' at line 3, column 3".
// Built against an XML component without the DescribeAttribute extension, the reader gives no
// position, and names the element only where it knows the name (named false: the caller
// chose the element).
inline std::string AttributeLevel(const std::string& attribute, const std::string& element,
                                  const std::string& place, bool named = true) {
#if defined(XMLPP_HAS_DESCRIBE_ATTRIBUTE)
  static_cast<void>(named);
  return "attribute '" + attribute + "' of element '" + element + "' " + place;
#else
  static_cast<void>(place);
  return "attribute '" + attribute + "'" + (named ? " of element '" + element + "'" : "");
#endif
}

// Attribute names with their raw (still escaped) values, in the order of the text.
using Attributes = std::vector<std::pair<std::string, std::string>>;

struct Tag {
  std::string name;
  Attributes attributes;

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& a : attributes) names.push_back(a.first);
    return names;
  }
  friend bool operator==(const Tag& a, const Tag& b) {
    return a.name == b.name && a.attributes == b.attributes;
  }
  friend std::ostream& operator<<(std::ostream& out, const Tag& tag) {
    out << '<' << tag.name;
    for (const auto& a : tag.attributes) out << ' ' << a.first << "='" << a.second << '\'';
    return out << '>';
  }
};

// The start tags of serialized text, in document order.
inline std::vector<Tag> StartTags(const std::string& text) {
  std::vector<Tag> tags;
  std::size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string::npos) {
    ++pos;
    if (pos >= text.size() || text[pos] == '?' || text[pos] == '/' || text[pos] == '!') continue;
    Tag tag;
    const std::size_t nameEnd = text.find_first_of(" \t\r\n/>", pos);
    if (nameEnd == std::string::npos) break;
    tag.name = text.substr(pos, nameEnd - pos);
    pos = nameEnd;
    for (;;) {
      pos = text.find_first_not_of(" \t\r\n", pos);
      if (pos == std::string::npos || text[pos] == '/' || text[pos] == '>') break;
      const std::size_t eq = text.find('=', pos);
      if (eq == std::string::npos || eq + 1 >= text.size()) break;
      const char quote = text[eq + 1];
      const std::size_t end = text.find(quote, eq + 2);
      if (end == std::string::npos) break;
      tag.attributes.emplace_back(text.substr(pos, eq - pos), text.substr(eq + 2, end - eq - 2));
      pos = end + 1;
    }
    tags.push_back(tag);
  }
  return tags;
}

// The attributes of the first start tag named element; a test failure when there is none.
inline Attributes AttributesInText(const std::string& text, const std::string& element) {
  for (const Tag& tag : StartTags(text)) {
    if (tag.name == element) return tag.attributes;
  }
  ADD_FAILURE() << "no element " << element << " in " << text;
  return Attributes();
}

inline std::vector<std::string> Names(const Attributes& attributes) {
  std::vector<std::string> names;
  for (const auto& a : attributes) names.push_back(a.first);
  return names;
}

// The messages found below a guard are exactly causes, or, given one text alone, one of them
// mentions it.
inline void ExpectCauses(const std::vector<std::string>& found,
                         const std::vector<std::string>& causes) {
  ASSERT_FALSE(found.empty()) << "no cause nested";
  if (causes.size() == 1) {
    std::string all;
    for (const std::string& cause : found) all += cause + "\n";
    EXPECT_NE(std::string::npos, all.find(causes[0])) << all;
  } else {
    EXPECT_EQ(causes, found);
  }
}

// The message of the E that f throws; another exception type fails the test.
template <typename E, typename F>
std::string ThrownMessage(F f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "<nothing thrown>";
}

struct CommandResult {
  int status;       // the exit status; -1 when the command could not run or was killed
  std::string out;  // standard output and standard error
};

// Runs a shell command and collects what it prints.
inline CommandResult RunCommand(const std::string& command) {
  CommandResult result{-1, std::string()};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

}  // namespace test_support

#endif  // ZELCLIENTINTERACTIONLIB_TESTS_TEST_SUPPORT_H_
