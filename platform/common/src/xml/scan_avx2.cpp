// The AVX2 path: 32 bytes a read, compiled for AVX2 (and PCLMUL) in this file alone and taken
// only where the processor runs it. It exists for the same reason as the SSE2 path, twice as
// wide, and for the quotes of start tags, whose inside is told by one carry-less
// multiplication a block. Its plain twin is the byte path (scan_bytes.cpp).
#include <string>

#include "checker.h"
#include "copy.h"
#include "scan.h"
#include "scan_path.h"
#include "scan_sse2.h"

namespace xml {
namespace detail {

#ifdef COMMONLIB_XML_SCAN_AVX2

namespace {

// The bytes a block is compared against, 32 of each, kept in memory: a compare takes its
// operand from there in one instruction, where a constant broadcast into a register would be
// made again for every block (the calls in the checks keep no vector register alive).
struct Lanes {
  alignas(32) unsigned char of[7][32];
};

constexpr Lanes MakeLanes() {
  const unsigned char bytes[7] = {'"', '=', '>', 0x20, '<', '&', '\''};
  Lanes lanes{};
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 32; ++j) lanes.of[i][j] = bytes[i];
  }
  return lanes;
}

constexpr Lanes kLanes = MakeLanes();

// 32 bytes at a time; names are short, so their ends are found 16 bytes at a time as on SSE2.
struct Avx2Path {
  static const bool kBlocks = true;

