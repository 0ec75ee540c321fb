// Positions in the input (positions.h).
#include "positions.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace xml {
namespace detail {

std::size_t InputOffset(SourceEncoding encoding, const std::string& prepared, std::size_t offset) {
  if (encoding == SourceEncoding::kUtf8) return offset;
  if (offset > prepared.size()) offset = prepared.size();
  // Each character of the input became one UTF-8 sequence, whose length its first byte tells:
  // a single byte of the input, or in UTF-16 one unit (two bytes) or a pair of surrogates for
  // the four-byte sequences. The offset is taken to the start of the character that holds it.
  const bool utf16 = encoding != SourceEncoding::kSingleByte;
  // at counts bytes of the input, from after the UTF-16 byte-order mark where there is one.
  const bool mark = encoding == SourceEncoding::kUtf16Le || encoding == SourceEncoding::kUtf16Be;
  std::size_t at = mark ? 2 : 0;
  std::size_t produced = 0;  // into prepared
  while (produced < prepared.size()) {
    const unsigned char lead = static_cast<unsigned char>(prepared[produced]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (produced + length > offset) break;
    produced += length;
    at += !utf16 ? 1 : length == 4 ? 4 : 2;
  }
  return at;
}

void LineIndex::Build(const std::string& text, std::size_t end) {
  if (end > text.size()) end = text.size();
  Start(end);
  const char* const data = text.data();
  // Offsets while there are few, found by memchr; past one per 64 bytes, bits for all, the
  // rest of the text read byte by byte.
  std::size_t at = 0;
  while (at < end) {
    const void* const found = std::memchr(data + at, '\n', end - at);
    if (found == nullptr) return;
    const std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    Add(lf);
    at = lf + 1;
    if (!bits_.empty()) {
      for (std::size_t i = at; i < end; ++i) {
        bits_[i / 64] |= static_cast<std::uint64_t>(data[i] == '\n') << (i % 64);
      }
      return;
    }
  }
}

void LineIndex::AddBit(std::size_t offset) {
  if (bits_.empty()) {
    bits_.assign(size_ / 64 + 1, 0);
    for (const std::size_t lf : offsets_) bits_[lf / 64] |= std::uint64_t(1) << (lf % 64);
    std::vector<std::size_t>().swap(offsets_);
    maxOffsets_ = 0;
  }
  bits_[offset / 64] |= std::uint64_t(1) << (offset % 64);
}

void LineIndex::Before(std::size_t offset, std::size_t* count, std::size_t* lineStart) const {
  if (bits_.empty()) {
    const std::vector<std::size_t>::const_iterator after =
        std::lower_bound(offsets_.begin(), offsets_.end(), offset);
    *count = static_cast<std::size_t>(after - offsets_.begin());
    *lineStart = after == offsets_.begin() ? 0 : *(after - 1) + 1;
    return;
  }
  if (offset > bits_.size() * 64) offset = bits_.size() * 64;
  // The bits below offset: whole words, then the low part of the word that holds it.
  const std::size_t word = offset / 64;
  const std::uint64_t partial =
      word < bits_.size() ? bits_[word] & ((std::uint64_t(1) << (offset % 64)) - 1) : 0;
  std::size_t n = std::bitset<64>(partial).count();
  for (std::size_t w = 0; w < word; ++w) n += std::bitset<64>(bits_[w]).count();
  *count = n;
  *lineStart = 0;
  std::uint64_t bits = partial;
  for (std::size_t w = word + 1; w-- > 0;) {
    if (w < word) bits = bits_[w];
    if (bits == 0) continue;
    std::size_t high = 63;
    while (!(bits & (std::uint64_t(1) << high))) --high;
    *lineStart = w * 64 + high + 1;
    return;
  }
}

SourcePosition PositionOf(SourceEncoding encoding, const std::string& prepared,
                          const LineIndex& lines, std::size_t offset) {
  // The LF bytes before offset: the line is one more than their number, and it starts after
  // the last of them (the first line at the start of the input, a byte-order mark included).
  std::size_t count = 0;
  std::size_t lineStart = 0;
  lines.Before(offset, &count, &lineStart);
  SourcePosition position;
  position.offset = InputOffset(encoding, prepared, offset);
  position.line = count + 1;
  position.column =
      position.offset - (count == 0 ? 0 : InputOffset(encoding, prepared, lineStart)) + 1;
  return position;
}

}  // namespace detail
}  // namespace xml
