#include "exc/exc.h"

#include <cstddef>

namespace exc {

namespace {

// Fills in message in one pass. A null argument leaves its placeholder as it is, so an
// overload that has no second argument keeps "%2" literal.
std::string Substitute(const std::string& message, const std::string* first,
                       const std::string* second) {
  std::string out;
  out.reserve(message.size() + (first ? first->size() : 0) + (second ? second->size() : 0));
  const std::size_t size = message.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char c = message[i];
    if (c == '%' && i + 1 < size) {
      const std::string* argument = nullptr;
      if (message[i + 1] == '1') {
        argument = first;
      } else if (message[i + 1] == '2') {
        argument = second;
      }
      if (argument != nullptr) {
        out += *argument;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// Throws CTraceExc for text with the exception being handled as its cause. Called outside
// a handler (nothing is being handled), the cause is kept as a std::runtime_error with the
// cause's message, so the chain never holds an empty link.
[[noreturn]] void Raise(const std::string& text, const std::exception& cause) {
  if (!std::current_exception()) {
    try {
      throw std::runtime_error(cause.what());
    } catch (...) {
      std::throw_with_nested(CTraceExc(text));
    }
  }
  std::throw_with_nested(CTraceExc(text));
}

// The cause nested in e, or null when e holds none.
std::exception_ptr NestedCause(const std::exception& e) {
  const std::nested_exception* nested = dynamic_cast<const std::nested_exception*>(&e);
  return nested != nullptr ? nested->nested_ptr() : std::exception_ptr();
}

}  // namespace

CTraceExc::CTraceExc(const std::string& message) : std::runtime_error(message) {}

CTraceExc::~CTraceExc() = default;

std::string FormatMessage(const std::string& message, const std::string& first,
                          const std::string& second) {
  return Substitute(message, &first, &second);
}

void RegenTraceExc(const std::string& message, const std::exception& cause) {
  Raise(Substitute(message, nullptr, nullptr), cause);
}

void RegenTraceExc(const std::string& message, const std::string& first,
                   const std::exception& cause) {
  Raise(Substitute(message, &first, nullptr), cause);
}

void RegenTraceExc(const std::string& message, const std::string& first, const std::string& second,
                   const std::exception& cause) {
  Raise(Substitute(message, &first, &second), cause);
}

std::string DescribeChain(const std::exception& e) { return DescribeChain(e, "\n"); }

std::string DescribeChain(const std::exception& e, const char* separator) {
  std::string out = e.what();
  std::exception_ptr next = NestedCause(e);
  // Each cause is rethrown to reach it; a cause that is no std::exception may still carry
  // a nested cause of its own.
  while (next) {
    out += separator;
    try {
      std::rethrow_exception(next);
    } catch (const std::exception& cause) {
      out += cause.what();
      next = NestedCause(cause);
    } catch (const std::nested_exception& cause) {
      out += "unknown exception";
      next = cause.nested_ptr();
    } catch (...) {
      out += "unknown exception";
      next = nullptr;
    }
  }
  return out;
}

std::string QuoteForMessage(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      out += c;
    } else if (c == '\0') {
      out += "\\0";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0f];
    }
  }
  out += '\'';
  return out;
}

}  // namespace exc
