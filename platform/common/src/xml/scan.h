// The scan paths of the reader's checks, behind one small interface: the markup checker
// (checker.h) and the parser's copy (copy.h), each compiled once per path in a file of its own
// (scan_bytes.cpp, scan_sse2.cpp, scan_avx2.cpp), and the dispatcher (dispatch.cpp) that picks
// the path once, the widest that the build has and the processor runs, unless the environment
// variable ZELCI_XML_SCAN_PATH (avx2, sse2 or byte) forces one. Every path gives the same
// results; the byte path is the plain twin of the others, xml_scan_test and the scan_paths fuzz
// target hold them equal. Private to the component.
#ifndef COMMONLIB_SRC_XML_SCAN_H_
#define COMMONLIB_SRC_XML_SCAN_H_

#include <cstddef>
#include <string>

#include "failure.h"
#include "positions.h"

namespace xml {
namespace detail {

// The ways the checks scan the bytes: one at a time, 16 at a time with SSE2, 32 at a time
// with AVX2.
enum class ScanPath { kBytes, kSse2, kAvx2 };

// The name of a path as ZELCI_XML_SCAN_PATH spells it: "byte", "sse2" or "avx2".
const char* ScanPathName(ScanPath path);

// What one path does.
struct ScanFunctions {
  ScanPath path;
  // Checks the markup of text (from start) that pugixml has parsed: names, repeated
  // attributes, '<' in attribute values, '&' that does not start a predefined entity or a
  // character reference to an XML character, "]]>" in text, "--" in comments, processing
  // instruction targets and document type declarations. One pass over the bytes, without
  // recursion. false with failure filled at the first fault.
  bool (*checkMarkup)(const std::string& text, std::size_t start, CheckFailure& failure);
  // Copies text and its terminating NUL to copy (text.size() + 1 bytes) and returns the offset
  // of the first NUL byte of text (text.size() when there is none), with the LF bytes before
  // it indexed in lines (LineIndex::Start and Add); *controls is false only when the text
  // holds no control byte up to CR (so neither tab, LF nor CR). The byte path always sets
  // *controls.
  std::size_t (*copyFindingNul)(const std::string& text, char* copy, LineIndex& lines,
                                bool* controls);
};

// The paths of this build and which of them the processor runs, indexed by ScanPath.
struct ScanOffer {
  bool built[3];
  bool runs[3];
};

// What this build and processor offer.
ScanOffer OfferedScanPaths();

// Whether the build has the path and the processor runs it.
bool HasScanPath(ScanPath path);

// The path to take for request (the value of ZELCI_XML_SCAN_PATH; null or empty when it is not
// set) among what offer offers: the widest offered when nothing is asked, else the one asked
// for. false, with refusal filled, for a path the build does not have, one the processor does
// not run and a value that names no path.
bool ChooseScanPath(const char* request, const ScanOffer& offer, ScanPath* path,
                    std::string* refusal);

// The path the dispatcher picked, once for the process: functions is null exactly when the
// path ZELCI_XML_SCAN_PATH asks for is refused, and refusal then says why (the reader refuses
// to read rather than run another path).
struct ScanChoice {
  const ScanFunctions* functions;
  std::string refusal;
};
const ScanChoice& ActiveScan();

// The functions of the path given, or those of the byte path where it is not there.
const ScanFunctions& ScanFunctionsOf(ScanPath path);

// The checks and the copy on the path the dispatcher picked (std::runtime_error with the
// refusal when ZELCI_XML_SCAN_PATH's path is refused), or on the path given (the byte path
// where that is not there).
bool CheckMarkup(const std::string& text, std::size_t start, CheckFailure& failure);
bool CheckMarkup(const std::string& text, std::size_t start, CheckFailure& failure, ScanPath path);
std::size_t CopyFindingNul(const std::string& text, char* copy, LineIndex& lines, bool* controls);
std::size_t CopyFindingNul(const std::string& text, char* copy, LineIndex& lines, bool* controls,
                           ScanPath path);

// The paths, each defined in its own file; those the build does not have are not defined.
extern const ScanFunctions kByteScan;
extern const ScanFunctions kSse2Scan;
extern const ScanFunctions kAvx2Scan;
// Whether the processor runs the AVX2 path (scan_avx2.cpp; false in a build without it).
bool ProcessorRunsAvx2();

}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_SCAN_H_
