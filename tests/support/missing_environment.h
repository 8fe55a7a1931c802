#ifndef ZORTEST_MISSING_ENVIRONMENT_H
#define ZORTEST_MISSING_ENVIRONMENT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "errors/cJBLogger.h"

namespace zortest {

// A wrapper called without an environment, under the name it must report.
struct NamedCall {
  const char* name;
  void (*call)();
};

// Expects each call, with no default environment set, to report
// "<name> Error: env=(nil)" and stop at the assertion on `env`. The reports
// go to standard error so that the death test sees them.
template <size_t N>
void expectEachReportsItsNameAndDies(const NamedCall (&calls)[N]) {
  static cJBLogger logger;
  logger.m_file = stderr;
  logger.m_bEnabled = true;
  logger.m_bFileOutput = true;
  logger.m_threshold = cJBLogger::SEVERE;
  for (const NamedCall& c : calls) {
    std::string expected = std::string("(^|\n)") + c.name +
                           " Error: env=\\(nil\\)\n.*cJBJNI:238: Assertion `env' failed";
    EXPECT_DEATH((cJBLogger::setActiveLogger(&logger), c.call()), expected) << c.name;
  }
}

}  // namespace zortest

#endif
