// Hostile documents for every reader: entity expansion, external entities, a huge attribute,
// deep nesting, many attributes, and documents cut off at every byte. Each read ends with a
// record or a std::exception (never a crash, a hang, or another exception type), and no
// file is opened while reading.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "exc/exc.h"
#include "model_equality.h"
#include "xmlpp/xmlpp.h"
#include "zelclientinteractionlib/SEventConfig.h"
#include "zelclientinteractionlib/SJobConfiguration.h"
#include "zelclientinteractionlib/SSessionSerialization.h"
#include "zelclientinteractionlib/VersionSerialization.h"
#include "zelclientinteractionlib/ZelOwnershipInfo.h"
#include "zelclientinteractionlib/ZelProductInfo.h"

// ---- Files opened while reading ------------------------------------------------------------
//
// With glibc the test program defines fopen, open and their kin. The program's definitions
// come first for the whole process, shared libraries included, so every file that the
// library, pugixml or the C++ library opens passes through them: they count the files opened
// while a FileWatch is alive and hand the call on to the C library.
#if defined(__GLIBC__)
#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>

// The build hides symbols by default; these must be seen by the dynamic linker.
#define INTERPOSED __attribute__((visibility("default")))

namespace {

int g_watching = 0;
std::vector<std::string> g_opened;

void Opening(const char* path) {
  if (g_watching > 0) g_opened.push_back(path != nullptr ? path : "(null)");
}

template <typename Function>
Function Next(const char* name) {
  void* const symbol = dlsym(RTLD_NEXT, name);
  Function function;
  static_assert(sizeof(function) == sizeof(symbol), "function and object pointers differ");
  std::memcpy(&function, &symbol, sizeof(function));
  return function;
}

}  // namespace

extern "C" {

INTERPOSED FILE* fopen(const char* path, const char* mode) {
  Opening(path);
  static const auto next = Next<FILE* (*)(const char*, const char*)>("fopen");
  return next(path, mode);
}

INTERPOSED FILE* fopen64(const char* path, const char* mode) {
  Opening(path);
  static const auto next = Next<FILE* (*)(const char*, const char*)>("fopen64");
  return next(path, mode);
}

INTERPOSED int open(const char* path, int flags, ...) {
  Opening(path);
  va_list arguments;
  va_start(arguments, flags);
  const int mode = va_arg(arguments, int);
  va_end(arguments);
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  return next(path, flags, mode);
}

INTERPOSED int open64(const char* path, int flags, ...) {
  Opening(path);
  va_list arguments;
  va_start(arguments, flags);
  const int mode = va_arg(arguments, int);
  va_end(arguments);
  static const auto next = Next<int (*)(const char*, int, ...)>("open64");
  return next(path, flags, mode);
}

INTERPOSED int openat(int directory, const char* path, int flags, ...) {
  Opening(path);
  va_list arguments;
  va_start(arguments, flags);
  const int mode = va_arg(arguments, int);
  va_end(arguments);
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
  return next(directory, path, flags, mode);
}

INTERPOSED int openat64(int directory, const char* path, int flags, ...) {
  Opening(path);
  va_list arguments;
  va_start(arguments, flags);
  const int mode = va_arg(arguments, int);
  va_end(arguments);
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat64");
  return next(directory, path, flags, mode);
}

}  // extern "C"

namespace {

// Counts the files opened while it lives.
class FileWatch {
 public:
  FileWatch() {
    g_opened.clear();
    ++g_watching;
  }
  ~FileWatch() { --g_watching; }
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;
  static bool Available() { return true; }
  std::vector<std::string> Opened() const { return g_opened; }
};

}  // namespace
#else
namespace {

class FileWatch {
 public:
  static bool Available() { return false; }
  std::vector<std::string> Opened() const { return {}; }
};

}  // namespace
#endif

using tebplatform::model::structs::SJobSession;
using zelclientinteractionlib::SEventConfig;
using zelclientinteractionlib::SJobConfiguration;
using zelclientinteractionlib::SSessionSerialization;
using zelclientinteractionlib::SVersionSerialization;
using zelclientinteractionlib::SZelOwnershipInfo;
using zelclientinteractionlib::SZelProductInfo;

