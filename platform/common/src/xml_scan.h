// Byte classes and the scanning of the XML reader's checks: finding the next byte of
// interest in a run of text or a value, and reading 64 bytes at a time as one bit per byte.
// Each way of scanning is a path: byte by byte everywhere, SSE2 where the compiler targets it
// (every x86-64 processor has it), AVX2 where the compiler can emit it for one function and
// the processor has it (chosen at run time). Every path gives the same results; what is
// checked is written once, over any path (xml_check.cpp). Private to CommonLib; included by
// xml_check.cpp alone.
#ifndef COMMONLIB_SRC_XML_SCAN_H_
#define COMMONLIB_SRC_XML_SCAN_H_

#include <cstddef>
#include <cstdint>

#include "xml_check.h"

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

// ---- Byte classes -------------------------------------------------------------------------

enum : unsigned char {
  kNameStart = 1,    // ASCII NameStartChar
  kNameChar = 2,     // ASCII NameChar
  kHigh = 4,         // >= 0x80: part of a multi-byte character
  kTextStop = 8,     // ends a run of text: '<', '&', ']', NUL
  kDoubleStop = 16,  // ends a run of a "-quoted value: '"', '<', '&', NUL
  kSingleStop = 32,  // ends a run of a '-quoted value: '\'', '<', '&', NUL
  kSpace = 64,       // the white space of XML: space, tab, CR, LF
};

constexpr unsigned char Classify(int c) {
  return static_cast<unsigned char>(
      ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'
           ? kNameStart | kNameChar
           : 0) |
      ((c >= '0' && c <= '9') || c == '-' || c == '.' ? kNameChar : 0) | (c >= 0x80 ? kHigh : 0) |
      (c == '<' || c == '&' || c == ']' || c == 0 ? kTextStop : 0) |
      (c == '"' || c == '<' || c == '&' || c == 0 ? kDoubleStop : 0) |
      (c == '\'' || c == '<' || c == '&' || c == 0 ? kSingleStop : 0) |
      (c == ' ' || c == '\t' || c == '\r' || c == '\n' ? kSpace : 0));
}

struct ByteClasses {
  unsigned char of[256];
};

constexpr ByteClasses MakeByteClasses() {
  ByteClasses classes{};
  for (int c = 0; c < 256; ++c) classes.of[c] = Classify(c);
  return classes;
}

constexpr ByteClasses kClasses = MakeByteClasses();

inline unsigned char ClassOf(unsigned char c) { return kClasses.of[c]; }

inline const unsigned char* SkipSpace(const unsigned char* p) {
  while (ClassOf(*p) & kSpace) ++p;
  return p;
}

// The first byte from p on whose class has a bit of stop; the text's terminating NUL stops
// every run.
inline const unsigned char* SkipBytes(const unsigned char* p, unsigned char stop) {
  while (!(ClassOf(*p) & stop)) ++p;
  return p;
}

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

struct BytePath {
  static const bool kBlocks = false;
  static std::uint64_t PrefixXor(std::uint64_t x) { return PrefixXorByShifts(x); }
  static const unsigned char* Find(const unsigned char* p, const unsigned char*, unsigned char,
                                   unsigned char, unsigned char) {
    return p;
  }
  static const unsigned char* FindNear(const unsigned char*, const unsigned char*,
                                       const unsigned char*, unsigned char) {
    return nullptr;
  }
  static bool NameStop(const unsigned char*, const unsigned char*, unsigned&, bool&) {
    return false;
  }
  static void ClassifyChunk(const unsigned char* p, Chunk& chunk) { ClassifyBytes(p, 64, chunk); }
  static void ClassifyLow(const unsigned char* p, Chunk& chunk) { ClassifyBytes(p, 32, chunk); }
  static void ClassifyBytes(const unsigned char* p, unsigned size, Chunk& chunk) {
    chunk.quote = chunk.equals = chunk.greater = chunk.space = chunk.markup = chunk.odd = 0;
    for (unsigned i = 0; i < size; ++i) {
      const unsigned char c = p[i];
      const std::uint64_t bit = std::uint64_t(1) << i;
      if (c == '"') chunk.quote |= bit;
      if (c == '=') chunk.equals |= bit;
      if (c == '>') chunk.greater |= bit;
      if (c <= 0x20) chunk.space |= bit;
      if (c == '<' || c == '&') chunk.markup |= bit;
      if (c == '\'' || c >= 0x80) chunk.odd |= bit;
    }
  }
};

#ifdef COMMONLIB_XML_SCAN_SSE2
struct Sse2Path {
  static const bool kBlocks = true;
  static std::uint64_t PrefixXor(std::uint64_t x) { return PrefixXorByShifts(x); }

