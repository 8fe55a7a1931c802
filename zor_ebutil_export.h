#ifndef ZOR_EBUTIL_EXPORT_H
#define ZOR_EBUTIL_EXPORT_H

/// \file
/// The export macro of the shared library.

#if defined(_WIN32)
#  if defined(ZOR_EBUTIL_BUILDING)
#    define ZOR_EBUTIL_API __declspec(dllexport)
#  else
#    define ZOR_EBUTIL_API __declspec(dllimport)
#  endif
#else
/// Marks the classes and C functions that the shared library exports; every
/// other symbol stays hidden. On Windows it exports while the library itself
/// is built (`ZOR_EBUTIL_BUILDING`) and imports in clients; elsewhere it
/// gives default visibility.
#  define ZOR_EBUTIL_API __attribute__((visibility("default")))
#endif

#endif
