// The SSE2 path: 16 bytes a read, 64-byte blocks in four. Its twin is the byte path
// (scan_bytes.cpp). The AVX2 path takes its name ends and its short reads from here. Private
// to the component.
#ifndef COMMONLIB_SRC_XML_SCAN_SSE2_H_
#define COMMONLIB_SRC_XML_SCAN_SSE2_H_

#include <cstddef>
#include <cstdint>

#include "scan_path.h"

#ifdef COMMONLIB_XML_SCAN_SSE2

namespace xml {
namespace detail {
namespace {

// Compares 16 bytes at a time and turns each result into an integer mask whose bit i stands for
// byte i, so that bit counting finds positions. The struct has no data members and its methods are
// static; the checker and the copy take it as a template argument. The searches may stop short of
// the end, which leaves the caller to finish byte by byte, while the copying and classifying
// methods test no bounds and need their full 16, 32 or 64 bytes readable.
struct Sse2Path {
  static const bool kBlocks = true;
  // With quotes at bits 2 and 5 the result has bits 2, 3 and 4 set: an opening quote counts as
  // inside the value, its closing quote as outside.
  static std::uint64_t PrefixXor(std::uint64_t x) { return PrefixXorByShifts(x); }

  // A returned pointer need not be at a match. With 40 bytes and no hit, the reads at 0 and 16
  // fail and p + 32 comes back, its last 8 bytes unread.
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
      // The lowest set bit is the earliest byte. The test must come first, as __builtin_ctz is
      // undefined for zero.
      if (mask != 0) return p + __builtin_ctz(mask);
      p += 16;
    }
    return p;
  }

  static const unsigned char* FindNear(const unsigned char* p, const unsigned char* begin,
                                       const unsigned char* end, unsigned char c) {
    // Near the end of the text, its last 16 bytes, the bits of those before p dropped.
    const unsigned char* const at = end - p >= 16 ? p : end - 16;
    // A text under 16 bytes has no room for a read, so null here does not show that c is absent.
    if (at < begin) return nullptr;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // With p 5 bytes before end, the read starts 11 bytes before p; shifting by 11 makes bit 0
    // stand for p again.
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
                              _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c))))) >>
                          (p - at);
    return mask != 0 ? p + __builtin_ctz(mask) : nullptr;
  }

  static bool NameStop(const unsigned char* p, const unsigned char* end, unsigned& size,
                       bool& high) {
    // On false, here or below, size and high stay unwritten, and the caller must find the end
    // itself.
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
    // The sign bits of v mark the bytes from 0x80 up. A stop at 3 keeps bits 0 to 2; a stop at 0
    // keeps none, so high is false.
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
  // Merging the four results costs one test per 64 bytes, but tells only that a control byte is
  // there, not where.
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
    // The masks are written only when one of them is nonzero, so callers may read them only after
    // true.
    if (_mm_movemask_epi8(_mm_or_si128(zeros, lfs)) == 0) return false;
    nul = static_cast<std::uint32_t>(_mm_movemask_epi8(zeros));
    lf = static_cast<std::uint32_t>(_mm_movemask_epi8(lfs));
    return true;
  }

  static std::uint64_t Bits(__m128i lanes, int shift) {
    // Widening comes before the shift, which reaches 48 for the fourth piece.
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
    // The loop only adds bits, so old ones must go first; this also leaves the high halves zero
    // when two pieces are read.
    chunk.quote = chunk.equals = chunk.greater = chunk.space = chunk.markup = chunk.odd = 0;
    for (int i = 0; i < pieces; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      const int shift = 16 * i;
      chunk.quote |= Bits(_mm_cmpeq_epi8(v, quote), shift);
      chunk.equals |= Bits(_mm_cmpeq_epi8(v, equals), shift);
      chunk.greater |= Bits(_mm_cmpeq_epi8(v, greater), shift);
      // The unsigned maximum with 0x20 equals 0x20 just for bytes up to 0x20, NUL included; a
      // signed compare would take bytes from 0x80 up as well.
      chunk.space |= Bits(_mm_cmpeq_epi8(_mm_max_epu8(v, space), space), shift);
      chunk.markup |=
          Bits(_mm_or_si128(_mm_cmpeq_epi8(v, less), _mm_cmpeq_epi8(v, ampersand)), shift);
      // Here the signed compare is wanted: bytes from 0x80 up are negative.
      chunk.odd |=
          Bits(_mm_or_si128(_mm_cmpeq_epi8(v, apostrophe), _mm_cmplt_epi8(v, zero)), shift);
    }
  }
};

}  // namespace
}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_XML_SCAN_SSE2
#endif  // COMMONLIB_SRC_XML_SCAN_SSE2_H_
