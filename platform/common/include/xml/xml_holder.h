// Base of the XML component's handles: a counted reference to a document.
#ifndef COMMONLIB_XML_XML_HOLDER_H_
#define COMMONLIB_XML_XML_HOLDER_H_

#include <cstddef>
#include <cstring>
#include <string>

#include "commonlib/export.h"

namespace xml {

namespace detail {
struct document_impl;
struct access;
}  // namespace detail

// A name or format argument: a NUL-terminated text and its length, taken from a literal or a
// std::string without copying. It must outlive the call it is passed to.
class text_ref {
 public:
  text_ref(const char* text)  // NOLINT: implicit
      : data_(text), size_(std::strlen(text) | NoNulBit()) {}
  text_ref(const std::string& text) : data_(text.c_str()), size_(text.size()) {}  // NOLINT
  const char* data() const { return data_; }
  std::size_t size() const { return size_ & ~NoNulBit(); }
  // Whether the text is known to hold no NUL byte: one taken from a NUL-terminated text, whose
  // size strlen gave. A std::string may hold NUL bytes anywhere.
  bool knownWithoutNul() const { return (size_ & NoNulBit()) != 0; }
  std::string str() const { return std::string(data_, size()); }

 private:
  // The top bit of the size, which no text's size reaches, tells a NUL-terminated text.
  static constexpr std::size_t NoNulBit() { return ~(~std::size_t(0) >> 1); }
  const char* data_;
  std::size_t size_;
};

// Holds one reference to a document; the document is freed when its last holder (the
// document handle or any node handle of it) is destroyed. The count is atomic once the
// process runs threads, so handles of one document may be copied and destroyed on different
// threads; the document itself is not locked, so it must not be changed from two threads at
// once.
class COMMONLIB_API xml_holder_t {
 public:
  xml_holder_t(const xml_holder_t& other) noexcept;
  xml_holder_t(xml_holder_t&& other) noexcept;
  xml_holder_t& operator=(const xml_holder_t& other) noexcept;
  xml_holder_t& operator=(xml_holder_t&& other) noexcept;
  ~xml_holder_t();

 protected:
  xml_holder_t() noexcept : doc_(nullptr) {}
  // Takes a new reference to doc.
  explicit xml_holder_t(detail::document_impl* doc) noexcept;

  detail::document_impl* doc_;
  friend struct detail::access;
};

}  // namespace xml

#endif  // COMMONLIB_XML_XML_HOLDER_H_
