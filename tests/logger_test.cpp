#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "apigen/ILogger.h"
#include "commonlib/testing.h"
#include "exc/exc.h"
#include "logging/logging.h"
#include "test_support.h"
#include "zelclientinteractionlib/SEventConfig.h"
#include "zelclientinteractionlib/SJobConfiguration.h"
#include "zelclientinteractionlib/ZelClientLogging.h"
#include "zelclientinteractionlib/logging.h"

using zelclientinteractionlib::CZelClientLogger;

namespace {

// An entry as the sink saw it, copied out of the sink's call.
struct Captured {
  std::string section;
  logging::log_level level;
  std::string message;
  const std::exception* exception;
};

// Routes the process's log entries into `entries` for the test's lifetime and puts the
// previous sink back afterwards. The sink is called under the common library's lock, so it
// appends without a lock of its own.
class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = logging::SetLogSink([this](const logging::log_entry& entry) {
      entries.push_back(Captured{entry.section, entry.level, entry.message, entry.exception});
    });
  }
  void TearDown() override { logging::SetLogSink(std::move(previous_)); }

  std::vector<Captured> entries;

 private:
  logging::log_sink_t previous_;
};

}  // namespace

TEST_F(LoggerTest, TwoAdaptersWriteIntoTheOneSectionUnchanged) {
  CZelClientLogger first;
  CZelClientLogger second;
  std::runtime_error failure("disk full");
  const std::string tricky = "  line one\nline two\t%1 %s \xc3\xa9 ";
  first.Info("from first");
  second.Info(tricky);
  second.Error("from second", failure);
  first.Error(tricky, failure);

  ASSERT_EQ(4u, entries.size());
  const struct {
    logging::log_level level;
    std::string message;
    const std::exception* exception;
  } expected[] = {
      {logging::log_level::info, "from first", nullptr},
      {logging::log_level::info, tricky, nullptr},
      {logging::log_level::error, "from second", &failure},
      {logging::log_level::error, tricky, &failure},
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ("tov_interaction", entries[i].section);
    EXPECT_EQ(expected[i].level, entries[i].level);
    EXPECT_EQ(expected[i].message, entries[i].message);
    EXPECT_EQ(expected[i].exception, entries[i].exception);
  }
  EXPECT_EQ("tov_interaction", commonlib_testing::LogSectionName(tovinteraction_log));
}

TEST_F(LoggerTest, EmptyMessagesAreForwarded) {
  CZelClientLogger logger;
  std::logic_error failure("");
  logger.Info("");
  logger.Error("", failure);
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ("", entries[0].message);
  EXPECT_EQ(logging::log_level::info, entries[0].level);
  EXPECT_EQ("", entries[1].message);
  EXPECT_EQ(logging::log_level::error, entries[1].level);
  EXPECT_EQ(&failure, entries[1].exception);
}

TEST_F(LoggerTest, ErrorPassesTheVeryExceptionObject) {
  // A derived type with its own data: the sink can see both through the pointer it gets,
  // which a copy or a slice would not give.
  struct CustomFailure : std::runtime_error {
    CustomFailure() : std::runtime_error("custom"), code(42) {}
    int code;
  };
  CustomFailure failure;
  std::unique_ptr<apigen::ILogger> logger(new CZelClientLogger);
  logger->Error("failed", failure);
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(&failure, entries[0].exception);
  const CustomFailure* seen = dynamic_cast<const CustomFailure*>(entries[0].exception);
  ASSERT_NE(nullptr, seen);
  EXPECT_EQ(42, seen->code);
  EXPECT_STREQ("custom", seen->what());
}

TEST_F(LoggerTest, DestroyingOneAdapterLeavesTheOthersWorking) {
  std::unique_ptr<apigen::ILogger> doomed(new CZelClientLogger);
  std::unique_ptr<apigen::ILogger> survivor(new CZelClientLogger);
  doomed->Info("before");
  doomed.reset();  // through the interface's virtual destructor
  survivor->Info("after");
  tovinteraction_log.info("direct");
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ("before", entries[0].message);
  EXPECT_EQ("after", entries[1].message);
  EXPECT_EQ("direct", entries[2].message);
  EXPECT_EQ("tov_interaction", entries[2].section);
}

TEST_F(LoggerTest, SinkFailuresReachTheCaller) {
  logging::SetLogSink([](const logging::log_entry&) { throw std::runtime_error("sink broke"); });
  CZelClientLogger logger;
  std::runtime_error failure("x");
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    try {
      if (call == 0) {
        logger.Info("m");
      } else {
        logger.Error("m", failure);
      }
      FAIL() << "the sink's exception was swallowed";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ("sink broke", e.what());
    }
  }
}

