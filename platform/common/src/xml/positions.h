// Positions in the input: the index of the LF bytes of the text the parser reads, and the way
// from an offset into that text back to the input's offset, line and column, which every
// message gives. Private to the component.
#ifndef COMMONLIB_SRC_XML_POSITIONS_H_
#define COMMONLIB_SRC_XML_POSITIONS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "encoding.h"

namespace xml {
namespace detail {

// The offset into the input of offset into prepared, the UTF-8 form that PrepareText made of
// it with encoding (the start of the character that holds it). prepared is not looked at for
// kUtf8, where the offsets are the same.
std::size_t InputOffset(SourceEncoding encoding, const std::string& prepared, std::size_t offset);

// Where the LF bytes of a text are, to tell the line of an offset: their offsets while they
// are few (a line of 64 bytes or more on average), else one bit per byte of the text, so that
// the index never takes more than about an eighth of the text's size. Empty for text without
// LF, the writer's compact form.
class LineIndex {
 public:
  // Indexes the LF bytes of text before end (what was indexed before is dropped).
  void Build(const std::string& text, std::size_t end);
  // Starts an index of the first size bytes of a text (what was indexed before is dropped),
  // whose LF bytes are then given to Add one by one, in order.
  void Start(std::size_t size) {
    offsets_.clear();
    bits_.clear();
    size_ = size;
    maxOffsets_ = size / 64 + 16;
  }
  void Add(std::size_t offset) {
    if (offsets_.size() < maxOffsets_) {
      offsets_.push_back(offset);
    } else {
      AddBit(offset);
    }
  }
  // The number of LF bytes before offset, and the offset just after the last of them (0 when
  // there is none).
  void Before(std::size_t offset, std::size_t* count, std::size_t* lineStart) const;

 private:
  // Add past the offsets' limit: the offsets become bits, once.
  void AddBit(std::size_t offset);

  std::vector<std::size_t> offsets_;
  std::vector<std::uint64_t> bits_;  // bit i % 64 of word i / 64 for an LF at i
  std::size_t size_ = 0;
  std::size_t maxOffsets_ = 0;  // offsets kept at most; past them, bits (0 once bits)
};

// A place in the input: the byte offset, the 1-based line (lines end at LF) and the 1-based
// column, which counts bytes of the input from the start of the line.
struct SourcePosition {
  std::size_t offset;
  std::size_t line;
  std::size_t column;
};

// The place in the input of offset into prepared (see InputOffset), given the LF bytes of
// prepared up to offset at least.
SourcePosition PositionOf(SourceEncoding encoding, const std::string& prepared,
                          const LineIndex& lines, std::size_t offset);

}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_POSITIONS_H_
