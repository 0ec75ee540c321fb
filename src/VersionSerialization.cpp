#include "zelclientinteractionlib/VersionSerialization.h"
