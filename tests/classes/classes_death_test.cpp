#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "jni/cJBJNI.h"
#include "stderr_logger.h"

namespace {

// Without any environment every wrapper stops in its first step, before it
// looks at its arguments (a null class name included), and the report names
// the wrapper that was called, not the private step behind it.
TEST(ClassesMissingEnvironmentDeathTest, ReportNamesTheCalledWrapper) {
  JNINativeMethod method{};
  struct Case {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"FindClass", [] { cJBJNI::FindClass(nullptr, "java.lang.String", 1, "x"); }},
      {"FindClass", [] { cJBJNI::FindClass(nullptr, nullptr, 1, "x"); }},
      {"GetMethodID", [] { cJBJNI::GetMethodID(nullptr, nullptr, "m", "()V"); }},
      {"GetStaticMethodID", [] { cJBJNI::GetStaticMethodID(nullptr, nullptr, "m", "()V"); }},
      {"GetFieldID", [] { cJBJNI::GetFieldID(nullptr, nullptr, "f", "I"); }},
      {"GetStaticFieldID", [] { cJBJNI::GetStaticFieldID(nullptr, nullptr, "f", "I"); }},
      {"NewObjectA", [] { cJBJNI::NewObjectA(nullptr, nullptr, nullptr, 1, "x", nullptr); }},
      {"GetObjectClass", [] { cJBJNI::GetObjectClass(nullptr, nullptr, 1, "x"); }},
      {"IsInstanceOf", [] { cJBJNI::IsInstanceOf(nullptr, nullptr, static_cast<jclass>(nullptr)); }},
      {"IsInstanceOf", [] { cJBJNI::IsInstanceOf(nullptr, nullptr, "java.lang.String"); }},
      {"IsInstanceOf", [] { cJBJNI::IsInstanceOf(nullptr, nullptr, static_cast<const char*>(nullptr)); }},
      {"Throw", [] { cJBJNI::Throw(nullptr, nullptr); }},
      {"EnsureLocalCapacity", [] { cJBJNI::EnsureLocalCapacity(nullptr, 10); }},
      {"RegisterNative", [method] { cJBJNI::RegisterNative(nullptr, nullptr, method); }},
  };
  for (const Case& c : cases) {
    const std::string expected = std::string("^") + c.name +
                                 " Error: env=\\(nil\\)\n[^\n]*cJBJNI:238: Assertion `env' failed";
    EXPECT_DEATH((zortest::logToStderr(), c.call()), expected) << c.name;
  }
}

}  // namespace
