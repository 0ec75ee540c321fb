// Values that the records read from attribute texts with a conversion of their own (codes,
// ownership types, versions): a conversion's error is kept as it was thrown, below a level
// that names the attribute and the element.
#ifndef ZELCLIENTINTERACTIONLIB_SRC_DETAIL_ATTRIBUTES_H_
#define ZELCLIENTINTERACTIONLIB_SRC_DETAIL_ATTRIBUTES_H_

#include <exception>
#include <stdexcept>
#include <string>

#include "xmlpp/xmlpp.h"

namespace zelclientinteractionlib {
namespace detail {

// "attribute 'recType' of element 'Filter'", plus where the element starts in the text it was
// read from when the XML component can tell (its DescribeAttribute extension). Without that
// extension the names come from the caller: element is the element's name as the reader
// knows it, or null where the caller chose the element (a session's FromXml, a version
// document read under any root).
inline std::string DescribeAttribute(const xmlpp::CXmlNode& node, const char* element,
                                     const char* name) {
#if defined(XMLPP_HAS_DESCRIBE_ATTRIBUTE)
  static_cast<void>(element);
  return node.DescribeAttribute(name);
#else
  static_cast<void>(node);
  std::string description = std::string("attribute '") + name + "'";
  if (element) description += std::string(" of element '") + element + "'";
  return description;
#endif
}

// Reads the text of attribute name of node (the getter throws when it is missing) and returns
// convert(text). Whatever convert throws stays the cause, as it was thrown (its type, a
// derived one of the platform's included): it is nested, with std::throw_with_nested, in a
// std::runtime_error whose message is the attribute's description alone ("attribute 'recType'
// of element 'Filter' at line 1, column 220"), which the reader's guard then takes as its own
// cause.
template <typename Convert>
auto ReadAttribute(const xmlpp::CXmlNode& node, const char* element, const char* name,
                   Convert convert) -> decltype(convert(std::string())) {
  const std::string text = node.GetAttribute(name);
  try {
    return convert(text);
  } catch (const std::exception&) {
    std::throw_with_nested(std::runtime_error(DescribeAttribute(node, element, name)));
  }
}

}  // namespace detail
}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_SRC_DETAIL_ATTRIBUTES_H_
