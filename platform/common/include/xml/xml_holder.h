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
  text_ref(const char* text) : data_(text), size_(std::strlen(text)) {}  // NOLINT: implicit
  text_ref(const std::string& text) : data_(text.c_str()), size_(text.size()) {}  // NOLINT
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string str() const { return std::string(data_, size_); }

 private:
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