namespace {

const char kDoctypeReason[] = "document type declarations are not supported";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Example(const char* name) {
  return ReadFile(std::string(ZELCI_SOURCE_DIR) + "/examples/" + name);
}

// Every record's reader, giving the record written again (so that records compare as text).
struct Reader {
  const char* kind;
  const char* example;  // a file in examples/
  std::function<std::string(const std::string&)> read;
};

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers = {
      {"event configuration", "event-config.xml",
       [](const std::string& xml) { return SEventConfig::FromXmlString(xml).ToXmlString(); }},
      {"job configuration", "job-configuration.xml",
       [](const std::string& xml) { return SJobConfiguration::FromXmlString(xml).ToXmlString(); }},
      {"session", "session.xml",
       [](const std::string& xml) {
         return SSessionSerialization(SSessionSerialization::FromXmlString(xml)).ToXmlString();
       }},
      {"product information", "product-info.xml",
       [](const std::string& xml) { return SZelProductInfo::FromXmlString(xml).ToXmlString(); }},
      {"version", "version.xml",
       [](const std::string& xml) {
         return SVersionSerialization::ToXmlString(SVersionSerialization::FromXmlString(xml, ""),
                                                   "Version");
       }},
      {"ownership", "ownership.xml",
       [](const std::string& xml) { return SZelOwnershipInfo::FromXmlString(xml).ToXmlString(); }},
  };
  return readers;
}

// What a read ended with: the record written again, or the exception's chain of messages.
struct Outcome {
  bool read = false;
  std::string record;  // when read
  std::string chain;   // when not: every message, outermost first
};

Outcome ReadWith(const Reader& reader, const std::string& xml) {
  Outcome outcome;
  try {
    outcome.record = reader.read(xml);
    outcome.read = true;
  } catch (const std::exception& e) {
    outcome.chain = exc::DescribeChain(e);
  } catch (...) {
    ADD_FAILURE() << reader.kind << ": an exception that is not a std::exception";
  }
  return outcome;
}

// The parse exception's message for text, or "read".
std::string ParseOutcome(const std::string& text) {
  try {
    xmlpp::CXmlDocument::Unserialize(text);
    return "read";
  } catch (const xmlpp::CXmlParseException& e) {
    return e.reason();
  }
}

// Where the root element's start tag begins: the first '<' that opens neither a comment nor
// a processing instruction (the examples hold no other markup before their root).
std::size_t RootStart(const std::string& text) {
  std::size_t p = text.find('<');
  while (p != std::string::npos && (text.compare(p, 4, "<!--") == 0 || text[p + 1] == '?')) {
    p = text.find('<', text.find('>', p));
  }
  return p;
}

long PeakKilobytes() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// ---- The test's own watch ------------------------------------------------------------------

TEST(HostileInput, FileWatchSeesFilesOpenedInsideSharedLibraries) {
  if (!FileWatch::Available()) GTEST_SKIP() << "files opened are counted with glibc only";
  FileWatch watch;
  { std::ifstream in(std::string(ZELCI_SOURCE_DIR) + "/examples/session.xml"); }
  const std::vector<std::string> opened = watch.Opened();
  ASSERT_EQ(opened.size(), 1u);  // opened inside the C++ library
  EXPECT_NE(opened[0].find("session.xml"), std::string::npos);
}

// ---- Entities ------------------------------------------------------------------------------

// A file whose text must never show up in anything a read returns or throws.
class HostileEntities : public testing::Test {
 protected:
  void SetUp() override {
    secretPath_ = std::string(ZELCI_BINARY_DIR) + "/hostile-input-secret.txt";
    std::ofstream out(secretPath_.c_str(), std::ios::binary);
    out << kSecret;
    ASSERT_TRUE(out.good());
  }
  void TearDown() override { std::remove(secretPath_.c_str()); }

  static constexpr const char* kSecret = "7f3a9c-secret-file-content-e41b";
  std::string secretPath_;
};

constexpr const char* HostileEntities::kSecret;

// Ten levels of ten references each: 10^9 "lol" if expanded.
std::string BillionLaughs(const std::string& root) {
  std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n  <!ENTITY lol0 \"lol\">\n";
  for (int level = 1; level <= 9; ++level) {
    doc += "  <!ENTITY lol" + std::to_string(level) + " \"";
    for (int i = 0; i < 10; ++i) doc += "&lol" + std::to_string(level - 1) + ";";
    doc += "\">\n";
  }
  return doc + "]>\n";
}

