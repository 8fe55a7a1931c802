#include <gtest/gtest.h>

#include <cstdio>

#include "errors/cJBLogger.h"
#include "jni/cJBJNI.h"

namespace {

// Reports go to standard error so that the death test sees them before the
// assertion line.
void logToStderr() {
  static cJBLogger logger;
  logger.m_file = stderr;
  logger.m_bEnabled = true;
  logger.m_bFileOutput = true;
  logger.m_threshold = cJBLogger::SEVERE;
  cJBLogger::setActiveLogger(&logger);
}

const char* kMissingEnv = "GetVersion Error: env=\\(nil\\)\n.*cJBJNI:238: Assertion `env' failed";

TEST(MissingEnvironmentDeathTest, BeforeAnyInit) {
  EXPECT_DEATH((logToStderr(), cJBJNI::GetVersion(nullptr)), kMissingEnv);
}

TEST(MissingEnvironmentDeathTest, AfterInitWithNull) {
  EXPECT_DEATH((logToStderr(), cJBJNI::init(nullptr), cJBJNI::GetVersion(nullptr)), kMissingEnv);
}

TEST(MissingEnvironmentDeathTest, AfterCleanup) {
  JNIEnv* notUsed = reinterpret_cast<JNIEnv*>(0x1);
  EXPECT_DEATH((logToStderr(), cJBJNI::init(notUsed), cJBJNI::cleanup(),
                cJBJNI::GetVersion(nullptr)),
               kMissingEnv);
}

TEST(MissingEnvironmentDeathTest, WithoutALoggerOnlyTheAssertion) {
  EXPECT_DEATH(cJBJNI::GetVersion(nullptr), "^[^\n]*cJBJNI:238: Assertion `env' failed");
}

}  // namespace
