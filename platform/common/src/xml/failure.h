// How the reader's checks refuse a text: the reason and where, and the reasons given in more
// than one place. Private to the component.
#ifndef COMMONLIB_SRC_XML_FAILURE_H_
#define COMMONLIB_SRC_XML_FAILURE_H_

#include <cstddef>
#include <string>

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

// Fills failure and returns false, for a check to return.
inline bool Fails(CheckFailure& failure, std::size_t offset, const std::string& reason) {
  failure.reason = reason;
  failure.offset = offset;
  return false;
}

}  // namespace detail
}  // namespace xml

#endif  // COMMONLIB_SRC_XML_FAILURE_H_
