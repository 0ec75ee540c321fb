// CLI11's parse errors in the tool's own words. CLI11 tells the kind of error by its type and
// the offending text only inside its message, so the message is taken apart where it has a
// fixed form; any other error keeps CLI11's text.
#include "usage.h"

#include <cstring>
#include <string>
#include <vector>

#include "exc/exc.h"

namespace zelci {

namespace {

// The text after the first ": " of message, or message.
std::string AfterColon(const std::string& message) {
  const std::size_t at = message.find(": ");
  return at == std::string::npos ? message : message.substr(at + 2);
}

// The text before the first ":" of message, or message.
std::string BeforeColon(const std::string& message) { return message.substr(0, message.find(':')); }

// Columns that text takes on a terminal: its bytes but UTF-8 continuation bytes.
std::size_t Columns(const std::string& text, std::size_t begin, std::size_t end) {
  std::size_t columns = 0;
  for (std::size_t i = begin; i < end && i < text.size(); ++i) {
    columns += (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80;
  }
  return columns;
}

void WrapLine(std::string line, std::size_t width, std::string& out) {
  const std::size_t first = line.find_first_not_of(' ');
  std::size_t indent = first == std::string::npos ? 0 : first;
  const std::size_t gap = first == std::string::npos ? std::string::npos : line.find("  ", first);
  if (gap != std::string::npos && line.find_first_not_of(' ', gap) != std::string::npos) {
    indent = line.find_first_not_of(' ', gap);
  }
  while (Columns(line, 0, line.size()) > width) {
    std::size_t cut = std::string::npos;
    for (std::size_t i = indent + 1; i < line.size() && Columns(line, 0, i) <= width; ++i) {
      if (line[i] == ' ') cut = i;
    }
    if (cut == std::string::npos) cut = line.find(' ', indent + 1);
    if (cut == std::string::npos) break;
    std::size_t end = cut;
    while (end > 0 && line[end - 1] == ' ') --end;
    out += line.substr(0, end) + "\n";
    const std::size_t rest = line.find_first_not_of(' ', cut);
    if (rest == std::string::npos) return;
    line = std::string(indent, ' ') + line.substr(rest);
  }
  out += line;
}

}  // namespace

std::string UsageMessage(const CLI::ParseError& e) {
  const std::string message = e.what();
  if (dynamic_cast<const UsageError*>(&e) != nullptr) return message;
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    const std::string extra = AfterColon(message);
    return (extra[0] == '-' ? "unknown option " : "unexpected argument ") +
           exc::QuoteForMessage(extra);
  }
  if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
    const std::size_t at = message.find(" is required");
    if (at != std::string::npos) return "missing " + message.substr(0, at);
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    // "--root: 1 required NAME missing", or an option given more often than it takes.
    return BeforeColon(message) + (message.find(" missing") != std::string::npos
                                       ? " needs a value"
                                       : " may be given only once");
  }
  return exc::EscapeForMessage(message);
}

void RefuseFlagValues(int argc, char** argv, const std::vector<std::string>& flags) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--") return;
    const std::size_t equals = argument.find('=');
    if (argument.compare(0, 2, "--") != 0 || equals == std::string::npos) continue;
    const std::string name = argument.substr(0, equals);
    for (const std::string& flag : flags) {
      if (name == flag) throw UsageError(flag + " takes no value");
    }
  }
}

std::string WrapHelp(const std::string& text, std::size_t width) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool lineEnd = end != std::string::npos;
    if (!lineEnd) end = text.size();
    WrapLine(text.substr(start, end - start), width, out);
    if (lineEnd) out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace zelci
