#ifndef ZORTEST_DEATH_H
#define ZORTEST_DEATH_H

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "errors/cJBLogger.h"

namespace zortest {

// Sends the library's reports to standard error, where a death test sees them
// before the assertion line. Call it inside the death test's statement, so
// that the child process logs.
inline void logReportsToStderr() {
  static cJBLogger logger;
  logger.m_file = stderr;
  logger.m_bEnabled = true;
  logger.m_bFileOutput = true;
  logger.m_threshold = cJBLogger::SEVERE;
  cJBLogger::setActiveLogger(&logger);
}

// The line of the platform's assertion facility for a failed `expression`
// at `source`:`line`, as a regular expression of the kind GoogleTest takes
// on the platform (POSIX on Linux, its own simple syntax on Windows).
inline std::string assertionLine(const std::string& expression, const std::string& source,
                                 int line) {
#if defined(_WIN32)
  return "Assertion failed: " + expression + ", file " + source + ", line " + std::to_string(line);
#else
  return "[^\n]*" + source + ":" + std::to_string(line) + ": Assertion `" + expression + "' failed";
#endif
}

// How "%p" shows the null pointer, as a regular expression.
#if defined(_WIN32)
inline const char* const kNullPointerText = "0000000000000000";
#else
inline const char* const kNullPointerText = "\\(nil\\)";
#endif

// What a death test expects on standard error when a wrapper finds no
// environment: the report under `name` as the first line, then the failed
// assertion on `env` on the next.
inline std::string missingEnvironmentOutput(const std::string& name) {
  return "^" + name + " Error: env=" + kNullPointerText + "\n" + assertionLine("env", "cJBJNI", 238);
}

// A wrapper called without an environment, under the name it must report.
struct NamedCall {
  const char* name;
  std::function<void()> call;
};

// Expects each call, with no default environment set, to report under its
// name and stop at the assertion on `env`.
template <size_t N>
void expectEachReportsItsNameAndDies(const NamedCall (&calls)[N]) {
  for (const NamedCall& c : calls) {
    EXPECT_DEATH((logReportsToStderr(), c.call()), missingEnvironmentOutput(c.name)) << c.name;
  }
}

}  // namespace zortest

#endif
