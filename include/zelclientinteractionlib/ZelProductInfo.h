// The product's identity and its "ZelProductInfo" document.
#ifndef ZELCLIENTINTERACTIONLIB_ZELPRODUCTINFO_H_
#define ZELCLIENTINTERACTIONLIB_ZELPRODUCTINFO_H_

#include <string>

#include "guid/guid.h"
#include "zelclientinteractionlib/export.h"

namespace zelclientinteractionlib {

// Identity of an installed product. A plain value owning its fields; conversions keep no
// state, so different records may be converted on different threads at once.
//
// Example:
//   SZelProductInfo info;
//   info.ProductName = "Agent";
//   std::string xml = info.ToXmlString();
//   SZelProductInfo back = SZelProductInfo::FromXmlString(xml);
struct ZELCLIENTINTERACTIONLIB_API SZelProductInfo {
  guid::guid_t InstanceGuid;   // carried as "InstanceGuid", in the GUID attribute form
  guid::guid_t ProductId;      // carried as "ProductId", in the GUID attribute form
  std::string ProductName;     // carried as "Name"
  std::string ProductVersion;  // carried as "Version", free text

  // The "ZelProductInfo" document. Errors of the XML component reach the caller unchanged.
  std::string ToXmlString();
  // A new record from a "ZelProductInfo" document. Errors of the XML component (such as
  // xmlpp::CXmlParseException) reach the caller unchanged.
  static SZelProductInfo FromXmlString(const std::string& xml);
};

}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_ZELPRODUCTINFO_H_
