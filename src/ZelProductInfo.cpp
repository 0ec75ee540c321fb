#include "zelclientinteractionlib/ZelProductInfo.h"
