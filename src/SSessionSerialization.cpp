#include "zelclientinteractionlib/SSessionSerialization.h"
