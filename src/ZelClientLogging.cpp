/*
 * Forwards information and error messages to the one tovinteraction_log object; an error's
 * exception goes along by reference, beside its message.
 */
#include "zelclientinteractionlib/ZelClientLogging.h"

#include "zelclientinteractionlib/logging.h"

namespace zelclientinteractionlib {

CZelClientLogger::~CZelClientLogger() {}

void CZelClientLogger::Info(const std::string& message) { tovinteraction_log.info(message); }

void CZelClientLogger::Error(const std::string& message, std::exception& e) {
  tovinteraction_log.err(message, e);
}

}  // namespace zelclientinteractionlib
