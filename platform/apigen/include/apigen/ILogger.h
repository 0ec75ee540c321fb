// The logging interface that the agent's components program against.
#ifndef APIGEN_ILOGGER_H_
#define APIGEN_ILOGGER_H_

#include <exception>
#include <string>

#ifndef APIGEN_API
#if defined(__GNUC__) || defined(__clang__)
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
