// What the messages of CommonLib and its default log line share: the escaped form of control
// characters and the walk along a chain of nested causes. Private to CommonLib.
#ifndef COMMONLIB_SRC_EXC_DETAIL_H_
#define COMMONLIB_SRC_EXC_DETAIL_H_

#include <cstddef>
#include <exception>

namespace exc {
namespace detail {

// The escaped form of a byte that could break a line or end a C string: the C0 controls and
// DEL as "\0", "\t", "\n", "\r" or "\xNN" (lower-case hex). Writes it into out (room for 4)
// and returns its length; returns 0 for every other byte, which stays as it is.
inline std::size_t EscapeControl(unsigned char byte, char* out) {
  static const char kHex[] = "0123456789abcdef";
  if (byte >= 0x20 && byte != 0x7f) return 0;
  out[0] = '\\';
  switch (byte) {
    case '\0':
      out[1] = '0';
      return 2;
    case '\t':
      out[1] = 't';
      return 2;
    case '\n':
      out[1] = 'n';
      return 2;
    case '\r':
      out[1] = 'r';
      return 2;
    default:
      out[1] = 'x';
      out[2] = kHex[byte >> 4];
      out[3] = kHex[byte & 0x0f];
      return 4;
  }
}

// The cause nested in e, or null when e holds none.
inline std::exception_ptr NestedCause(const std::exception& e) {
  const std::nested_exception* nested = dynamic_cast<const std::nested_exception*>(&e);
  return nested != nullptr ? nested->nested_ptr() : std::exception_ptr();
}

// Calls visit with the message of e and then of each nested cause, outermost first. A cause
// that is not a std::exception is given as "unknown exception"; each cause is rethrown to
// reach it, and one that is no std::exception may still carry a nested cause of its own.
template <typename Visit>
void VisitChain(const std::exception& e, Visit visit) {
  visit(e.what());
  std::exception_ptr next = NestedCause(e);
  while (next) {
    try {
      std::rethrow_exception(next);
    } catch (const std::exception& cause) {
      visit(cause.what());
      next = NestedCause(cause);
    } catch (const std::nested_exception& cause) {
      visit("unknown exception");
      next = cause.nested_ptr();
    } catch (...) {
      visit("unknown exception");
      next = nullptr;
    }
  }
}

}  // namespace detail
}  // namespace exc

#endif  // COMMONLIB_SRC_EXC_DETAIL_H_
