// Export macro of the model library stand-in.
#ifndef TEBMODELLIB_EXPORT_H_
#define TEBMODELLIB_EXPORT_H_

#include "commonlib/config.h"

// Defined before this header is included, the caller's spelling wins.
#ifndef TEBMODELLIB_API
#if defined(__SUNPRO_CC)
#define TEBMODELLIB_API __global
#elif defined(__GNUC__) || defined(__clang__)
#define TEBMODELLIB_API __attribute__((visibility("default")))
#else
#define TEBMODELLIB_API
#endif
#endif

#endif  // TEBMODELLIB_EXPORT_H_
