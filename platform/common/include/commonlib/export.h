// Export macro of the common library stand-in.
#ifndef COMMONLIB_EXPORT_H_
#define COMMONLIB_EXPORT_H_

#ifndef COMMONLIB_API
#if defined(__GNUC__) || defined(__clang__)
#define COMMONLIB_API __attribute__((visibility("default")))
#else
#define COMMONLIB_API
#endif
#endif

#endif  // COMMONLIB_EXPORT_H_
