// Showing inputs in messages: long messages cut to a readable length, exception chains, and
// where a document and its rewritten form part.
#include <algorithm>
#include <exception>
#include <ostream>
#include <string>

#include "exc/exc.h"
#include "scan.h"
#include "tool.h"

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

void PrintChain(std::ostream& err, const std::exception& e) {
  err << Shorten(e.what()) << '\n';
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& cause) {
    PrintChain(err, cause);
  } catch (...) {
    err << "unknown exception\n";
  }
}

}  // namespace

std::string Shorten(const std::string& message) {
  return exc::EscapeForMessage(message, kMessageLimit);
}

std::string Shown(const std::string& text) { return exc::EscapeForMessage(text); }

void PrintFailure(std::ostream& err, const std::string& heading, const std::exception& e) {
  err << "zelci: " << heading << '\n';
  PrintChain(err, e);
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
