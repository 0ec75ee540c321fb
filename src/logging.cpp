#include "zelclientinteractionlib/logging.h"
