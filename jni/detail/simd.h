#ifndef ZOR_EBUTIL_JNI_DETAIL_SIMD_H
#define ZOR_EBUTIL_JNI_DETAIL_SIMD_H

// Internal to the library: SSE2 where the target has it (every x86-64
// compiler, GCC, Clang and MSVC alike), for the loops that copy text in
// blocks. Each such loop keeps a plain fallback for other targets.
#if defined(__SSE2__) || defined(_M_X64)
#  include <emmintrin.h>
#  define ZOR_EBUTIL_SSE2 1
#endif

#endif
