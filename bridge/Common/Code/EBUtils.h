#ifndef ZOR_EBUTIL_EBUTILS_H
#define ZOR_EBUTIL_EBUTILS_H

#include "../../../zor_ebutil_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// The value of environment variable `name` in a buffer shared by both
// functions (replaced by the next call, not to be freed), or null for a null
// or empty name or a value of 2048 characters or more.
ZOR_EBUTIL_API char* ZOR_EBUTIL_GetEnv(const char* name);

// ZOR_BRIDGE_DEBUG read as a decimal integer; 0 when unset or not a number.
ZOR_EBUTIL_API int ZOR_EBUTIL_GetEnvBridgeDebug(void);

#ifdef __cplusplus
}
#endif

#endif
