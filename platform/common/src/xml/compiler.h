// Compiler hints of the XML component, in each compiler's spelling (none where it has none).
// Private to the component.
#ifndef COMMONLIB_SRC_XML_COMPILER_H_
#define COMMONLIB_SRC_XML_COMPILER_H_

// A function seldom called (a refusal, a rare form), kept out of line so that its callers
// stay small and their common path straight.
// A function on the common path of many callers, inlined into each.
// A function kept out of line though it is not rare, so that its code does not weigh on its
// callers (their stack frames, their registers).
#if defined(__GNUC__) || defined(__clang__)
#define COMMONLIB_XML_COLD __attribute__((noinline, cold))
#define COMMONLIB_XML_INLINE inline __attribute__((always_inline))
#define COMMONLIB_XML_NOINLINE __attribute__((noinline))
#else
#define COMMONLIB_XML_COLD
#define COMMONLIB_XML_INLINE inline
#define COMMONLIB_XML_NOINLINE
#endif

#endif  // COMMONLIB_SRC_XML_COMPILER_H_
