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
  exc::detail::CEscapedText line(kMaxLogLineBytes);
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
