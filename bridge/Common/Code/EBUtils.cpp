#include "bridge/Common/Code/EBUtils.h"

#include <climits>

#include "bridge/Common/Code/detail/locator.h"

namespace zor_ebutil_detail {

char g_envBuffer[kEnvBufferSize];

namespace {

// Reads variable `name` into g_envBuffer; false when the value does not fit.
// A variable that is not set (or is empty) leaves the empty string there
// rather than whatever an earlier call stored.
bool readIntoEnvBuffer(const Platform& platform, const char* name) {
  const int n = platform.readEnvironment(name, g_envBuffer, kEnvBufferSize);
  if (n >= kEnvBufferSize) return false;
  if (n <= 0) g_envBuffer[0] = '\0';
  return true;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int scanDecimal(const char* text) {
  while (isSpace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  // Accumulated as a negative number, whose range reaches INT_MIN.
  int value = 0;
  bool saturated = false;
  for (; *text >= '0' && *text <= '9'; ++text) {
    const int digit = *text - '0';
    if (saturated) continue;
    if (value < (INT_MIN + digit) / 10) {
      saturated = true;
      continue;
    }
    value = value * 10 - digit;
  }
  if (saturated) return negative ? INT_MIN : INT_MAX;
  if (negative) return value;
  return value == INT_MIN ? INT_MAX : -value;
}

char* readEnvironmentVariable(const Platform& platform, const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  return readIntoEnvBuffer(platform, name) ? g_envBuffer : nullptr;
}

int readBridgeDebug(const Platform& platform) {
  if (!readIntoEnvBuffer(platform, "ZOR_BRIDGE_DEBUG")) return 0;
  return scanDecimal(g_envBuffer);
}

}  // namespace zor_ebutil_detail

extern "C" ZOR_EBUTIL_API char* ZOR_EBUTIL_GetEnv(const char* name) {
  try {
    return zor_ebutil_detail::readEnvironmentVariable(zor_ebutil_detail::nativePlatform(), name);
  } catch (...) {
    return nullptr;
  }
}

extern "C" ZOR_EBUTIL_API int ZOR_EBUTIL_GetEnvBridgeDebug(void) {
  try {
    return zor_ebutil_detail::readBridgeDebug(zor_ebutil_detail::nativePlatform());
  } catch (...) {
    return 0;
  }
}