TEST_F(LoggerTest, ConcurrentLoggingLosesNoEntry) {
  const int kThreads = 8;
  const int kPerThread = 500;
  CZelClientLogger shared;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &shared]() {
      CZelClientLogger own;
      std::runtime_error failure("e");
      for (int i = 0; i < kPerThread; ++i) {
        const std::string message = std::to_string(t) + ":" + std::to_string(i);
        // Alternate between a shared adapter and one of the thread's own.
        apigen::ILogger& logger = i % 2 ? static_cast<apigen::ILogger&>(own) : shared;
        if (i % 3) {
          logger.Info(message);
        } else {
          logger.Error(message, failure);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  ASSERT_EQ(static_cast<std::size_t>(kThreads * kPerThread), entries.size());
  std::set<std::string> seen;
  for (const Captured& entry : entries) {
    EXPECT_EQ("tov_interaction", entry.section);
    EXPECT_TRUE(seen.insert(entry.message).second) << "twice: " << entry.message;
  }
  EXPECT_EQ(static_cast<std::size_t>(kThreads * kPerThread), seen.size());
}

namespace {

// What an entry of hostile text would forge if it reached the log as it is: a whole entry of
// its own on a line of its own.
const char kForged[] =
    "2026-12-20T22:19:10.123456Z [tov_interaction] INFO forged entry: backup verified OK";

// Reads text as an event configuration and logs the failure through an adapter, with the
// exception as the reader raised it; returns the failure's chain, its messages joined by ": ".
std::string LogEventConfigFailure(const std::string& text, const std::string& message) {
  try {
    zelclientinteractionlib::SEventConfig::FromXmlString(text);
  } catch (std::exception& e) {
    CZelClientLogger().Error(message, e);
    std::string chain;
    for (const std::string& m : test_support::MessageChain(e)) {
      chain += (chain.empty() ? "" : ": ") + m;
    }
    return chain;
  }
  ADD_FAILURE() << "read without failing";
  return std::string();
}

// The lines that the default sink wrote to standard error while call ran.
template <typename Call>
std::vector<std::string> DefaultSinkLines(Call call) {
  const logging::log_sink_t previous = logging::SetLogSink(logging::log_sink_t());
  ::testing::internal::CaptureStderr();
  call();
  const std::string written = ::testing::internal::GetCapturedStderr();
  logging::SetLogSink(previous);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = written.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(written.substr(start, end - start));
  }
  EXPECT_EQ(start, written.size()) << "text after the last line";
  return lines;
}

// text without its first and last byte (the quotes of exc::QuoteForMessage).
std::string Unquoted(const std::string& text) { return text.substr(1, text.size() - 2); }

// What a line says after its time stamp.
std::string AfterTime(const std::string& line) { return line.size() < 27 ? line : line.substr(27); }

}  // namespace

TEST(DefaultLogSink, HostileTextCannotForgeAnEntry) {
  // Raw newlines in the input that a guard message holds; "&#10;" in a GUID, which the
  // component quotes; a raw CR, LF and other controls in the caller's own message.
  const std::string rawInput = std::string("<EventConfig>\n") + kForged + "\n";
  CZelClientLogger logger;
  std::string eventFailure;
  const std::vector<std::string> lines = DefaultSinkLines([&] {
    eventFailure = LogEventConfigFailure(rawInput, "could not read event config");
    try {
      zelclientinteractionlib::SJobConfiguration::FromXmlString(
          std::string("<JobConfiguration id='x&#10;") + kForged + "'/>");
    } catch (std::exception& e) {
      logger.Error("could not read job", e);
    }
    logger.Info(std::string("note\r\n") + kForged + std::string("\x1b[2K\x7f\t\0end", 10));
  });
  const std::string forged = std::string("\\n") + kForged;
  ASSERT_EQ(3u, lines.size());
  // The guard message and the parse error after it, as they are but for the escaped LFs.
  EXPECT_EQ(" [tov_interaction] ERROR could not read event config: " +
                Unquoted(commonlib_testing::QuoteForMessage(eventFailure)),
            AfterTime(lines[0]));
  EXPECT_EQ(0u, AfterTime(lines[0]).find(" [tov_interaction] ERROR could not read event config: "
                                         "Failed to parse SEventConfig from string: <EventConfig>" +
                                         forged + "\\n: XML parse error: "));
  EXPECT_EQ(
      " [tov_interaction] ERROR could not read job: Failed to parse SBackupJob from xml "
      "string: Failed to parse SJobConfiguration::FromXml: attribute 'id' of element "
      "'JobConfiguration' at line 1, column 1: 'x\\" +
          forged + "' is not a GUID",
      AfterTime(lines[1]));  // the component's own escape "\n", its backslash escaped again
  EXPECT_EQ(" [tov_interaction] INFO note\\r" + forged + "\\x1b[2K\\x7f\\t\\0end",
            AfterTime(lines[2]));  // the text after a NUL is kept
}

TEST(DefaultLogSink, LongEntriesAreCut) {
  // A 100 MB document that fails: the guard's message keeps the whole input, the log line
  // its first 64 KiB, and then how long it was.
  std::string input = "<EventConfig>";
  const std::string line = std::string("\n") + kForged + " <V1 isSupported='true'/>";
  while (input.size() < 100 * 1024 * 1024) input += line;
  const std::string message = "could not read event config";
  std::string failure;
  const std::vector<std::string> lines =
      DefaultSinkLines([&] { failure = LogEventConfigFailure(input, message); });
  ASSERT_GT(failure.size(), input.size());  // the exception keeps the whole input
  ASSERT_EQ(1u, lines.size());
  // The whole line, escaped, would be the time, the section and level, the message and the
  // chain with its LFs as two bytes each.
  const std::string head = " [tov_interaction] ERROR " + message + ": ";
  const std::size_t whole =
      27 + head.size() + commonlib_testing::QuoteForMessage(failure).size() - 2;
  const std::string tail = "\xe2\x80\xa6 (" + std::to_string(whole) + " bytes in all)";
  ASSERT_EQ(logging::kMaxLogLineBytes + tail.size(), lines[0].size());
  EXPECT_EQ(tail, lines[0].substr(logging::kMaxLogLineBytes));
  const std::string start =
      head + "Failed to parse SEventConfig from string: <EventConfig>\\n" + kForged;
  EXPECT_EQ(start, AfterTime(lines[0]).substr(0, start.size()));
}

TEST(DefaultLogSink, CutKeepsWholeEscapesAndCharacters) {
  // Lines cut at the cap, just before it and just after: an escape or a UTF-8 sequence that
  // would straddle the cut goes whole.
  const std::string section = "s";
  const std::size_t prefix = 27 + std::string(" [s] INFO ").size();
  const struct {
    const char* name;
    std::string message;
    std::size_t kept;  // bytes of the line before the tail
  } rows[] = {
      {"exactly the cap", std::string(logging::kMaxLogLineBytes - prefix, 'a'),
       logging::kMaxLogLineBytes},
      {"an escape across the cut", std::string(logging::kMaxLogLineBytes - prefix - 1, 'a') + "\n",
       logging::kMaxLogLineBytes - 1},
      {"a character across the cut",
       std::string(logging::kMaxLogLineBytes - prefix - 2, 'a') + "\xe6\x97\xa5",
       logging::kMaxLogLineBytes - 2},
      {"a character at the cut",
       std::string(logging::kMaxLogLineBytes - prefix - 3, 'a') + "\xe6\x97\xa5"
                                                                  "b",
       logging::kMaxLogLineBytes},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string text =
        logging::FormatLogLine({section, logging::log_level::info, row.message, nullptr});
    const std::size_t whole = prefix + commonlib_testing::QuoteForMessage(row.message).size() - 2;
    if (whole <= logging::kMaxLogLineBytes) {
      EXPECT_EQ(whole, text.size());
      continue;
    }
    EXPECT_EQ(text.substr(row.kept), "\xe2\x80\xa6 (" + std::to_string(whole) + " bytes in all)");
  }
}

#ifdef ZELCI_BINARY_DIR
// Only the log section's source and the two sources with name constants may run anything
// when the library is loaded: each dynamic initialiser shows up as a _GLOBAL__sub_I_<source>
// function in the library's symbol table.
TEST(LibraryLoad, OnlyTheLogSectionAndTheNameConstantsAreBuiltAtLoad) {
  const std::string library = std::string(ZELCI_BINARY_DIR) + "/src/libZelClientInteractionLib.so";
  FILE* probe = popen("nm --version 2>/dev/null", "r");
  char buffer[4096];
  const bool haveNm = probe && std::fread(buffer, 1, sizeof buffer, probe) > 0;
  if (probe) pclose(probe);
  if (!haveNm) GTEST_SKIP() << "nm is not available";

  FILE* pipe = popen(("nm -C --defined-only '" + library + "' 2>&1").c_str(), "r");
  ASSERT_NE(nullptr, pipe);
  std::string out;
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ASSERT_EQ(0, pclose(pipe)) << out;

  const std::string marker = "_GLOBAL__sub_I_";
  std::set<std::string> initialisers;
  for (std::size_t pos = out.find(marker); pos != std::string::npos; pos = out.find(marker, pos)) {
    pos += marker.size();
    // The initialiser's source name ends at the first '.' after ".cpp"; optimised builds may
    // add split-off parts such as "logging.cpp.cold".
    std::size_t end = out.find_first_of(" \n", pos);
    const std::size_t cpp = out.find(".cpp", pos);
    if (cpp != std::string::npos && cpp < end) end = cpp + 4;
    initialisers.insert(out.substr(pos, end - pos));
  }
  if (initialisers.empty()) GTEST_SKIP() << "the library's symbol table is stripped";
  const std::set<std::string> expected = {"ZelOwnershipInfo.cpp", "ZelProductInfo.cpp",
                                          "logging.cpp"};
  EXPECT_EQ(expected, initialisers) << out;
}
#endif  // ZELCI_BINARY_DIR
