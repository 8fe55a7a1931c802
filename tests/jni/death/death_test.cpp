#include <gtest/gtest.h>

#include "death.h"
#include "jni/cJBJNI.h"

namespace {

using zortest::logReportsToStderr;
using zortest::missingEnvironmentOutput;

TEST(MissingEnvironmentDeathTest, BeforeAnyInit) {
  EXPECT_DEATH((logReportsToStderr(), cJBJNI::GetVersion(nullptr)),
               missingEnvironmentOutput("GetVersion"));
}

TEST(MissingEnvironmentDeathTest, AfterInitWithNull) {
  EXPECT_DEATH((logReportsToStderr(), cJBJNI::init(nullptr), cJBJNI::GetVersion(nullptr)),
               missingEnvironmentOutput("GetVersion"));
}

TEST(MissingEnvironmentDeathTest, AfterCleanup) {
  JNIEnv* notUsed = reinterpret_cast<JNIEnv*>(0x1);
  EXPECT_DEATH((logReportsToStderr(), cJBJNI::init(notUsed), cJBJNI::cleanup(),
                cJBJNI::GetVersion(nullptr)),
               missingEnvironmentOutput("GetVersion"));
}

TEST(MissingEnvironmentDeathTest, WithoutALoggerOnlyTheAssertion) {
  EXPECT_DEATH(cJBJNI::GetVersion(nullptr), "^" + zortest::assertionLine("env", "cJBJNI", 238));
}

}  // namespace
