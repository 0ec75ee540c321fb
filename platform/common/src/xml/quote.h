// Quoting of names, values and input text in the component's messages: one helper, over
// exc::QuoteForMessage, so that control characters are escaped the same way in every message
// and none can break a line. Private to the component.
#ifndef COMMONLIB_SRC_XML_QUOTE_H_
#define COMMONLIB_SRC_XML_QUOTE_H_

#include <cstddef>
#include <string>

#include "exc/exc.h"
#include "xml/xml_holder.h"

namespace xml {
namespace detail {
namespace {

inline std::string Quote(const std::string& text) { return exc::QuoteForMessage(text); }
inline std::string Quote(const char* text) { return exc::QuoteForMessage(text); }
inline std::string Quote(xml::text_ref text) { return exc::QuoteForMessage(text.str()); }
// The bytes from begin to end.
inline std::string Quote(const unsigned char* begin, const unsigned char* end) {
  return exc::QuoteForMessage(
      std::string(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)));
}

}  // namespace
}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_QUOTE_H_
