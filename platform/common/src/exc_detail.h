// What the messages of CommonLib and its default log line share: the one escaped form of
// text taken from input, and the walk along a chain of nested causes. Private to CommonLib.
#ifndef COMMONLIB_SRC_EXC_DETAIL_H_
#define COMMONLIB_SRC_EXC_DETAIL_H_

#include <cstddef>
#include <exception>
#include <string>

namespace exc {
namespace detail {

// The length of the well-formed UTF-8 sequence at p (at most size bytes), or 0 when the
// bytes there are none: overlong forms, surrogates and code points beyond U+10FFFF are not.
// The code point is stored in code.
inline std::size_t Utf8Sequence(const unsigned char* p, std::size_t size, unsigned& code) {
  const unsigned lead = p[0];
  std::size_t length = 0;
  unsigned low = 0x80;
  unsigned high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code = lead & 0x0f;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code = lead & 0x07;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (length > size) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned byte = p[i];
    if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xbf)) return 0;
    code = (code << 6) | (byte & 0x3f);
  }
  return length;
}

// Code points beyond ASCII that are shown escaped: the C1 controls (U+0085 ends a line for
// some readers), the line and paragraph separators, and the bidirectional formatting
// characters, which reorder what a terminal shows.
inline bool IsEscapedCodePoint(unsigned code) {
  return (code >= 0x80 && code <= 0x9f) || code == 0x061c || code == 0x200e || code == 0x200f ||
         (code >= 0x2028 && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

// Calls emit(piece, length) once per character of text[0, size), in order: the character's
// own bytes, or its escape. The escapes are "\\" for the backslash; "\0", "\t", "\n", "\r"
// and "\xNN" for the other C0 controls and DEL; "\xNN" for each byte that is not part of a
// well-formed UTF-8 sequence; "\uNNNN" for the code points of IsEscapedCodePoint (hex digits
// in lower case). The escaped text is one line of printable UTF-8, and the text is found
// again from it by undoing each escape.
template <typename Emit>
void EscapeText(const char* text, std::size_t size, Emit emit) {
  static const char kHex[] = "0123456789abcdef";
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  char escaped[6];
  escaped[0] = '\\';
  std::size_t i = 0;
  while (i < size) {
    const unsigned byte = p[i];
    if (byte >= 0x20 && byte < 0x7f) {
      if (byte == '\\') {
        escaped[1] = '\\';
        emit(escaped, 2);
      } else {
        emit(text + i, 1);
      }
      ++i;
      continue;
    }
    if (byte < 0x80) {
      std::size_t length = 2;
      switch (byte) {
        case '\0':
          escaped[1] = '0';
          break;
        case '\t':
          escaped[1] = 't';
          break;
        case '\n':
          escaped[1] = 'n';
          break;
        case '\r':
          escaped[1] = 'r';
          break;
        default:
          escaped[1] = 'x';
          escaped[2] = kHex[byte >> 4];
          escaped[3] = kHex[byte & 0x0f];
          length = 4;
      }
      emit(escaped, length);
      ++i;
      continue;
    }
    unsigned code = 0;
    const std::size_t length = Utf8Sequence(p + i, size - i, code);
    if (length == 0) {
      escaped[1] = 'x';
      escaped[2] = kHex[byte >> 4];
      escaped[3] = kHex[byte & 0x0f];
      emit(escaped, 4);
      ++i;
    } else if (IsEscapedCodePoint(code)) {
      escaped[1] = 'u';
      escaped[2] = kHex[(code >> 12) & 0x0f];
      escaped[3] = kHex[(code >> 8) & 0x0f];
      escaped[4] = kHex[(code >> 4) & 0x0f];
      escaped[5] = kHex[code & 0x0f];
      emit(escaped, 6);
      i += length;
    } else {
      emit(text + i, length);
      i += length;
    }
  }
}

// Builds escaped text (EscapeText) from pieces, keeping at most limit bytes of it: the cut
// falls where a whole escape or character ends, and the text then ends in
// "… (N bytes in all)", N the size the whole escaped text would have had.
class CEscapedText {
 public:
  explicit CEscapedText(std::size_t limit) : limit_(limit) {}

  void Append(const char* text, std::size_t size) {
    EscapeText(text, size, [this](const char* piece, std::size_t length) {
      total_ += length;
      if (full_) return;
      if (length > limit_ - out_.size()) {
        full_ = true;
        return;
      }
      out_.append(piece, length);
    });
  }
  void Append(const std::string& text) { Append(text.data(), text.size()); }
  void Append(const char* text) { Append(text, std::char_traits<char>::length(text)); }
  // Text that is not input (quotes around a value): kept as it is, not counted by the limit.
  void AppendRaw(const char* text) { out_ += text; }

  std::string Finish() {
    if (full_) out_ += "\xe2\x80\xa6 (" + std::to_string(total_) + " bytes in all)";
    return std::move(out_);
  }

 private:
  std::size_t limit_;
  std::string out_;
  std::size_t total_ = 0;
  bool full_ = false;
};

// The cause nested in e, or null when e holds none.
inline std::exception_ptr NestedCause(const std::exception& e) {
  const std::nested_exception* nested = dynamic_cast<const std::nested_exception*>(&e);
  return nested != nullptr ? nested->nested_ptr() : std::exception_ptr();
}

// Calls visit with the message of e and then of each nested cause, outermost first. A cause
// that is not a std::exception is given as "unknown exception"; each cause is rethrown to
// reach it, and one that is no std::exception may still carry a nested cause of its own.
template <typename Visit>
void VisitChain(const std::exception& e, Visit visit) {
  visit(e.what());
  std::exception_ptr next = NestedCause(e);
  while (next) {
    try {
      std::rethrow_exception(next);
    } catch (const std::exception& cause) {
      visit(cause.what());
      next = NestedCause(cause);
    } catch (const std::nested_exception& cause) {
      visit("unknown exception");
      next = cause.nested_ptr();
    } catch (...) {
      visit("unknown exception");
      next = nullptr;
    }
  }
}

}  // namespace detail
}  // namespace exc

#endif  // COMMONLIB_SRC_EXC_DETAIL_H_
