#ifndef ZORTEST_PROCESS_ENV_H
#define ZORTEST_PROCESS_ENV_H

// Sets and removes variables of the process environment, where the
// library's environment queries read them (on Windows, the environment block
// that GetEnvironmentVariableA reads).

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <stdlib.h>
#endif

namespace zortest {

inline bool setEnv(const char* name, const char* value) {
#if defined(_WIN32)
  return SetEnvironmentVariableA(name, value) != 0;
#else
  return setenv(name, value, 1) == 0;
#endif
}

inline void unsetEnv(const char* name) {
#if defined(_WIN32)
  SetEnvironmentVariableA(name, nullptr);
#else
  unsetenv(name);
#endif
}

}  // namespace zortest

#endif
