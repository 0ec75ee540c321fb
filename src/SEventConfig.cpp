#include "zelclientinteractionlib/SEventConfig.h"
