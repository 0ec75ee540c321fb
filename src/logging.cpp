#include "zelclientinteractionlib/logging.h"

// The library's one log section; the only static object of this source file.
logging::log_section_t tovinteraction_log("tov_interaction");
