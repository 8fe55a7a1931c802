#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "errors/cJBLogger.h"
#include "jni/cJBJNI.h"

// Without an environment of the caller's or a default one, every wrapper
// reports itself by its own name and stops at the assertion on `env`.

namespace {

struct Case {
  const char* name;
  void (*call)();
};

// `Name` is both turned into text and pasted into the function called, so a row's expected report
// and its call cannot drift apart.
#define ZORTEST_ARRAY_CASES(Name, Type, ArrayType)                                          \
  {"Get" #Name "ArrayRegion",                                                               \
   [] {                                                                                     \
     Type buf[1];                                                                           \
     cJBJNI::Get##Name##ArrayRegion(nullptr, nullptr, 0, 0, buf);                           \
   }},                                                                                      \
      {"Set" #Name "ArrayRegion",                                                           \
       [] { cJBJNI::Set##Name##ArrayRegion(nullptr, nullptr, 0, 0, nullptr, "label"); }},   \
      {"New" #Name "Array", [] { cJBJNI::New##Name##Array(nullptr, 1, cJBJNI::LOCAL_REF, "label"); }}, \
      {"Get" #Name "ArrayElements",                                                         \
       [] { cJBJNI::Get##Name##ArrayElements(nullptr, nullptr, "label"); }},                \
      {"Release" #Name "ArrayElements",                                                     \
       [] { cJBJNI::Release##Name##ArrayElements(nullptr, nullptr, nullptr, "label"); }},   \
      {"Get" #Name "Array", [] { cJBJNI::Get##Name##Array(nullptr, nullptr, nullptr); }},

const Case kCases[] = {
    ZOR_EBUTIL_JNI_PRIMITIVES(ZORTEST_ARRAY_CASES)
    {"GetArrayLength", [] { cJBJNI::GetArrayLength(nullptr, nullptr); }},
    {"NewObjectArray", [] { cJBJNI::NewObjectArray(nullptr, 1, nullptr, cJBJNI::LOCAL_REF, "label"); }},
    {"GetObjectArrayElement",
     [] { cJBJNI::GetObjectArrayElement(nullptr, nullptr, 0, cJBJNI::LOCAL_REF, "label"); }},
    {"SetObjectArrayElement",
     [] { cJBJNI::SetObjectArrayElement(nullptr, nullptr, 0, nullptr, "label"); }},
};
#undef ZORTEST_ARRAY_CASES

void logToStderr() {
  static cJBLogger logger;
  logger.m_file = stderr;
  logger.m_bEnabled = true;
  logger.m_bFileOutput = true;
  logger.m_threshold = cJBLogger::SEVERE;
  cJBLogger::setActiveLogger(&logger);
}

TEST(ArrayWrappersDeathTest, EachNamesItselfWhenNoEnvironmentIsAtHand) {
  EXPECT_EQ(sizeof kCases / sizeof kCases[0], 52u);
  for (const Case& c : kCases) {
    std::string expected =
        std::string("(^|\n)") + c.name + " Error: env=\\(nil\\)\n.*cJBJNI:238: Assertion `env' failed";
    EXPECT_DEATH((logToStderr(), c.call()), expected) << c.name;
  }
}

}  // namespace
