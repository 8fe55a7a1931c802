#include <gtest/gtest.h>

#include <cstdarg>

#include "death.h"
#include "jni/cJBJNI.h"

namespace {

void newObjectV(const char* label, ...) {
  va_list args;
  va_start(args, label);
  cJBJNI::NewObjectV(nullptr, nullptr, nullptr, 1, label, args);
  va_end(args);
}

// Without any environment every wrapper stops in its first step, before it
// looks at its arguments (a null class name included), and the report names
// the wrapper that was called, not the private step behind it.
TEST(ClassesMissingEnvironmentDeathTest, ReportNamesTheCalledWrapper) {
  JNINativeMethod method{};
  const zortest::NamedCall cases[] = {
      {"FindClass", [] { cJBJNI::FindClass(nullptr, "java.lang.String", 1, "x"); }},
      {"FindClass", [] { cJBJNI::FindClass(nullptr, nullptr, 1, "x"); }},
      {"GetMethodID", [] { cJBJNI::GetMethodID(nullptr, nullptr, "m", "()V"); }},
      {"GetStaticMethodID", [] { cJBJNI::GetStaticMethodID(nullptr, nullptr, "m", "()V"); }},
      {"GetFieldID", [] { cJBJNI::GetFieldID(nullptr, nullptr, "f", "I"); }},
      {"GetStaticFieldID", [] { cJBJNI::GetStaticFieldID(nullptr, nullptr, "f", "I"); }},
      {"NewObjectA", [] { cJBJNI::NewObjectA(nullptr, nullptr, nullptr, 1, "x", nullptr); }},
      {"NewObject", [] { cJBJNI::NewObject(nullptr, nullptr, nullptr, 1, "x", jint{1}); }},
      {"NewObjectV", [] { newObjectV("x", jint{1}); }},
      {"GetObjectClass", [] { cJBJNI::GetObjectClass(nullptr, nullptr, 1, "x"); }},
      {"IsInstanceOf", [] { cJBJNI::IsInstanceOf(nullptr, nullptr, static_cast<jclass>(nullptr)); }},
      {"IsInstanceOf", [] { cJBJNI::IsInstanceOf(nullptr, nullptr, "java.lang.String"); }},
      {"IsInstanceOf", [] { cJBJNI::IsInstanceOf(nullptr, nullptr, static_cast<const char*>(nullptr)); }},
      {"Throw", [] { cJBJNI::Throw(nullptr, nullptr); }},
      {"EnsureLocalCapacity", [] { cJBJNI::EnsureLocalCapacity(nullptr, 10); }},
      {"RegisterNative", [method] { cJBJNI::RegisterNative(nullptr, nullptr, method); }},
  };
  zortest::expectEachReportsItsNameAndDies(cases);
}

}  // namespace
