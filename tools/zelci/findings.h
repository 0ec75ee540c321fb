// What a round trip through a record would not keep of a document that reads, and what in
// it strict XML 1.0 parsers refuse: check's notes under its verdict.
#ifndef ZELCLIENTINTERACTIONLIB_TOOLS_FINDINGS_H_
#define ZELCLIENTINTERACTIONLIB_TOOLS_FINDINGS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "zelci.h"

namespace zelci {

// One note: where in the document it stands (a byte offset), and what it says, input in it
// already escaped.
struct Finding {
  std::size_t offset;
  std::string text;
};

// The notes on text, which kind's reader read and its writer wrote back as written, in the
// order of their offsets: attributes and elements the record does not read or does not keep
// (with the kind's own reason where it gives one), attributes it writes that the document
// lacks, comments, processing instructions and DOCTYPEs, forms the reader accepts but the
// writer does not write (number, GUID and boolean forms, quotes, spacing, references,
// attribute order), and characters that strict XML 1.0 parsers refuse the whole document for.
// Empty when nothing but one final line end tells text from written.
std::vector<Finding> RoundTripFindings(const std::string& text, const std::string& written,
                                       const RecordKind& kind);

}  // namespace zelci

#endif  // ZELCLIENTINTERACTIONLIB_TOOLS_FINDINGS_H_
