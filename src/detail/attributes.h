// Values that the records read from attribute texts with a conversion of their own (codes,
// ownership types, versions): a conversion's error names the attribute and the element.
#ifndef ZELCLIENTINTERACTIONLIB_SRC_DETAIL_ATTRIBUTES_H_
#define ZELCLIENTINTERACTIONLIB_SRC_DETAIL_ATTRIBUTES_H_

#include <stdexcept>
#include <string>

#include "xmlpp/xmlpp.h"

namespace zelclientinteractionlib {
namespace detail {

// Reads the text of attribute name of node (the getter throws when it is missing) and returns
// convert(text). A std::invalid_argument or std::out_of_range that convert throws is raised
// again with the same type and its message after the attribute's description
// ("attribute 'recType' of element 'Filter' at line 1, column 220: 'x' is not a decimal
// integer"); anything else passes unchanged.
template <typename Convert>
auto ReadAttribute(const xmlpp::CXmlNode& node, xml::text_ref name, Convert convert)
    -> decltype(convert(std::string())) {
  const std::string text = node.GetAttribute(name);
  try {
    return convert(text);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(node.DescribeAttribute(name) + ": " + e.what());
  } catch (const std::out_of_range& e) {
    throw std::out_of_range(node.DescribeAttribute(name) + ": " + e.what());
  }
}

}  // namespace detail
}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_SRC_DETAIL_ATTRIBUTES_H_
