// The commands of zelci and what they share: reading inputs, showing failures, finding where
// two texts differ.
#ifndef ZELCLIENTINTERACTIONLIB_TOOLS_TOOL_H_
#define ZELCLIENTINTERACTIONLIB_TOOLS_TOOL_H_

#include <cstddef>
#include <exception>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "zelci.h"

namespace zelci {

// Exit statuses, in the manner of cmp and diff: 0 done (every document read, and for check
// --canonical is the writer's text); 1 a verdict on a document; 2 trouble with the run.
const int kExitFailed = 1;  // a document does not read (or, for check --canonical, differs)
// The command line is wrong, an input cannot be read, is too large or runs out of memory, or
// output failed.
const int kExitTrouble = 2;
const int kExitUsage = kExitTrouble;

// Inputs are named by their command-line argument; "-" is standard input.
const char* const kStdinArgument = "-";
// How messages and headers name an input: the argument escaped (Shown), or "standard input"
// for "-".
std::string DisplayName(const std::string& argument);
// Reads the whole input into text, which may hold no more than limit bytes. On failure
// returns false and sets error to why (directories, missing and unreadable files, and inputs
// larger than the limit, which are read no further), without the input's name.
bool ReadInput(const std::string& argument, std::size_t limit, std::string& text,
               std::string& error);
// The most bytes one input may hold unless --max-size says otherwise (64 MiB). Reading a
// document takes about five times its size in memory, checking one up to ten times.
const std::size_t kDefaultMaxSize = 64u << 20;
// A size as --max-size takes it: a positive decimal number of bytes, or of KiB, MiB or GiB
// with the suffix K, M or G. False for any other text.
bool ParseSize(const std::string& text, std::size_t& size);

// Every piece of input that the tool prints on a terminal or in a line of text (file names,
// values, messages that quote input) goes through one escaping, the one of the library's
// messages and log lines (exc::EscapeForMessage): no input can end a line, move the cursor or
// forge a line of output. Only documents and JSON are written as they are.
std::string Shown(const std::string& text);
// Messages whose escaped form is longer than this many bytes are cut when shown.
const std::size_t kMessageLimit = 200;
// The escaped message (Shown), cut after kMessageLimit bytes where a whole escape or
// character ends, then "… (N bytes in all)", N the size of the whole escaped message.
std::string Shorten(const std::string& message);
// Why an input (or a sample) failed: the exit status, what happened (no input in it), the
// messages of the exception's chain as they are, outermost first, and the line and column
// in the input that the innermost message with a position names (0 when none does).
struct Failure {
  int status;
  std::string kind;  // the record kind it was read as, or empty
  std::string what;
  std::vector<std::string> causes;
  std::size_t line;
  std::size_t column;
};
Failure Failed(int status, const std::string& what);
Failure Failed(int status, const std::string& kind, const std::string& what,
               const std::exception& e);
// The text form, on standard error. Without causes, "zelci: NAME: what". With causes, in the
// form of compilers and xmllint, "NAME:LINE:COLUMN: error: what" (or "NAME: error: what"
// without a position), then each cause on a line of its own, indented by two blanks and cut
// by Shorten.
void PrintFailure(std::ostream& err, const std::string& name, const Failure& failure);

// Where two texts first differ. offset is 0-based; line and column are 1-based and count
// bytes, as the XML reader's positions do. The bytes before offset are the same in both,
// so the position holds for either text.
struct Difference {
  bool same;
  std::size_t offset;
  std::size_t line;
  std::size_t column;
};
Difference FirstDifference(const std::string& a, const std::string& b);
// A short piece of text around offset: quoted, control characters escaped, with "…" outside
// the quotes where text goes on, and " (end)" when the text ends within the piece.
std::string Excerpt(const std::string& text, std::size_t offset);

// The commands. Each writes its results to standard output and its failures to standard
// error, and returns the exit status.
struct DocumentOptions {
  const RecordKind* kind;  // --kind, or null: found from the root element
  Options record;          // what the kind looks at
  std::size_t maxSize;     // --max-size: the most bytes of one input
};
int Sample(const RecordKind& kind, const Options& options);
int Inspect(const std::vector<std::string>& inputs, const DocumentOptions& options, bool json);
// check: the verdict per document (reads as its kind, or not), then the notes of
// RoundTripFindings. With canonical, a document that is not the writer's exact text fails.
int Check(const std::vector<std::string>& inputs, const DocumentOptions& options, bool canonical);
int Format(const std::string& input, bool indent, std::size_t maxSize);
// Writes the indented form of compact, a document as the XML component writes it compact, to
// out as it goes: the bytes of the component's own indented form. False when compact does
// not parse.
bool WriteIndented(const std::string& compact, std::ostream& out);

}  // namespace zelci

#endif  // ZELCLIENTINTERACTIONLIB_TOOLS_TOOL_H_
