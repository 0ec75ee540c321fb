// The library's log section.
#ifndef ZELCLIENTINTERACTIONLIB_LOGGING_H_
#define ZELCLIENTINTERACTIONLIB_LOGGING_H_

#include "logging/logging.h"
#include "zelclientinteractionlib/export.h"

// The section "tov_interaction", built when the library is loaded and destroyed when it is
// unloaded. Thread safe; must not be used once the library's teardown has begun.
extern ZELCLIENTINTERACTIONLIB_API logging::log_section_t tovinteraction_log;

#endif  // ZELCLIENTINTERACTIONLIB_LOGGING_H_
