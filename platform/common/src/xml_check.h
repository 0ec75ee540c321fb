// Checks of the XML component's reader that pugixml leaves out: the encoding, the XML
// declaration, document type declarations, names, references, attribute values, text,
// comments, processing instructions and repeated attributes. Private to CommonLib. The prolog,
// the encoding and the positions are in xml_prolog.cpp, the markup checks in xml_check.cpp.
#ifndef COMMONLIB_SRC_XML_CHECK_H_
#define COMMONLIB_SRC_XML_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace xml {
namespace detail {

// Why and where a text was refused: a short reason and the byte offset into the text that
// was checked.
struct CheckFailure {
  std::string reason;
  std::size_t offset = 0;
};

// The reason given for any document type declaration.
extern const char kDoctypeReason[];
// The reason given for a NUL byte in a text.
extern const char kNulReason[];

// The offset of the first NUL byte of text, text.size() when there is none.
inline std::size_t FirstNul(const std::string& text) {
  const void* const nul = std::memchr(text.data(), '\0', text.size());
  return nul == nullptr ? text.size()
                        : static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
}

// Whether size bytes at name form an XML name: the ASCII rules of the Name production
// exactly; bytes >= 0x80 that form UTF-8 characters must be name characters of XML 1.0
// (fifth edition), other bytes >= 0x80 pass as they are. A NUL never passes.
bool IsXmlName(const char* name, std::size_t size);

// The rule for names of elements the writer creates, narrower than the reader's: an XML name
// (IsXmlName) that is also well-formed UTF-8 throughout and holds no colon. A document written
// declares no namespace, so a prefix could never be bound, and namespace-aware readers refuse
// a name with a colon; every strict reader refuses bytes that are not UTF-8.
bool IsElementNameToWrite(const char* name, std::size_t size);

// How the text the parser reads was made from the input: taken as it is (UTF-8), or
// converted to UTF-8 from UTF-16 (after a byte-order mark, or without one where the text
// starts with "<?" in UTF-16 and declares UTF-16) or from a single-byte encoding.
enum class SourceEncoding {
  kUtf8,
  kUtf16Le,
  kUtf16Be,
  kUtf16LeUnmarked,
  kUtf16BeUnmarked,
  kSingleByte
};

// Whether text is in the usual form, which PrepareText takes as it is: UTF-8 without a
// byte-order mark, with at most a plain XML declaration (version 1.0, encoding UTF-8 or none)
// and white space before the root element's start tag. Its NUL bytes are found when it is
// copied for the parser (CopyFindingNul), the only fault PrepareText could find in it.
// When it is, *declaration (where declaration is not null) is the size of its XML declaration
// (0 when it has none), which is then known to be well-formed and in its place; else
// *declaration is left as it is.
bool IsUsualText(const std::string& text, std::size_t* declaration);

// Brings text into the UTF-8 form the parser reads, with the prolog checked. On return,
// *out points at text or at converted (filled when the text is in UTF-16, after a byte-order
// mark or starting with "<?" in UTF-16 and declaring UTF-16, or declares ISO-8859-1 or
// windows-1252), *encoding tells which, and *start is the offset of the first byte after a
// UTF-8 byte-order mark. Refuses (false, failure filled) UTF-32 text (named by its byte
// order), a document type declaration anywhere in the prolog, an XML declaration that is not
// of the XML 1.0 form (version "1." and digits, encoding name syntax, standalone "yes" or
// "no"), an encoding the text is not in, that contradicts its byte-order mark or that is not
// supported, US-ASCII text with a byte of 0x80 and above, UTF-16 without a byte-order mark
// whose declaration names no UTF-16, and UTF-16 that does not decode. Every byte sequence
// of UTF-8 text passes unchanged (bytes that do not form UTF-8 are carried as they are).
// Offsets of failures after a conversion count bytes of the converted text. NUL bytes
// are refused before the declaration is read, except in UTF-8 text with the usual prolog
// (nothing to convert, a plain declaration or none), where the copy made for the parser
// finds them (CopyFindingNul, which finds them in every text).
bool PrepareText(const std::string& text, std::string& converted, const std::string** out,
                 std::size_t* start, SourceEncoding* encoding, CheckFailure& failure);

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

// Copies text and its terminating NUL to copy (text.size() + 1 bytes) and returns the offset of
// the first NUL byte of text (text.size() when there is none), with the LF bytes before it
// indexed in lines (LineIndex::Start and Add); *controls is false only when the text holds no
// control byte up to CR (so neither tab, LF nor CR). One pass over the bytes on the widest
// scanning path there is (see ScanPath), or on the path given; the byte-by-byte path always
// sets *controls.
std::size_t CopyFindingNul(const std::string& text, char* copy, LineIndex& lines, bool* controls);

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

// Checks the markup of text (from start) that pugixml has parsed: names, repeated
// attributes, '<' in attribute values, '&' that does not start a predefined entity or a
// character reference to an XML character, "]]>" in text, "--" in comments, processing
// instruction targets and document type declarations. One pass over the bytes, without
// recursion. false with failure filled at the first fault.
bool CheckMarkup(const std::string& text, std::size_t start, CheckFailure& failure);

// The ways the checks scan the bytes: one at a time, 16 at a time with SSE2, 32 at a time
// with AVX2. CheckMarkup above takes the widest one that the build has and the processor
// runs; every one gives the same result.
enum class ScanPath { kBytes, kSse2, kAvx2 };

// Whether the build has the path and the processor runs it.
bool HasScanPath(ScanPath path);

// CheckMarkup on the given path, or on the byte-by-byte path where it is not there.
bool CheckMarkup(const std::string& text, std::size_t start, CheckFailure& failure, ScanPath path);

// CopyFindingNul on the given path, or on the byte-by-byte path where it is not there.
std::size_t CopyFindingNul(const std::string& text, char* copy, LineIndex& lines, bool* controls,
                           ScanPath path);

}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_CHECK_H_
