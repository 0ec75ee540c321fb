#include "zelclientinteractionlib/SJobConfiguration.h"
