// The handles: the counted reference every document and node handle holds (xml_holder_t).
#include <atomic>

#if defined(__has_include)
#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>  // glibc 2.32 and later
#define COMMONLIB_XML_HAS_SINGLE_THREADED 1
#endif
#endif

#include "document_impl.h"
#include "xml/xml_holder.h"
#include "xmlpp/xmlpp.h"

namespace xml {
namespace detail {

// Out of line, so that the handles' accessors stay small enough to inline.
void access::ThrowMovedFrom() { throw xmlpp::CXmlException("use of a moved-from XML handle"); }

namespace {

// Whether the process runs one thread only, so that no other thread can touch a count. The C
// library tells it where it can (glibc keeps the flag false from the first thread created
// on); elsewhere the count is always atomic.
inline bool SingleThreaded() {
#ifdef COMMONLIB_XML_HAS_SINGLE_THREADED
  return __libc_single_threaded != 0;
#else
  return false;
#endif
}

// The count is changed by plain loads and stores while the process runs one thread, which
// spares the locked instructions a handle's copy and destruction would cost; atomically once
// it runs threads (the thread that starts another has finished its plain stores by then).
inline void AddRef(document_impl* doc) {
  if (SingleThreaded()) {
    doc->refs.store(doc->refs.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  } else {
    doc->refs.fetch_add(1, std::memory_order_relaxed);
  }
}

// Drops a reference and deletes the document with the last one. Nothing of it is kept for the
// next document: the component keeps no state between calls.
inline void Release(document_impl* doc) {
  if (SingleThreaded()) {
    const long left = doc->refs.load(std::memory_order_relaxed) - 1;
    doc->refs.store(left, std::memory_order_relaxed);
    if (left == 0) DeleteDocument(doc);
  } else if (doc->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    DeleteDocument(doc);
  }
}

}  // namespace
}  // namespace detail

xml_holder_t::xml_holder_t(detail::document_impl* doc) noexcept : doc_(doc) {
  if (doc_ != nullptr) detail::AddRef(doc_);
}

xml_holder_t::xml_holder_t(const xml_holder_t& other) noexcept : xml_holder_t(other.doc_) {}

xml_holder_t::xml_holder_t(xml_holder_t&& other) noexcept : doc_(other.doc_) {
  other.doc_ = nullptr;
}

xml_holder_t& xml_holder_t::operator=(const xml_holder_t& other) noexcept {
  // Take the new reference first, so that self-assignment keeps the document.
  if (other.doc_ != nullptr) detail::AddRef(other.doc_);
  detail::document_impl* const old = doc_;
  doc_ = other.doc_;
  if (old != nullptr) detail::Release(old);
  return *this;
}

xml_holder_t& xml_holder_t::operator=(xml_holder_t&& other) noexcept {
  if (this != &other) {
    detail::document_impl* const old = doc_;
    doc_ = other.doc_;
    other.doc_ = nullptr;
    if (old != nullptr) detail::Release(old);
  }
  return *this;
}

xml_holder_t::~xml_holder_t() {
  if (doc_ != nullptr) detail::Release(doc_);
}

}  // namespace xml
