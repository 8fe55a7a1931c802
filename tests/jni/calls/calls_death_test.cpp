#include <gtest/gtest.h>

#include <cstdarg>
#include <functional>
#include <string>

#include "death.h"
#include "jni/cJBJNI.h"

// No JVM and no default environment in this process: every call wrapper stops
// in its first step with the report and the assertion, before it looks at its
// target. The report names the wrapper, except for the plain forms of
// primitive results, which name their caller's label.

namespace {

using zortest::logReportsToStderr;
using zortest::missingEnvironmentOutput;

struct Case {
  std::string wrapper;
  std::function<void(const char* label)> call;
};

// Some Java arguments of several kinds; they never reach a VM.
#define ZORTEST_SOME_ARGS nullptr, jint{1}, jlong{2}, jdouble{3.5}

#define ZORTEST_PLAIN_CASES(Name, Type, ArrayType)                                            \
  {"Call" #Name "Method",                                                                     \
   [](const char* l) { cJBJNI::Call##Name##Method(nullptr, nullptr, nullptr, l, ZORTEST_SOME_ARGS); }}, \
  {"CallStatic" #Name "Method",                                                               \
   [](const char* l) {                                                                         \
     cJBJNI::CallStatic##Name##Method(nullptr, nullptr, nullptr, l, ZORTEST_SOME_ARGS);        \
   }},

TEST(CallsWithoutEnvironmentDeathTest, PlainFormsOfPrimitiveResultsReportTheCallersLabel) {
  const Case cases[] = {ZOR_EBUTIL_JNI_PRIMITIVES(ZORTEST_PLAIN_CASES)};
  ASSERT_EQ(sizeof cases / sizeof cases[0], 16u);
  for (const Case& c : cases) {
    EXPECT_DEATH((logReportsToStderr(), c.call("doesClassHaveMethod")),
                 missingEnvironmentOutput("doesClassHaveMethod"))
        << c.wrapper;
  }
  // A null label is shown as "<null>".
  EXPECT_DEATH((logReportsToStderr(), cases[0].call(nullptr)), missingEnvironmentOutput("<null>"));
  EXPECT_DEATH((logReportsToStderr(), cases[15].call(nullptr)), missingEnvironmentOutput("<null>"));
}

jobject staticObjectV(const char* label, ...) {
  va_list args;
  va_start(args, label);
  jobject result =
      cJBJNI::CallStaticObjectMethodV(nullptr, nullptr, nullptr, cJBJNI::GLOBAL_REF, label, args);
  va_end(args);
  return result;
}

jint intV(const char* label, ...) {
  va_list args;
  va_start(args, label);
  jint result = cJBJNI::CallStaticIntMethodV(nullptr, nullptr, nullptr, label, args);
  va_end(args);
  return result;
}

// Runs `call` with the arguments after `label` as a va_list.
void vForm(void (*call)(va_list, const char*), const char* label, ...) {
  va_list args;
  va_start(args, label);
  call(args, label);
  va_end(args);
}

TEST(CallsWithoutEnvironmentDeathTest, EveryOtherFormReportsItsOwnName) {
  // Each wrapper's own name is the name it reports.
  const Case cases[] = {
      {"CallStaticObjectMethod",
       [](const char* l) {
         cJBJNI::CallStaticObjectMethod(nullptr, nullptr, nullptr, cJBJNI::LOCAL_REF, l,
                                        ZORTEST_SOME_ARGS);
       }},
      {"CallStaticObjectMethodV", [](const char* l) { staticObjectV(l, ZORTEST_SOME_ARGS); }},
      {"CallStaticObjectMethodA",
       [](const char* l) {
         cJBJNI::CallStaticObjectMethodA(nullptr, nullptr, nullptr, cJBJNI::LOCAL_REF, l, nullptr);
       }},
      {"CallObjectMethodA",
       [](const char* l) {
         cJBJNI::CallObjectMethodA(nullptr, nullptr, nullptr, cJBJNI::LOCAL_REF, l, nullptr);
       }},
      {"CallVoidMethodA",
       [](const char* l) { cJBJNI::CallVoidMethodA(nullptr, nullptr, nullptr, l, nullptr); }},
      {"CallStaticVoidMethodA",
       [](const char* l) { cJBJNI::CallStaticVoidMethodA(nullptr, nullptr, nullptr, l, nullptr); }},
      {"CallDoubleMethodA",
       [](const char* l) { cJBJNI::CallDoubleMethodA(nullptr, nullptr, nullptr, l, nullptr); }},
      {"CallStaticIntMethodV", [](const char* l) { intV(l, ZORTEST_SOME_ARGS); }},
      {"CallObjectMethod",
       [](const char* l) {
         cJBJNI::CallObjectMethod(nullptr, nullptr, nullptr, cJBJNI::LOCAL_REF, l,
                                  ZORTEST_SOME_ARGS);
       }},
      {"CallObjectMethodV",
       [](const char* l) {
         vForm([](va_list a, const char* lb) {
           cJBJNI::CallObjectMethodV(nullptr, nullptr, nullptr, cJBJNI::LOCAL_REF, lb, a);
         }, l, ZORTEST_SOME_ARGS);
       }},
      {"CallVoidMethod",
       [](const char* l) { cJBJNI::CallVoidMethod(nullptr, nullptr, nullptr, l, ZORTEST_SOME_ARGS); }},
      {"CallVoidMethodV",
       [](const char* l) {
         vForm([](va_list a, const char* lb) {
           cJBJNI::CallVoidMethodV(nullptr, nullptr, nullptr, lb, a);
         }, l, ZORTEST_SOME_ARGS);
       }},
      {"CallStaticVoidMethod",
       [](const char* l) {
         cJBJNI::CallStaticVoidMethod(nullptr, nullptr, nullptr, l, ZORTEST_SOME_ARGS);
       }},
      {"CallStaticVoidMethodV",
       [](const char* l) {
         vForm([](va_list a, const char* lb) {
           cJBJNI::CallStaticVoidMethodV(nullptr, nullptr, nullptr, lb, a);
         }, l, ZORTEST_SOME_ARGS);
       }},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH((logReportsToStderr(), c.call("doesClassHaveMethod")), missingEnvironmentOutput(c.wrapper))
        << c.wrapper;
  }
}

}  // namespace
