#include "zelclientinteractionlib/ZelClientLogging.h"
