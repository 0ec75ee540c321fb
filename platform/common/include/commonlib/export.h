// Export macro of the common library stand-in.
#ifndef COMMONLIB_EXPORT_H_
#define COMMONLIB_EXPORT_H_

#include "commonlib/config.h"

// Defined before this header is included, the caller's spelling wins.
#ifndef COMMONLIB_API
#if defined(__SUNPRO_CC)
#define COMMONLIB_API __global
#elif defined(__GNUC__) || defined(__clang__)
#define COMMONLIB_API __attribute__((visibility("default")))
#else
#define COMMONLIB_API
#endif
#endif

// Put on the definition of a platform library's string constant: under GCC and Clang its
// constructor runs before every other dynamic initialiser of the same library, so none of
// them can read it unbuilt. (The libraries linking a platform library are initialised after
// it by the loader, so theirs see it built whatever the compiler.)
#if defined(__GNUC__) || defined(__clang__)
#define COMMONLIB_INIT_FIRST __attribute__((init_priority(101)))
#else
#define COMMONLIB_INIT_FIRST
#endif

#endif  // COMMONLIB_EXPORT_H_