TEST_F(HostileEntities, NothingIsExpandedOrLoaded) {
  const std::string event = "<EventConfig><V1 isSupported=\"true\" path=\"&e;\"/></EventConfig>";
  const std::string fileUri = "file://" + secretPath_;
  std::string quadratic = "<!DOCTYPE EventConfig [<!ENTITY e \"" + std::string(100000, 'q') +
                          "\">]><EventConfig><V1 isSupported=\"true\" path=\"";
  for (int i = 0; i < 10000; ++i) quadratic += "&e;";
  quadratic += "\"/></EventConfig>";
  std::string utf16Laughs = "\xff\xfe";
  for (const char c : BillionLaughs("EventConfig") + event) {
    utf16Laughs += c;
    utf16Laughs += '\0';
  }

  const struct {
    const char* what;
    std::string text;
    const char* reason;  // of the XML component
  } rows[] = {
      {"billion laughs",
       BillionLaughs("EventConfig") +
           "<EventConfig><V1 isSupported=\"true\" path=\"&lol9;\"/></EventConfig>",
       kDoctypeReason},
      {"billion laughs in UTF-16", utf16Laughs, kDoctypeReason},
      {"quadratic blow-up", quadratic, kDoctypeReason},
      {"external entity, file URI",
       "<!DOCTYPE EventConfig [<!ENTITY e SYSTEM \"" + fileUri + "\">]>" + event, kDoctypeReason},
      {"external entity, plain path",
       "<!DOCTYPE EventConfig [<!ENTITY e SYSTEM \"" + secretPath_ + "\">]>" + event,
       kDoctypeReason},
      {"external entity, /etc/passwd",
       "<!DOCTYPE EventConfig [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + event,
       kDoctypeReason},
      {"parameter entity",
       "<!DOCTYPE EventConfig [<!ENTITY % p SYSTEM \"" + fileUri + "\"> %p;]>" + event,
       kDoctypeReason},
      {"external subset", "<!DOCTYPE EventConfig SYSTEM \"" + fileUri + "\">" + event,
       kDoctypeReason},
      {"public identifier",
       "<!DOCTYPE EventConfig PUBLIC \"-//x//y//EN\" \"" + fileUri + "\">" + event, kDoctypeReason},
      {"declaration after the root", event + "<!DOCTYPE EventConfig SYSTEM \"" + fileUri + "\">",
       kDoctypeReason},
      {"reference without any declaration", event, "reference to the undeclared entity 'e'"},
      {"XInclude is an element like any other",
       "<EventConfig xmlns:xi=\"http://www.w3.org/2001/XInclude\"><V1 isSupported=\"true\" "
       "path=\"plain\"/><xi:include href=\"" +
           fileUri + "\" parse=\"text\"/></EventConfig>",
       "read"},
  };

  std::string passwdLine;
  {
    std::ifstream passwd("/etc/passwd");
    std::getline(passwd, passwdLine);
  }
  FileWatch watch;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(ParseOutcome(row.text), row.reason);
    for (const Reader& reader : Readers()) {
      SCOPED_TRACE(reader.kind);
      const Outcome outcome = ReadWith(reader, row.text);
      const std::string seen = outcome.record + outcome.chain;
      EXPECT_EQ(seen.find(kSecret), std::string::npos);
      if (!passwdLine.empty()) {
        EXPECT_EQ(seen.find(passwdLine), std::string::npos);
      }
      if (std::string(row.reason) == "read" && std::string(reader.kind) == "event configuration") {
        EXPECT_TRUE(outcome.read) << outcome.chain;
        EXPECT_EQ(SEventConfig::FromXmlString(row.text).path, "plain");
      } else {
        EXPECT_FALSE(outcome.read);
      }
    }
  }
  EXPECT_EQ(watch.Opened(), std::vector<std::string>());
}

// ---- Size ----------------------------------------------------------------------------------

TEST(HostileInput, FiftyMegabyteAttribute) {
  std::string value(50u << 20, 'x');
  // A few bytes that are written as references, spread over the value.
  const char special[] = "<&>\"'\t\r\n\x01";
  for (std::size_t i = 0; i < sizeof(special) - 1; ++i) {
    value[i * (value.size() / (sizeof(special) - 1))] = special[i];
  }
  value.back() = '&';
  const long before = PeakKilobytes();
  FileWatch watch;
  SEventConfig config(value);
  const std::string xml = config.ToXmlString();
  EXPECT_EQ(SEventConfig::FromXmlString(xml).path, value);

  // Cut off in the middle of the value.
  const std::string cut = xml.substr(0, xml.size() / 2);
  const Outcome outcome = ReadWith(Readers()[0], cut);
  EXPECT_FALSE(outcome.read);
  EXPECT_EQ(watch.Opened(), std::vector<std::string>());
  std::printf("peak memory grew by %ld MB for a %zu MB document\n",
              (PeakKilobytes() - before) / 1024, xml.size() >> 20);
}

