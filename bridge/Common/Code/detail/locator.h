#ifndef ZOR_EBUTIL_BRIDGE_DETAIL_LOCATOR_H
#define ZOR_EBUTIL_BRIDGE_DETAIL_LOCATOR_H

// Internal to the library: the bin-directory lookup and the environment
// queries over a given platform. The exported functions pass the native one.

#include <cstddef>

#include "bridge/Common/Code/detail/platform.h"

namespace zor_ebutil_detail {

// Size of the working buffers of the lookup: the Windows path limit.
constexpr int kPathBufferSize = 260;

// How the lookup treats the caller's registry value name.
enum class ValueName {
  Read,            // the value of that name is read from the registry
  MatchesNothing,  // the name is in no registry (one the caller could not spell
                   // in the platform's text): the value counts as absent, unread
};

// The lookup of ZOR_EBUTIL_GetZORBinDir. With ValueName::MatchesNothing the
// lookup runs as for a given, absent value (`valueName` is not read, and no
// default library file is assumed).
int GetZORBinDir(const Platform& platform, char* dir, int size, const char* valueName,
                 const char* libraryFile, ValueName name = ValueName::Read);

// The registered installation's bin directory, confirmed by "zorde.exe",
// into `dir`; on entry *capacity is the size of `dir`, on success the length
// of the directory stored. 1 on success, else 0.
int GetInstallBinDir(const Platform& platform, char* dir, int* capacity);

// The buffer shared by the environment queries.
constexpr int kEnvBufferSize = 2048;
extern char g_envBuffer[kEnvBufferSize];

// The value of the environment variable `name` in the shared buffer, or null
// when it is unset, too long or `name` is empty (ZOR_EBUTIL_GetEnv, whose
// name has nothing to do with JNI's GetEnv).
char* readEnvironmentVariable(const Platform& platform, const char* name);
// ZOR_BRIDGE_DEBUG as a decimal integer, 0 when unset (ZOR_EBUTIL_GetEnvBridgeDebug).
int readBridgeDebug(const Platform& platform);

// Reads a decimal integer as "%d" does (leading white space, an optional
// sign, the digits that follow; 0 when no number begins the text), except
// that a number beyond the range of int gives INT_MAX or INT_MIN.
int scanDecimal(const char* text);

// Finds the string value `name` of the key `key` (below HKEY_LOCAL_MACHINE)
// in the text of a registry file in the ".reg" format, and copies it with its
// terminating zero into `buffer` of `size` bytes. False when the text is not
// a registry file, the value is absent or not a string, or it does not fit.
bool findRegistryFileValue(const char* text, std::size_t length, const char* key,
                           const char* name, char* buffer, int size);

}  // namespace zor_ebutil_detail

#endif
