// The command line in the tool's own words: CLI11's parse errors said again, flags that take
// no value, and help text wrapped to a terminal's width.
#ifndef ZELCLIENTINTERACTIONLIB_TOOLS_USAGE_H_
#define ZELCLIENTINTERACTIONLIB_TOOLS_USAGE_H_

#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>
#include <vector>

namespace zelci {

// A usage error found by the tool, in the form CLI11 gives its own.
struct UsageError : CLI::ParseError {
  explicit UsageError(const std::string& message)
      : CLI::ParseError("UsageError", message, CLI::ExitCodes::ValidationError) {}
};

// The message of a parse error that is not a request for help or the version, in the tool's
// words; arguments in it are quoted and escaped.
std::string UsageMessage(const CLI::ParseError& e);

// Throws UsageError for an argument "--FLAG=VALUE" whose FLAG is one of flags (each taking no
// value), before CLI11 would take VALUE as the flag's value. Arguments after "--" are not
// looked at.
void RefuseFlagValues(int argc, char** argv, const std::vector<std::string>& flags);

// Help text with every line longer than width columns broken at blanks; a continued line is
// indented to where its description starts (after a run of two blanks), so option tables
// stay aligned.
std::string WrapHelp(const std::string& text, std::size_t width = 80);

}  // namespace zelci

#endif  // ZELCLIENTINTERACTIONLIB_TOOLS_USAGE_H_
