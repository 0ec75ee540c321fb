// The component's exceptions.
#include <cstddef>
#include <string>

#include "decimal.h"
#include "xmlpp/xmlpp.h"

namespace xmlpp {

using xml::detail::ToDecimal;

// Builds the component's exceptions; the parse exception extends the general one, so a handler for
// CXmlException catches both.
CXmlException::CXmlException(const std::string& message) : std::runtime_error(message) {}

CXmlException::~CXmlException() {}

CXmlParseException::CXmlParseException(const std::string& reason, std::size_t offset,
                                       std::size_t line, std::size_t column)
    : CXmlException("XML parse error: " + reason + " at line " + ToDecimal(line) + ", column " +
                    ToDecimal(column)),
      reason_(reason),
      offset_(offset),
      line_(line),
      column_(column) {}

CXmlParseException::~CXmlParseException() {}

}  // namespace xmlpp
