// Runs the zelci tool: a sample of every kind reads back, every example document gives the
// exit status its name promises, and usage errors exit 2.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "test_support.h"

#ifdef ZELCI_TOOL

namespace {


// The command that starts the tool: its path, behind the emulator in a cross build.
const std::string kTool = ZELCI_TOOL;

std::vector<std::string> Kinds() {
  std::vector<std::string> kinds;
  const test_support::CommandResult r = test_support::RunCommand(kTool + " kinds");
  std::size_t start = 0;
  while (start < r.out.size()) {
    std::size_t end = r.out.find('\n', start);
    if (end == std::string::npos) end = r.out.size();
    if (end > start) kinds.push_back(r.out.substr(start, end - start));
    start = end + 1;
  }
  return kinds;
}

}  // namespace

TEST(Zelci, EverySampleReadsBack) {
  const std::vector<std::string> kinds = Kinds();
  ASSERT_FALSE(kinds.empty());
  for (const std::string& kind : kinds) {
    SCOPED_TRACE(kind);
    const test_support::CommandResult text = test_support::RunCommand(kTool + " sample " + kind + " | " + kTool + " inspect");
    EXPECT_EQ(0, text.status) << text.out;
    EXPECT_EQ(0u, text.out.find(kind)) << text.out;
    const test_support::CommandResult json = test_support::RunCommand(kTool + " sample " + kind + " | " + kTool + " inspect --json -");
    EXPECT_EQ(0, json.status) << json.out;
    EXPECT_EQ(0u, json.out.find("{\"kind\": \"" + kind + "\"")) << json.out;
  }
}

TEST(Zelci, ExamplesReadOrFailAsNamed) {
  const std::string dir = std::string(ZELCI_SOURCE_DIR) + "/examples";
  DIR* d = opendir(dir.c_str());
  ASSERT_NE(nullptr, d);
  int seen = 0;
  while (dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0) continue;
    ++seen;
    SCOPED_TRACE(name);
    const test_support::CommandResult r = test_support::RunCommand(kTool + " inspect '" + dir + "/" + name + "'");
    const bool bad = name.compare(0, 4, "bad-") == 0;
    EXPECT_EQ(bad ? 1 : 0, r.status) << r.out;
  }
  closedir(d);
  EXPECT_GT(seen, 0);
}

TEST(Zelci, UsageErrorsExitTwo) {
  const char* const commands[] = {"", " frobnicate", " sample", " sample no-such-kind",
                                  " inspect --no-such-option", " inspect a b"};
  for (const char* args : commands) {
    SCOPED_TRACE(args);
    EXPECT_EQ(2, test_support::RunCommand(kTool + args).status);
  }
  EXPECT_EQ(0, test_support::RunCommand(kTool + " --help").status);
}

TEST(Zelci, FailureShowsTheChainOfCauses) {
  const test_support::CommandResult r = test_support::RunCommand("printf '<EventConfig><V1 isSupported=\"maybe\" path=\"\"/></EventConfig>' | " +
                       kTool + " inspect");
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.out.find("Failed to parse SEventConfig from string:")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("maybe")) << r.out;
}

#endif  // ZELCI_TOOL
