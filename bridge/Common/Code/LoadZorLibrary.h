#ifndef ZOR_EBUTIL_LOADZORLIBRARY_H
#define ZOR_EBUTIL_LOADZORLIBRARY_H

#include "../../../zor_ebutil_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// Finds the product's bin directory: the registry value `valueName` (default
// "ZorDir", which also makes the library file "zor.dll"), then the running
// executable's directory, then the registered installation. A candidate is
// accepted when `libraryFile` exists in it. Returns 1 with the directory,
// ending in a separator, in `dir` (`size` bytes); else 0. Never throws.
ZOR_EBUTIL_API int ZOR_EBUTIL_GetZORBinDir(char* dir, int size, const char* valueName,
                                           const char* libraryFile);

#ifdef __cplusplus
}
#endif

#endif
