// Date-time attributes of the model's records, shared by the job configuration and the session
// documents: they always travel as UTC, in the component's one date-time format.
#ifndef ZELCLIENTINTERACTIONLIB_SRC_DETAIL_TIMES_H_
#define ZELCLIENTINTERACTIONLIB_SRC_DETAIL_TIMES_H_

#include "tebplatform/model/CDateTimeEx.h"
#include "xmlpp/xmlpp.h"

namespace zelclientinteractionlib {
namespace detail {

inline void SetTime(xmlpp::CXmlNode& node, const char* name,
                    const tebplatform::model::CDateTimeEx& value) {
  node.SetDateTimeAttribute(name, value.getUtcTime(), xmlpp::CXmlNode::DefaultDateTimeFormat);
}

inline tebplatform::model::CDateTimeEx GetTime(const xmlpp::CXmlNode& node, const char* name) {
  return tebplatform::model::CDateTimeEx::fromUtcTime(
      node.GetDateTimeAttribute(name, xmlpp::CXmlNode::DefaultDateTimeFormat, true));
}

}  // namespace detail
}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_SRC_DETAIL_TIMES_H_
