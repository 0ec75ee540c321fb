// Where the entries of the log sections go: an extension of the stand-ins, and part of their
// test-support interface (commonlib/testing.h), so that tests can capture entries.
#ifndef COMMONLIB_LOGGING_LOG_SINK_H_
#define COMMONLIB_LOGGING_LOG_SINK_H_

#include <cstddef>
#include <exception>
#include <functional>
#include <string>

#include "commonlib/export.h"

namespace logging {

enum class log_level { info, error };

// One entry as a sink receives it. The references are valid only during the sink's call;
// exception is the very object passed to log_section_t::err, or null for info entries.
struct log_entry {
  const std::string& section;
  log_level level;
  const std::string& message;
  const std::exception* exception;
};

using log_sink_t = std::function<void(const log_entry&)>;

// Installs the process-wide sink and returns the one it replaces; an empty function restores
// the default sink, which writes one timestamped line per entry to standard error. Sinks are
// called one at a time (under a lock), so a sink needs no locking of its own. A sink must not
// log or call SetLogSink itself: that throws std::logic_error rather than deadlock.
COMMONLIB_API log_sink_t SetLogSink(log_sink_t sink);

// The most bytes of an entry that a default line keeps (64 KiB).
constexpr std::size_t kMaxLogLineBytes = 65536;

// The default line of an entry, always one line: "<UTC time> [<section>] INFO <message>", or
// for errors "<UTC time> [<section>] ERROR <message>: <exception and causes, separated by
// ": ">". Message, section and causes are escaped as exc::EscapeForMessage escapes them (the
// backslash, controls, bytes that are not UTF-8, line separators and bidirectional controls),
// so no text can end the line, start another or change how it shows, and the whole message
// is kept, a NUL in it included. A line longer than kMaxLogLineBytes keeps its first bytes up
// to that size (not cutting an escape or a UTF-8 sequence) and ends in
// "… (N bytes in all)", N the size of the whole line. No newline at the end.
COMMONLIB_API std::string FormatLogLine(const log_entry& entry);

}  // namespace logging

#endif  // COMMONLIB_LOGGING_LOG_SINK_H_
