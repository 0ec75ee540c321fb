// Reading inputs whole, with POSIX calls: every failure (a directory, a missing or unreadable
// file, a read error) comes back as a message naming the input, never as an exception.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tool.h"

namespace zelci {

namespace {

// The result of reading an input.
enum class EReadResult { Done, Error, TooLarge };

// Appends everything fd holds to text, or stops when it holds more than limit bytes; Error
// with errno set on a read error. A regular file larger than the limit is refused unread.
EReadResult ReadAll(int fd, std::size_t limit, std::string& text) {
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    if (size > limit) return EReadResult::TooLarge;
    text.reserve(size);
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      if (static_cast<std::size_t>(n) > limit - text.size()) return EReadResult::TooLarge;
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return EReadResult::Done;
    } else if (errno != EINTR) {
      return EReadResult::Error;
    }
  }
}

}  // namespace

std::string DisplayName(const std::string& argument) {
  return argument == kStdinArgument ? "standard input" : Shown(argument);
}

bool ReadInput(const std::string& argument, std::size_t limit, std::string& text,
               std::string& error) {
  text.clear();
  const bool standardInput = argument == kStdinArgument;
  const int fd = standardInput ? STDIN_FILENO : open(argument.c_str(), O_RDONLY);
  const EReadResult result = fd >= 0 ? ReadAll(fd, limit, text) : EReadResult::Error;
  const int cause = errno;
  if (fd >= 0 && !standardInput) close(fd);
  switch (result) {
    case EReadResult::Done:
      return true;
    case EReadResult::TooLarge:
      text.clear();
      text.shrink_to_fit();
      error = "larger than the limit of " + std::to_string(limit) + " bytes (--max-size raises it)";
      return false;
    case EReadResult::Error:
      break;
  }
  error = "cannot read: " + std::string(std::strerror(cause));
  return false;
}

bool ParseSize(const std::string& text, std::size_t& size) {
  std::size_t digits = 0;
  unsigned long long value = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    if (value > (~0ULL - 9) / 10) return false;
    value = value * 10 + static_cast<unsigned>(text[digits] - '0');
    ++digits;
  }
  if (digits == 0 || digits + 1 < text.size()) return false;
  unsigned shift = 0;
  if (digits < text.size()) {
    const std::string units = "KMG";
    const std::size_t unit = units.find(text[digits]);
    if (unit == std::string::npos) return false;
    shift = 10 * static_cast<unsigned>(unit + 1);
  }
  if (value == 0 ||
      value > (static_cast<unsigned long long>(static_cast<std::size_t>(-1)) >> shift)) {
    return false;
  }
  size = static_cast<std::size_t>(value << shift);
  return true;
}

}  // namespace zelci