  static const unsigned char* Find(const unsigned char* p, const unsigned char* end,
                                   unsigned char a, unsigned char b, unsigned char c) {
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    const __m128i vc = _mm_set1_epi8(static_cast<char>(c));
    while (end - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                        _mm_cmpeq_epi8(v, vc));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      if (mask != 0) return p + __builtin_ctz(mask);
      p += 16;
    }
    return p;
  }

  static const unsigned char* FindNear(const unsigned char* p, const unsigned char* begin,
                                       const unsigned char* end, unsigned char c) {
    // Near the end of the text, its last 16 bytes, the bits of those before p dropped.
    const unsigned char* const at = end - p >= 16 ? p : end - 16;
    if (at < begin) return nullptr;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
                              _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c))))) >>
                          (p - at);
    return mask != 0 ? p + __builtin_ctz(mask) : nullptr;
  }

  static bool NameStop(const unsigned char* p, const unsigned char* end, unsigned& size,
                       bool& high) {
    if (end - p < 16) return false;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i stops = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('=')), _mm_cmpeq_epi8(v, _mm_set1_epi8('/'))),
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')),
                     _mm_cmpeq_epi8(_mm_max_epu8(v, space), space)));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
    if (mask == 0) return false;
    size = static_cast<unsigned>(__builtin_ctz(mask));
    high = (static_cast<unsigned>(_mm_movemask_epi8(v)) & ((1u << size) - 1)) != 0;
    return true;
  }

  static const std::size_t kWidth = 16;
  // The bytes up to CR: those whose minimum with CR is themselves.
  static __m128i CopyControls(const unsigned char* from, unsigned char* to) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
    return _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8('\r')), v);
  }
  static bool CopyHasControl(const unsigned char* from, unsigned char* to) {
    return _mm_movemask_epi8(CopyControls(from, to)) != 0;
  }
  static bool CopyHasControl4(const unsigned char* from, unsigned char* to) {
    const __m128i low = _mm_or_si128(CopyControls(from, to), CopyControls(from + 16, to + 16));
    const __m128i high =
        _mm_or_si128(CopyControls(from + 32, to + 32), CopyControls(from + 48, to + 48));
    return _mm_movemask_epi8(_mm_or_si128(low, high)) != 0;
  }
  static bool NulAndLf(const unsigned char* p, std::uint32_t& nul, std::uint32_t& lf) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i zeros = _mm_cmpeq_epi8(v, _mm_setzero_si128());
    const __m128i lfs = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
    if (_mm_movemask_epi8(_mm_or_si128(zeros, lfs)) == 0) return false;
    nul = static_cast<std::uint32_t>(_mm_movemask_epi8(zeros));
    lf = static_cast<std::uint32_t>(_mm_movemask_epi8(lfs));
    return true;
  }

  static std::uint64_t Bits(__m128i lanes, int shift) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes))) << shift;
  }

  static void ClassifyChunk(const unsigned char* p, Chunk& chunk) { ClassifyPieces(p, 4, chunk); }
  static void ClassifyLow(const unsigned char* p, Chunk& chunk) { ClassifyPieces(p, 2, chunk); }
  // The masks of the first `pieces` 16-byte pieces of the 64 bytes at p.
  static void ClassifyPieces(const unsigned char* p, int pieces, Chunk& chunk) {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i equals = _mm_set1_epi8('=');
    const __m128i greater = _mm_set1_epi8('>');
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i less = _mm_set1_epi8('<');
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i apostrophe = _mm_set1_epi8('\'');
    const __m128i zero = _mm_setzero_si128();
    chunk.quote = chunk.equals = chunk.greater = chunk.space = chunk.markup = chunk.odd = 0;
    for (int i = 0; i < pieces; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      const int shift = 16 * i;
      chunk.quote |= Bits(_mm_cmpeq_epi8(v, quote), shift);
      chunk.equals |= Bits(_mm_cmpeq_epi8(v, equals), shift);
      chunk.greater |= Bits(_mm_cmpeq_epi8(v, greater), shift);
      chunk.space |= Bits(_mm_cmpeq_epi8(_mm_max_epu8(v, space), space), shift);
      chunk.markup |=
          Bits(_mm_or_si128(_mm_cmpeq_epi8(v, less), _mm_cmpeq_epi8(v, ampersand)), shift);
      chunk.odd |=
          Bits(_mm_or_si128(_mm_cmpeq_epi8(v, apostrophe), _mm_cmplt_epi8(v, zero)), shift);
    }
  }
};
#endif

#ifdef COMMONLIB_XML_SCAN_AVX2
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
    const __m128i product = _mm_clmulepi64_si128(
        _mm_cvtsi64_si128(static_cast<long long>(x)), _mm_set1_epi8(-1), 0);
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
#endif

}  // namespace
}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_SCAN_H_
