#ifndef ZOR_EBUTIL_EXPORT_H
#define ZOR_EBUTIL_EXPORT_H

// Marks the classes and C functions that the shared library exports; every
// other symbol stays hidden.
#if defined(_WIN32)
#  if defined(ZOR_EBUTIL_BUILDING)
#    define ZOR_EBUTIL_API __declspec(dllexport)
#  else
#    define ZOR_EBUTIL_API __declspec(dllimport)
#  endif
#else
#  define ZOR_EBUTIL_API __attribute__((visibility("default")))
#endif

#endif
