#include "exc/exc.h"

#include <cstddef>

#include "exc_detail.h"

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
  std::string out;
  bool first = true;
  detail::VisitChain(e, [&](const char* message) {
    if (!first) out += separator;
    first = false;
    out += message;
  });
  return out;
}

std::string QuoteForMessage(const std::string& text) {
  detail::CEscapedText out(static_cast<std::size_t>(-1));
  out.AppendRaw("'");
  out.Append(text);
  out.AppendRaw("'");
  return out.Finish();
}

std::string EscapeForMessage(const std::string& text) {
  return EscapeForMessage(text, static_cast<std::size_t>(-1));
}

std::string EscapeForMessage(const std::string& text, std::size_t limit) {
  detail::CEscapedText out(limit);
  out.Append(text);
  return out.Finish();
}

}  // namespace exc
