#ifndef ZORTEST_STDERR_LOGGER_H
#define ZORTEST_STDERR_LOGGER_H

#include <cstdio>

#include "errors/cJBLogger.h"

namespace zortest {

// Makes the active logger write SEVERE reports to standard error, where a
// death test sees them before the assertion line.
inline void logToStderr() {
  static cJBLogger logger;
  logger.m_file = stderr;
  logger.m_bEnabled = true;
  logger.m_bFileOutput = true;
  logger.m_threshold = cJBLogger::SEVERE;
  cJBLogger::setActiveLogger(&logger);
}

}  // namespace zortest

#endif
