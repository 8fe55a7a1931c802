#ifndef ZORTEST_MISSING_ENV_DEATH_H
#define ZORTEST_MISSING_ENV_DEATH_H

#include <cstdio>
#include <string>

#include "errors/cJBLogger.h"

namespace zortest {

// Sends the library's reports to standard error, where a death test sees them
// before the assertion line.
inline void logReportsToStderr() {
  static cJBLogger logger;
  logger.m_file = stderr;
  logger.m_bEnabled = true;
  logger.m_bFileOutput = true;
  logger.m_threshold = cJBLogger::SEVERE;
  cJBLogger::setActiveLogger(&logger);
}

// What a death test expects on standard error when a wrapper finds no
// environment: the report under `name`, then the failed assertion.
inline std::string missingEnvironmentOutput(const std::string& name) {
  return "^" + name + " Error: env=\\(nil\\)\n.*cJBJNI:238: Assertion `env' failed";
}

}  // namespace zortest

#endif
