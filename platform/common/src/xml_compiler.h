// Compiler hints of the XML component, in each compiler's spelling (none where it has none).
// Private to CommonLib.
#ifndef COMMONLIB_SRC_XML_COMPILER_H_
#define COMMONLIB_SRC_XML_COMPILER_H_

// A function seldom called (a refusal, a rare form), kept out of line so that its callers
// stay small and their common path straight.
#if defined(__GNUC__) || defined(__clang__)
#define COMMONLIB_XML_COLD __attribute__((noinline, cold))
#else
#define COMMONLIB_XML_COLD
#endif

#endif  // COMMONLIB_SRC_XML_COMPILER_H_
