// Re-raising exceptions with context, keeping the cause.
#ifndef COMMONLIB_EXC_EXC_H_
#define COMMONLIB_EXC_EXC_H_

#include <cstddef>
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
[[noreturn]] COMMONLIB_API void RegenTraceExc(const std::string& message, const std::string& first,
                                              const std::exception& cause);
[[noreturn]] COMMONLIB_API void RegenTraceExc(const std::string& message, const std::string& first,
                                              const std::string& second,
                                              const std::exception& cause);

#if COMMONLIB_EXTENSIONS  // extensions of the stand-ins
// The messages of e and of its nested causes, outermost first, one per line (no trailing
// newline). A cause that is not a std::exception is shown as "unknown exception".
COMMONLIB_API std::string DescribeChain(const std::exception& e);
// As above, with the messages joined by separator instead of newlines.
COMMONLIB_API std::string DescribeChain(const std::exception& e, const char* separator);

// The escaped form of text taken from input, as messages and the default log line show it:
// one line of printable UTF-8 from which the text is found again. The backslash is written
// "\\"; NUL, tab, LF and CR "\0", "\t", "\n" and "\r"; the other C0 controls, DEL and
// every byte that is not part of well-formed UTF-8 "\xNN"; the C1 controls (U+0080 to
// U+009F), U+2028, U+2029 and the bidirectional formatting characters (U+061C, U+200E,
// U+200F, U+202A to U+202E, U+2066 to U+2069) "\uNNNN"; hex digits in lower case. Every
// other character is kept as it is.
COMMONLIB_API std::string EscapeForMessage(const std::string& text);
// As above, keeping no more than limit bytes of the escaped form: the cut falls where a whole
// escape or character ends, and the text then ends in "… (N bytes in all)", N the size of
// the whole escaped form.
COMMONLIB_API std::string EscapeForMessage(const std::string& text, std::size_t limit);

// text in single quotes, escaped as EscapeForMessage escapes it, for quoting a bad value in
// an error message: what() carries the whole text (a NUL would end it) on one line.
COMMONLIB_API std::string QuoteForMessage(const std::string& text);
#endif  // COMMONLIB_EXTENSIONS

}  // namespace exc

#endif  // COMMONLIB_EXC_EXC_H_
