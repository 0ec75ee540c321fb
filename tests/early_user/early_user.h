// A shared library that uses the platform constants and the library from its own static
// initialisers, as a library linking them may: the values it saw while being loaded.
#ifndef ZELCI_TESTS_EARLY_USER_H_
#define ZELCI_TESTS_EARLY_USER_H_

#include <string>

#if defined(__SUNPRO_CC)
#define ZELCI_EARLY_USER_API __global
#elif defined(__GNUC__) || defined(__clang__)
#define ZELCI_EARLY_USER_API __attribute__((visibility("default")))
#else
#define ZELCI_EARLY_USER_API
#endif

namespace early_user {

struct SSeenAtLoad {
  std::string notSet, exclusive, shared, managed;  // the EOwnershipMode constants
  std::string dateTimeFormat;                      // xmlpp::CXmlNode::DefaultDateTimeFormat
  std::string ownershipXml;  // a default SZelOwnershipInfo written while loading
  std::string dateTimeXml;   // an element with a date-time attribute written while loading
};

ZELCI_EARLY_USER_API const SSeenAtLoad& SeenAtLoad();

}  // namespace early_user

#endif  // ZELCI_TESTS_EARLY_USER_H_
