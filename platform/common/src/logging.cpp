#include "logging/logging.h"

#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "datetime/datetime.h"
#include "exc/exc.h"
#include "exc_detail.h"

namespace logging {

namespace {

// The process-wide sink and its lock. An empty sink means the default one.
struct SSinkRegistry {
  std::mutex mutex;
  log_sink_t sink;
};

// Created on first use and never destroyed, so that sections work during any library's
// static initialisation and teardown, whatever the order between them.
SSinkRegistry& Registry() {
  static SSinkRegistry* const registry = new SSinkRegistry();
  return *registry;
}

// Set while this thread holds the registry lock: a sink that logs, or that replaces the
// sink, would otherwise deadlock on the non-recursive mutex.
thread_local bool tlsInsideSink = false;

// Holds the registry lock and marks this thread as inside it, for one scope.
class CRegistryLock {
 public:
  explicit CRegistryLock(SSinkRegistry& registry) {
    if (tlsInsideSink) throw std::logic_error("log sink used from inside a log sink");
    lock_ = std::unique_lock<std::mutex>(registry.mutex);
    tlsInsideSink = true;
  }
  ~CRegistryLock() { tlsInsideSink = false; }
  CRegistryLock(const CRegistryLock&) = delete;
  CRegistryLock& operator=(const CRegistryLock&) = delete;

 private:
  std::unique_lock<std::mutex> lock_;
};

// Builds a log line from pieces of text: control characters escaped (exc::detail::
// EscapeControl), and no more than kMaxLogLineBytes kept, cut where a whole escape or UTF-8
// sequence ends, then "… (N bytes in all)" with N the size the whole line would have had.
class CLogLine {
 public:
  void Append(const char* text) {
    char escaped[4];
    for (const char* p = text; *p != '\0'; ++p) {
      std::size_t size = exc::detail::EscapeControl(static_cast<unsigned char>(*p), escaped);
      const char* piece = escaped;
      if (size == 0) {
        piece = p;
        size = 1;
      }
      total_ += size;
      if (full_) continue;
      if (line_.size() + size > kMaxLogLineBytes) {
        full_ = true;
        DropPartialCharacter();
        continue;
      }
      line_.append(piece, size);
    }
  }
  void Append(const std::string& text) { Append(text.c_str()); }

  std::string Finish() {
    if (full_) line_ += "\xe2\x80\xa6 (" + std::to_string(total_) + " bytes in all)";
    return std::move(line_);
  }

 private:
  // A UTF-8 sequence that the cut left without its last bytes goes.
  void DropPartialCharacter() {
    const std::size_t size = line_.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
      const unsigned char byte = static_cast<unsigned char>(line_[size - back]);
      if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      if (length > back) line_.resize(size - back);
      return;
    }
  }

  std::string line_;
  std::size_t total_ = 0;
  bool full_ = false;
};

void WriteToStderr(const log_entry& entry) {
  std::string line = FormatLogLine(entry);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void Dispatch(const log_entry& entry) {
  SSinkRegistry& registry = Registry();
  CRegistryLock lock(registry);
  if (registry.sink) {
    registry.sink(entry);
  } else {
    WriteToStderr(entry);
  }
}

}  // namespace

log_sink_t SetLogSink(log_sink_t sink) {
  SSinkRegistry& registry = Registry();
  CRegistryLock lock(registry);
  std::swap(registry.sink, sink);
  return sink;
}

std::string FormatLogLine(const log_entry& entry) {
  CLogLine line;
  line.Append(datetime::CDateTime::Now().ToIso8601());
  line.Append(" [");
  line.Append(entry.section);
  line.Append(entry.level == log_level::error ? "] ERROR " : "] INFO ");
  line.Append(entry.message);
  if (entry.level == log_level::error && entry.exception != nullptr) {
    exc::detail::VisitChain(*entry.exception, [&line](const char* message) {
      line.Append(": ");
      line.Append(message);
    });
  }
  return line.Finish();
}

log_section_t::log_section_t(const std::string& name) : name_(name) {}

log_section_t::~log_section_t() = default;

void log_section_t::info(const std::string& message) {
  const log_entry entry{name_, log_level::info, message, nullptr};
  Dispatch(entry);
}

void log_section_t::err(const std::string& message, std::exception& e) {
  const log_entry entry{name_, log_level::error, message, &e};
  Dispatch(entry);
}

}  // namespace logging
