// What every scan path is made of: which paths the build has (SSE2 where the compiler targets
// it, which every x86-64 processor has; AVX2 where the compiler can emit it for one function,
// chosen at run time where the processor has it), the bit masks of a block, and the members a
// path offers to the checker and the copy, which are written once over any path. Private to
// the component; included by the files of the paths and by the generic code.
#ifndef COMMONLIB_SRC_XML_SCAN_PATH_H_
#define COMMONLIB_SRC_XML_SCAN_PATH_H_

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) && !defined(ZELCI_NO_SIMD) && (defined(__GNUC__) || defined(__clang__))
#include <emmintrin.h>
#define COMMONLIB_XML_SCAN_SSE2 1
#if defined(__x86_64__) && (defined(__clang__) || (defined(__GNUC__) && __GNUC__ >= 5))
#include <immintrin.h>
#include <wmmintrin.h>
#define COMMONLIB_XML_SCAN_AVX2 1
// AVX2 comes with carry-less multiplication (PCLMUL) on every processor that has it; the path
// is taken where the processor has both.
#define COMMONLIB_XML_SCAN_TARGET_AVX2 __attribute__((target("avx2,pclmul")))
#endif
#endif

namespace xml {
namespace detail {
namespace {

// Bytes of interest in 64 bytes, one bit per byte (bit i for byte i).
struct Chunk {
  std::uint64_t quote;    // '"'
  std::uint64_t equals;   // '='
  std::uint64_t greater;  // '>'
  std::uint64_t space;    // bytes up to 0x20
  std::uint64_t markup;   // '<' and '&'
  std::uint64_t odd;      // '\'' and bytes >= 0x80
};

// ---- Paths --------------------------------------------------------------------------------
//
// Each path has:
//   kBlocks       whether it reads 64-byte blocks (ClassifyChunk); the byte path does not,
//                 and the checks then read every start tag byte by byte
//   Find(p, end, a, b, c)  the first byte from p on that is a, b or c, as far as whole blocks
//                 of the path's width reach before end; where none is found in them, the
//                 first byte not looked at (the caller goes on byte by byte)
//   FindNear(p, begin, end, c)  the first c among the bytes from p on that one read of the
//                 path's width takes in (those before end; the read may start before p, never
//                 before begin), or null when there is none among them
//   NameStop(p, end, size, high)  whether the first 16 bytes from p (all before end) hold
//                 the end of a name: '=', '/', '>' or a byte up to 0x20; then size is where
//                 and high whether a byte >= 0x80 comes before it
//   ClassifyChunk(p, chunk)  the bit masks of the 64 bytes at p
//   ClassifyLow(p, chunk)  the bit masks of the 32 bytes at p, in the low halves of the masks
//                 (the high halves zero)
//   PrefixXor(x)  bit i set when an odd number of the bits of x up to i are set
//   kWidth, CopyHasControl(from, to), CopyHasControl4(from, to), NulAndLf(p, nul, lf)
//                 (paths of blocks) the bytes one read takes; their copy from one place to
//                 another (or that of four reads' bytes) and whether they hold a control byte
//                 up to CR (NUL, tab, LF and CR among them); and their NUL and LF bytes as
//                 masks, one bit per byte, with whether there is either

// PrefixXor by shifts: six shifts and six exclusive ors.
inline std::uint64_t PrefixXorByShifts(std::uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

}  // namespace
}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_SCAN_PATH_H_
