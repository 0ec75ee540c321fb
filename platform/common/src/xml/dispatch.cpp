// The dispatcher of the scan paths (scan.h): the path is picked once for the process, on the
// first reading, from what the build has and the processor runs, or forced by the environment
// variable ZELCI_XML_SCAN_PATH (avx2, sse2 or byte) for tests and diagnosis. A forced path that
// the build does not have or the processor does not run is refused, never replaced by another.
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "quote.h"
#include "scan.h"
#include "scan_path.h"

namespace xml {
namespace detail {

namespace {

const ScanPath kPaths[] = {ScanPath::kBytes, ScanPath::kSse2, ScanPath::kAvx2};

// The functions of a path the build has, else null.
const ScanFunctions* BuiltFunctions(ScanPath path) {
  switch (path) {
    case ScanPath::kBytes:
      return &kByteScan;
    case ScanPath::kSse2:
#ifdef COMMONLIB_XML_SCAN_SSE2
      return &kSse2Scan;
#else
      return nullptr;
#endif
    case ScanPath::kAvx2:
#ifdef COMMONLIB_XML_SCAN_AVX2
      return &kAvx2Scan;
#else
      return nullptr;
#endif
  }
  return nullptr;
}

std::size_t IndexOf(ScanPath path) { return static_cast<std::size_t>(path); }

ScanChoice Choose() {
  ScanChoice choice;
  ScanPath path = ScanPath::kBytes;
  if (ChooseScanPath(std::getenv("ZELCI_XML_SCAN_PATH"), OfferedScanPaths(), &path,
                     &choice.refusal)) {
    choice.functions = BuiltFunctions(path);
  } else {
    choice.functions = nullptr;
  }
  return choice;
}

const ScanFunctions& Active() {
  const ScanChoice& choice = ActiveScan();
  if (choice.functions == nullptr) throw std::runtime_error(choice.refusal);
  return *choice.functions;
}

}  // namespace

const char* ScanPathName(ScanPath path) {
  switch (path) {
    case ScanPath::kBytes:
      return "byte";
    case ScanPath::kSse2:
      return "sse2";
    case ScanPath::kAvx2:
      return "avx2";
  }
  return "";
}

ScanOffer OfferedScanPaths() {
  ScanOffer offer;
  for (const ScanPath path : kPaths) {
    offer.built[IndexOf(path)] = BuiltFunctions(path) != nullptr;
  }
  // The SSE2 path is built only where the compiler targets SSE2, so its processor runs it.
  offer.runs[IndexOf(ScanPath::kBytes)] = true;
  offer.runs[IndexOf(ScanPath::kSse2)] = offer.built[IndexOf(ScanPath::kSse2)];
  offer.runs[IndexOf(ScanPath::kAvx2)] = ProcessorRunsAvx2();
  return offer;
}

bool HasScanPath(ScanPath path) {
  const ScanOffer offer = OfferedScanPaths();
  return offer.built[IndexOf(path)] && offer.runs[IndexOf(path)];
}

bool ChooseScanPath(const char* request, const ScanOffer& offer, ScanPath* path,
                    std::string* refusal) {
  if (request == nullptr || *request == '\0') {
    *path = ScanPath::kBytes;
    for (const ScanPath widest : kPaths) {  // narrowest first
      if (offer.built[IndexOf(widest)] && offer.runs[IndexOf(widest)]) *path = widest;
    }
    return true;
  }
  for (const ScanPath asked : kPaths) {
    if (std::strcmp(request, ScanPathName(asked)) != 0) continue;
    if (!offer.built[IndexOf(asked)]) {
      *refusal = std::string("ZELCI_XML_SCAN_PATH asks for the ") + request +
                 " scan path, which this build does not have";
      return false;
    }
    if (!offer.runs[IndexOf(asked)]) {
      *refusal = std::string("ZELCI_XML_SCAN_PATH asks for the ") + request +
                 " scan path, which this processor does not run";
      return false;
    }
    *path = asked;
    return true;
  }
  *refusal = "ZELCI_XML_SCAN_PATH is " + Quote(request) +
             ", which names no scan path (avx2, sse2 or byte)";
  return false;
}

const ScanChoice& ActiveScan() {
  // Made once, by the first thread to read (a static's initialisation is once only), in
  // static storage and never destroyed, so that a reading in another library's static
  // destructor still finds it. Nothing is allocated but the text of a refusal: the component
  // keeps no memory of its own between calls.
  alignas(ScanChoice) static unsigned char storage[sizeof(ScanChoice)];
  static const ScanChoice* const choice = new (storage) ScanChoice(Choose());
  return *choice;
}

const ScanFunctions& ScanFunctionsOf(ScanPath path) {
  const ScanFunctions* const functions = HasScanPath(path) ? BuiltFunctions(path) : nullptr;
  return functions != nullptr ? *functions : kByteScan;
}

bool CheckMarkup(const std::string& text, std::size_t start, CheckFailure& failure) {
  return Active().checkMarkup(text, start, failure);
}

bool CheckMarkup(const std::string& text, std::size_t start, CheckFailure& failure, ScanPath path) {
  return ScanFunctionsOf(path).checkMarkup(text, start, failure);
}

std::size_t CopyFindingNul(const std::string& text, char* copy, LineIndex& lines, bool* controls) {
  return Active().copyFindingNul(text, copy, lines, controls);
}

std::size_t CopyFindingNul(const std::string& text, char* copy, LineIndex& lines, bool* controls,
                           ScanPath path) {
  return ScanFunctionsOf(path).copyFindingNul(text, copy, lines, controls);
}

}  // namespace detail
}  // namespace xml
