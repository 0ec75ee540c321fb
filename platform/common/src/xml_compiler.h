// Compiler hints of the XML component, in each compiler's spelling (none where it has none).
// Private to CommonLib.
#ifndef COMMONLIB_SRC_XML_COMPILER_H_
#define COMMONLIB_SRC_XML_COMPILER_H_

// A function seldom called (a refusal, a rare form), kept out of line so that its callers
// stay small and their common path straight.
// A function on the common path of many callers, inlined into each.
#if defined(__GNUC__) || defined(__clang__)
#define COMMONLIB_XML_COLD __attribute__((noinline, cold))
#define COMMONLIB_XML_INLINE inline __attribute__((always_inline))
#else
#define COMMONLIB_XML_COLD
#define COMMONLIB_XML_INLINE inline
#endif

#endif  // COMMONLIB_SRC_XML_COMPILER_H_
