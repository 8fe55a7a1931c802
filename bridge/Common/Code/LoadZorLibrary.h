#ifndef ZOR_EBUTIL_LOADZORLIBRARY_H
#define ZOR_EBUTIL_LOADZORLIBRARY_H

/// \file
/// The lookup of the ZOR product's bin directory (a C function; it never
/// throws).

#include "../../../zor_ebutil_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/// Finds the product's bin directory: the registry value `valueName` under
/// `HKEY_LOCAL_MACHINE\Software\Talvox\VYB` (null: "ZorDir", which also makes
/// the library file "zor.dll"), then the running executable's directory, then
/// the registered installation. A candidate is accepted when `libraryFile`
/// exists in it. On Linux the registry is a `.reg` text file
/// (`ZOR_EBUTIL_REGISTRY`, else `/etc/zor/registry.reg`).
///
/// Returns 1 with the directory, ending in a separator, in the caller's
/// buffer `dir` of `size` bytes (every byte after it zeroed); else 0, and
/// `dir` may hold the last directory looked at. Keeps no state and never
/// throws.
ZOR_EBUTIL_API int ZOR_EBUTIL_GetZORBinDir(char* dir, int size, const char* valueName,
                                           const char* libraryFile);

#ifdef __cplusplus
}
#endif

#endif
