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
#include "logging/logging.h"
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
  EXPECT_EQ("tov_interaction", tovinteraction_log.name());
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
