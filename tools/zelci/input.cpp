// Reading inputs whole, with POSIX calls: every failure (a directory, a missing or unreadable
// file, a read error) comes back as a message naming the input, never as an exception.
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tool.h"

namespace zelci {

namespace {

// Appends everything fd holds to text; false with errno set on a read error.
bool ReadAll(int fd, std::string& text) {
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    text.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

}  // namespace

std::string DisplayName(const std::string& argument) {
  return argument == kStdinArgument ? "standard input" : Shown(argument);
}

bool ReadInput(const std::string& argument, std::string& text, std::string& error) {
  text.clear();
  if (argument == kStdinArgument) {
    if (ReadAll(STDIN_FILENO, text)) return true;
    error = "cannot read: " + std::string(std::strerror(errno));
    return false;
  }
  const int fd = open(argument.c_str(), O_RDONLY);
  bool done = fd >= 0 && ReadAll(fd, text);
  const int cause = errno;
  if (fd >= 0) close(fd);
  if (done) return true;
  error = "cannot read: " + std::string(std::strerror(cause));
  return false;
}

}  // namespace zelci
