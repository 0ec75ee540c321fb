// The logging interface that the agent's components program against.
#ifndef APIGEN_ILOGGER_H_
#define APIGEN_ILOGGER_H_

#include <exception>
#include <string>

// The interface's type information and virtual table must be visible across shared objects,
// so that a logger made in one can be used and caught in another: default visibility for GCC
// and Clang, __global for Developer Studio (under -xldscope=hidden). Defined before this
// header is included, the caller's spelling wins.
#ifndef APIGEN_API
#if defined(__SUNPRO_CC)
#define APIGEN_API __global
#elif defined(__GNUC__) || defined(__clang__)
#define APIGEN_API __attribute__((visibility("default")))
#else
#define APIGEN_API
#endif
#endif

namespace apigen {

// A logger: an informational entry, or an error entry with the exception that caused it.
class APIGEN_API ILogger {
 public:
  virtual ~ILogger() {}
  virtual void Info(const std::string& message) = 0;
  virtual void Error(const std::string& message, std::exception& e) = 0;
};

}  // namespace apigen

#endif  // APIGEN_ILOGGER_H_
