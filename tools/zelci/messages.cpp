// Showing inputs in messages: escaped and cut to a readable length, failures with their
// position and chain of causes, and where a document and its rewritten form part.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <ostream>
#include <string>

#include "exc/exc.h"
#include "scan.h"
#include "tool.h"
#include "xmlpp/xmlpp.h"

namespace zelci {

namespace {

// Bytes shown before and after the offset of a difference.
const std::size_t kExcerptBefore = 24;
const std::size_t kExcerptAfter = 40;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// The nearest position at or before pos that does not split a UTF-8 sequence.
std::size_t BoundaryAtOrBefore(const std::string& text, std::size_t pos) {
  while (pos > 0 && pos < text.size() && IsContinuationByte(text[pos])) --pos;
  return pos;
}

// The line and column that a message names as " at line L, column C", or false.
bool PositionIn(const std::string& message, std::size_t& line, std::size_t& column) {
  const std::string marker = " at line ";
  const std::size_t at = message.rfind(marker);
  if (at == std::string::npos) return false;
  unsigned long l = 0;
  unsigned long c = 0;
  int used = 0;
  if (std::sscanf(message.c_str() + at + marker.size(), "%lu, column %lu%n", &l, &c, &used) != 2 ||
      used == 0) {
    return false;
  }
  line = l;
  column = c;
  return true;
}

void AddCauses(Failure& failure, const std::exception& e) {
  failure.causes.push_back(e.what());
  const xmlpp::CXmlParseException* parse = dynamic_cast<const xmlpp::CXmlParseException*>(&e);
  if (parse != nullptr) {
    failure.line = parse->line();
    failure.column = parse->column();
  } else {
    PositionIn(e.what(), failure.line, failure.column);
  }
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& cause) {
    AddCauses(failure, cause);
  } catch (...) {
    failure.causes.push_back("unknown exception");
  }
}

}  // namespace

std::string Shorten(const std::string& message) {
  return exc::EscapeForMessage(message, kMessageLimit);
}

std::string Shown(const std::string& text) { return exc::EscapeForMessage(text); }

Failure Failed(int status, const std::string& what) {
  return Failure{status, std::string(), what, std::vector<std::string>(), 0, 0};
}

Failure Failed(int status, const std::string& kind, const std::string& what,
               const std::exception& e) {
  Failure failure{status, kind, what, std::vector<std::string>(), 0, 0};
  AddCauses(failure, e);
  return failure;
}

void PrintFailure(std::ostream& err, const std::string& name, const Failure& failure) {
  if (failure.causes.empty()) {
    err << "zelci: " << name << ": " << failure.what << '\n';
    return;
  }
  err << name;
  if (failure.line > 0) err << ':' << failure.line << ':' << failure.column;
  err << ": error: " << failure.what << '\n';
  for (const std::string& cause : failure.causes) err << "  " << Shorten(cause) << '\n';
}

Difference FirstDifference(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  const std::size_t offset = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.begin() + common, b.begin()).first - a.begin());
  const Position at = PositionOf(a, offset);
  return Difference{a.size() == b.size() && offset == common, offset, at.line, at.column};
}

std::string Excerpt(const std::string& text, std::size_t offset) {
  const std::size_t begin =
      BoundaryAtOrBefore(text, offset > kExcerptBefore ? offset - kExcerptBefore : 0);
  std::size_t end = std::min(text.size(), offset + kExcerptAfter);
  while (end < text.size() && IsContinuationByte(text[end])) ++end;
  std::string out = begin > 0 ? "\xe2\x80\xa6" : "";
  out += exc::QuoteForMessage(text.substr(begin, end - begin));
  out += end < text.size() ? "\xe2\x80\xa6" : " (end)";
  return out;
}

}  // namespace zelci
