// Re-raising exceptions with context, keeping the cause.
#ifndef COMMONLIB_EXC_EXC_H_
#define COMMONLIB_EXC_EXC_H_

#include <exception>
#include <stdexcept>
#include <string>

#include "commonlib/export.h"

namespace exc {

// The exception raised by RegenTraceExc: what() is the message with its placeholders filled
// in. It is thrown through std::throw_with_nested, so the object caught also derives from
// std::nested_exception and holds the exception that was being handled as its cause.
class COMMONLIB_API CTraceExc : public std::runtime_error {
 public:
  explicit CTraceExc(const std::string& message);
  CTraceExc(const CTraceExc&) = default;
  CTraceExc& operator=(const CTraceExc&) = default;
  ~CTraceExc() override;
};

#if COMMONLIB_EXTENSIONS  // extensions of the stand-ins
// Replaces "%1" by first and "%2" by second in one pass over message: text inserted from an
// argument is never scanned again. Other '%' characters stay as they are.
COMMONLIB_API std::string FormatMessage(const std::string& message, const std::string& first,
                                        const std::string& second);
#endif  // COMMONLIB_EXTENSIONS

// Throw CTraceExc for the message (placeholders filled in), with the exception being handled
// as its nested cause. Call from inside a catch handler; cause is the caught exception.
// (Called where nothing is being handled, the cause is kept as a std::runtime_error with
// cause's message.)
[[noreturn]] COMMONLIB_API void RegenTraceExc(const std::string& message,
                                              const std::exception& cause);
[[noreturn]] COMMONLIB_API void RegenTraceExc(const std::string& message,
                                              const std::string& first,
                                              const std::exception& cause);
[[noreturn]] COMMONLIB_API void RegenTraceExc(const std::string& message,
                                              const std::string& first,
                                              const std::string& second,
                                              const std::exception& cause);

#if COMMONLIB_EXTENSIONS  // extensions of the stand-ins
// The messages of e and of its nested causes, outermost first, one per line (no trailing
// newline). A cause that is not a std::exception is shown as "unknown exception".
COMMONLIB_API std::string DescribeChain(const std::exception& e);
// As above, with the messages joined by separator instead of newlines.
COMMONLIB_API std::string DescribeChain(const std::exception& e, const char* separator);

// text in single quotes, for quoting a bad value in an error message. Control characters are
// shown as \0, \t, \n, \r or \xNN, so what() carries the whole text (a NUL would end it)
// on one line; all other bytes are kept as they are.
COMMONLIB_API std::string QuoteForMessage(const std::string& text);
#endif  // COMMONLIB_EXTENSIONS

}  // namespace exc

#endif  // COMMONLIB_EXC_EXC_H_
