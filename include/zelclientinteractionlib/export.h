// Export macro and version of the library.
#ifndef ZELCLIENTINTERACTIONLIB_EXPORT_H_
#define ZELCLIENTINTERACTIONLIB_EXPORT_H_

#define ZELCLIENTINTERACTIONLIB_VERSION_MAJOR 1
#define ZELCLIENTINTERACTIONLIB_VERSION_MINOR 1
#define ZELCLIENTINTERACTIONLIB_VERSION_PATCH 0

// Marks what the shared library exports; everything else is built hidden (GCC and Clang:
// -fvisibility=hidden; Developer Studio: -xldscope=hidden, where __global exports). Another
// toolchain may define its own spelling before including this header.
#ifndef ZELCLIENTINTERACTIONLIB_API
#if defined(__SUNPRO_CC)
#define ZELCLIENTINTERACTIONLIB_API __global
#elif defined(__GNUC__) || defined(__clang__)
#define ZELCLIENTINTERACTIONLIB_API __attribute__((visibility("default")))
#else
#define ZELCLIENTINTERACTIONLIB_API
#endif
#endif

#endif  // ZELCLIENTINTERACTIONLIB_EXPORT_H_
