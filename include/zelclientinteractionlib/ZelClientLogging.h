// A logger that writes into the library's log section.
#ifndef ZELCLIENTINTERACTIONLIB_ZELCLIENTLOGGING_H_
#define ZELCLIENTINTERACTIONLIB_ZELCLIENTLOGGING_H_

#include <exception>
#include <string>

#include "apigen/ILogger.h"
#include "zelclientinteractionlib/export.h"

namespace zelclientinteractionlib {

// Forwards every call unchanged to tovinteraction_log. Stateless: any number of instances,
// used from any number of threads, all write into the one section.
//
// Example:
//   std::unique_ptr<apigen::ILogger> log(new CZelClientLogger);
//   log->Info("job started");
class ZELCLIENTINTERACTIONLIB_API CZelClientLogger : public apigen::ILogger {
 public:
  ~CZelClientLogger() override;
  void Info(const std::string& message) override;
  void Error(const std::string& message, std::exception& e) override;
};

}  // namespace zelclientinteractionlib

#endif  // ZELCLIENTINTERACTIONLIB_ZELCLIENTLOGGING_H_
