#include "zelclientinteractionlib/ZelOwnershipInfo.h"
