// The SSE2 path (scan_sse2.h) compiled: the checker and the copy over it. It exists because
// most of a document's bytes are in runs that hold nothing to check, which 16 bytes a compare
// skip in a fraction of the time a byte at a time takes (bench/, against pugixml's own reading).
#include "scan_sse2.h"

#include <string>

#include "checker.h"
#include "compiler.h"
#include "copy.h"
#include "scan.h"

#ifdef COMMONLIB_XML_SCAN_SSE2

namespace xml {
namespace detail {
namespace {

COMMONLIB_XML_NOINLINE bool CheckMarkupSse2(const std::string& text, std::size_t start,
                                            CheckFailure& failure) {
  return MarkupChecker<Sse2Path>(text, start, failure).Run();
}

COMMONLIB_XML_NOINLINE std::size_t CopySse2(const std::string& text, char* copy, LineIndex& lines,
                                            bool* controls) {
  return CopyInBlocks<Sse2Path>(text, copy, lines, controls);
}

}  // namespace

const ScanFunctions kSse2Scan = {ScanPath::kSse2, CheckMarkupSse2, CopySse2};

}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_XML_SCAN_SSE2
