#ifndef ZOR_EBUTIL_EBUTILS_H
#define ZOR_EBUTIL_EBUTILS_H

/// \file
/// Environment queries (C functions; they never throw).

#include "../../../zor_ebutil_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/// The value of the environment variable `name`, in a 2048-byte buffer of the
/// library's that both functions share: it is replaced by the next call and
/// must not be freed. A variable that is not set reads as the empty string.
/// Returns null for a null or empty name or a value of 2048 characters or
/// more. Never throws.
ZOR_EBUTIL_API char* ZOR_EBUTIL_GetEnv(const char* name);

/// The variable `ZOR_BRIDGE_DEBUG` read as a decimal integer, the way `%d`
/// reads it: 0 when it is unset or not a number, `INT_MAX` or `INT_MIN` for a
/// number beyond the range of `int`. Uses the buffer of ZOR_EBUTIL_GetEnv.
/// Never throws.
ZOR_EBUTIL_API int ZOR_EBUTIL_GetEnvBridgeDebug(void);

#ifdef __cplusplus
}
#endif

#endif