// One element inside every reader's root holds a million nested elements; readers ignore
// what they do not know, so each gives the record of the plain example. Parsing, the checks
// and freeing the document all work without recursion.
TEST(HostileInput, MillionNestedElementsInsideEveryRoot) {
  const int depth = 1000000;
  std::string nest;
  nest.reserve(7 * static_cast<std::size_t>(depth) + 16);
  for (int i = 0; i < depth; ++i) nest += "<n>";
  for (int i = 0; i < depth; ++i) nest += "</n>";
  std::vector<std::string> examples;
  for (const Reader& reader : Readers()) examples.push_back(Example(reader.example));
  const long before = PeakKilobytes();
  FileWatch watch;
  for (std::size_t r = 0; r < Readers().size(); ++r) {
    const Reader& reader = Readers()[r];
    SCOPED_TRACE(reader.kind);
    const std::string& example = examples[r];
    const Outcome plain = ReadWith(reader, example);
    ASSERT_TRUE(plain.read) << plain.chain;
    // After the root's start tag; a root written as an empty element (the only element of
    // its document, whose values may hold '>') gets an end tag.
    const std::size_t rootStart = RootStart(example);
    const bool empty = example.find('<', rootStart + 1) == std::string::npos;
    const std::size_t tagEnd = empty ? example.rfind("/>") + 1 : example.find('>', rootStart);
    std::string nested;
    if (empty) {
      const std::size_t nameEnd = example.find_first_of(" \t\r\n/", rootStart);
      nested = example.substr(0, tagEnd - 1) + ">" + nest + "</" +
               example.substr(rootStart + 1, nameEnd - rootStart - 1) + ">" +
               example.substr(tagEnd + 1);
    } else {
      nested = example.substr(0, tagEnd + 1) + nest + example.substr(tagEnd + 1);
    }
    const Outcome deep = ReadWith(reader, nested);
    EXPECT_TRUE(deep.read) << deep.chain;
    EXPECT_EQ(deep.record, plain.record);
    // Unclosed at the bottom: an exception, however deep.
    const Outcome unclosed = ReadWith(reader, nested.substr(0, nested.find("</n>")));
    EXPECT_FALSE(unclosed.read);
  }
  EXPECT_EQ(watch.Opened(), std::vector<std::string>());
  std::printf("peak memory grew by %ld MB for %d nested elements\n",
              (PeakKilobytes() - before) / 1024, depth);
}

// Repeated names among very many attributes, also names alike in their first bytes.
TEST(HostileInput, HundredThousandAttributes) {
  const struct {
    const char* what;
    std::string prefix;
  } shapes[] = {{"short names", "a"},
                {"names alike in their first 24 bytes", "attribute_prefix_common_"}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.what);
    std::string attributes;
    for (int i = 0; i < 100000; ++i) {
      attributes += " " + shape.prefix + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    }
    const std::string head = "<EventConfig";
    const std::string tail = "><V1 isSupported=\"false\" path=\"p\"/></EventConfig>";
    EXPECT_EQ(SEventConfig::FromXmlString(head + attributes + tail).path, "p");
    const std::string again = " " + shape.prefix + "77777=\"again\"";
    const std::size_t middle = attributes.find(' ', attributes.size() / 2);
    const std::string duplicated =
        head + attributes.substr(0, middle) + again + attributes.substr(middle) + tail;
    EXPECT_EQ(ParseOutcome(duplicated),
              "duplicate attribute '" + shape.prefix + "77777' on element 'EventConfig'");
  }
}

// ---- Truncation ----------------------------------------------------------------------------

// Every prefix of a real document: the whole record once the root element is complete (and
// the prefix ends with a whole character of unit bytes), an exception before.
void ExpectEveryPrefix(const Reader& reader, const std::string& text, std::size_t rootEnd,
                       std::size_t unit) {
  const Outcome whole = ReadWith(reader, text);
  ASSERT_TRUE(whole.read) << whole.chain;
  for (std::size_t size = 0; size <= text.size(); ++size) {
    const Outcome outcome = ReadWith(reader, text.substr(0, size));
    if (size < rootEnd || size % unit != 0) {
      EXPECT_FALSE(outcome.read) << "read a document cut after " << size << " bytes";
    } else {
      EXPECT_TRUE(outcome.read) << size << ": " << outcome.chain;
      EXPECT_EQ(outcome.record, whole.record) << size;
    }
  }
}

TEST(HostileInput, CutOffAtEveryByte) {
  const Reader& job = Readers()[1];
  const Reader& session = Readers()[2];
  const std::string jobText = Example(job.example);
  const std::string sessionText = Example(session.example);
  FileWatch watch;
  {
    SCOPED_TRACE("job configuration");
    ExpectEveryPrefix(job, jobText, jobText.rfind('>') + 1, 1);
  }
  {
    SCOPED_TRACE("session");
    ExpectEveryPrefix(session, sessionText, sessionText.rfind('>') + 1, 1);
  }
  {
    SCOPED_TRACE("session in UTF-16");
    std::string utf16 = "\xfe\xff";
    for (const char c : sessionText) {
      utf16 += '\0';
      utf16 += c;
    }
    ExpectEveryPrefix(session, utf16, utf16.rfind('>') + 1, 2);
  }
  EXPECT_EQ(watch.Opened(), std::vector<std::string>());
}

}  // namespace