  // x multiplied without carries by all ones: bit i of the product is the exclusive or of
  // the bits of x up to i.
  COMMONLIB_XML_SCAN_TARGET_AVX2 static std::uint64_t PrefixXor(std::uint64_t x) {
    const __m128i product =
        _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(x)), _mm_set1_epi8(-1), 0);
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
  }

  COMMONLIB_XML_SCAN_TARGET_AVX2 static const unsigned char* Find(const unsigned char* p,
                                                                  const unsigned char* end,
                                                                  unsigned char a, unsigned char b,
                                                                  unsigned char c) {
    const __m256i va = _mm256_set1_epi8(static_cast<char>(a));
    const __m256i vb = _mm256_set1_epi8(static_cast<char>(b));
    const __m256i vc = _mm256_set1_epi8(static_cast<char>(c));
    while (end - p >= 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      const __m256i hits =
          _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, va), _mm256_cmpeq_epi8(v, vb)),
                          _mm256_cmpeq_epi8(v, vc));
      const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hits));
      if (mask != 0) return p + __builtin_ctz(mask);
      p += 32;
    }
    return p;
  }

  COMMONLIB_XML_SCAN_TARGET_AVX2 static const unsigned char* FindNear(const unsigned char* p,
                                                                      const unsigned char* begin,
                                                                      const unsigned char* end,
                                                                      unsigned char c) {
    const unsigned char* const at = end - p >= 32 ? p : end - 32;
    if (at < begin) return Sse2Path::FindNear(p, begin, end, c);
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const std::uint32_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(
                                   _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(c))))) >>
                               (p - at);
    return mask != 0 ? p + __builtin_ctz(mask) : nullptr;
  }

  static bool NameStop(const unsigned char* p, const unsigned char* end, unsigned& size,
                       bool& high) {
    return Sse2Path::NameStop(p, end, size, high);
  }

  static const std::size_t kWidth = 32;
  COMMONLIB_XML_SCAN_TARGET_AVX2 static __m256i CopyControls(const unsigned char* from,
                                                             unsigned char* to) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v);
    return _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8('\r')), v);
  }
  COMMONLIB_XML_SCAN_TARGET_AVX2 static bool CopyHasControl(const unsigned char* from,
                                                            unsigned char* to) {
    const __m256i controls = CopyControls(from, to);
    return !_mm256_testz_si256(controls, controls);
  }
  COMMONLIB_XML_SCAN_TARGET_AVX2 static bool CopyHasControl4(const unsigned char* from,
                                                             unsigned char* to) {
    const __m256i low = _mm256_or_si256(CopyControls(from, to), CopyControls(from + 32, to + 32));
    const __m256i high =
        _mm256_or_si256(CopyControls(from + 64, to + 64), CopyControls(from + 96, to + 96));
    const __m256i controls = _mm256_or_si256(low, high);
    return !_mm256_testz_si256(controls, controls);
  }
  COMMONLIB_XML_SCAN_TARGET_AVX2 static bool NulAndLf(const unsigned char* p, std::uint32_t& nul,
                                                      std::uint32_t& lf) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i zeros = _mm256_cmpeq_epi8(v, _mm256_setzero_si256());
    const __m256i lfs = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'));
    if (_mm256_testz_si256(_mm256_or_si256(zeros, lfs), _mm256_or_si256(zeros, lfs))) {
      return false;
    }
    nul = static_cast<std::uint32_t>(_mm256_movemask_epi8(zeros));
    lf = static_cast<std::uint32_t>(_mm256_movemask_epi8(lfs));
    return true;
  }

  COMMONLIB_XML_SCAN_TARGET_AVX2 static std::uint64_t Bits(__m256i lanes) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes));
  }

  COMMONLIB_XML_SCAN_TARGET_AVX2 static __m256i Lane(const Lanes* lanes, int which) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes->of[which]));
  }

  // The masks of 32 bytes, one bit per byte, in the low half of each field of chunk, or
  // in the high half with shift 32.
  COMMONLIB_XML_SCAN_TARGET_AVX2 static void ClassifyHalf(__m256i v, int shift, Chunk& chunk) {
    // The compiler is not to see what the lanes hold, or it builds them in registers again;
    // each lane is read once, right into its compare, so that none is kept in a register
    // (with too few registers for all, they were copied to the stack for every block).
    const Lanes* lanes = &kLanes;
    __asm__ volatile("" : "+r"(lanes));  // volatile: not merged with the other half's
    const __m256i space = Lane(lanes, 3);
    chunk.quote |= Bits(_mm256_cmpeq_epi8(v, Lane(lanes, 0))) << shift;
    chunk.equals |= Bits(_mm256_cmpeq_epi8(v, Lane(lanes, 1))) << shift;
    chunk.greater |= Bits(_mm256_cmpeq_epi8(v, Lane(lanes, 2))) << shift;
    chunk.space |= Bits(_mm256_cmpeq_epi8(_mm256_max_epu8(v, space), space)) << shift;
    chunk.markup |= Bits(_mm256_or_si256(_mm256_cmpeq_epi8(v, Lane(lanes, 4)),
                                         _mm256_cmpeq_epi8(v, Lane(lanes, 5))))
                    << shift;
    chunk.odd |= Bits(_mm256_or_si256(_mm256_cmpeq_epi8(v, Lane(lanes, 6)),
                                      _mm256_cmpgt_epi8(_mm256_setzero_si256(), v)))
                 << shift;
  }

  COMMONLIB_XML_SCAN_TARGET_AVX2 static void ClassifyChunk(const unsigned char* p, Chunk& chunk) {
    ClassifyLow(p, chunk);
    ClassifyHalf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), 32, chunk);
  }
  COMMONLIB_XML_SCAN_TARGET_AVX2 static void ClassifyLow(const unsigned char* p, Chunk& chunk) {
    chunk.quote = chunk.equals = chunk.greater = chunk.space = chunk.markup = chunk.odd = 0;
    ClassifyHalf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), 0, chunk);
  }
};

// The checks over the AVX2 path, compiled for AVX2 as one function, so that the scans inline
// into the checks that call them.
COMMONLIB_XML_SCAN_TARGET_AVX2 __attribute__((flatten)) bool CheckMarkupAvx2(
    const std::string& text, std::size_t start, CheckFailure& failure) {
  return MarkupChecker<Avx2Path>(text, start, failure).Run();
}

COMMONLIB_XML_SCAN_TARGET_AVX2 __attribute__((flatten)) std::size_t CopyAvx2(
    const std::string& text, char* copy, LineIndex& lines, bool* controls) {
  return CopyInBlocks<Avx2Path>(text, copy, lines, controls);
}

}  // namespace

const ScanFunctions kAvx2Scan = {ScanPath::kAvx2, CheckMarkupAvx2, CopyAvx2};

// Whether the processor runs the AVX2 path, which also multiplies without carries.
bool ProcessorRunsAvx2() {
  return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("pclmul") != 0;
}

#else

bool ProcessorRunsAvx2() { return false; }

#endif  // COMMONLIB_XML_SCAN_AVX2

}  // namespace detail
}  // namespace xml
