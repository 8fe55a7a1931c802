#include <gtest/gtest.h>

#include <cstdlib>

#include "death.h"
#include "jni/cJBJNI.h"

// No JVM and no default environment in this process: a wrapper that resolves
// the environment stops with the report and the assertion, one that tests its
// null input first returns without needing an environment.

namespace {

using zortest::logReportsToStderr;
using zortest::NamedCall;

jstring const kSomeString = reinterpret_cast<jstring>(0x10);  // never reaches a VM
const char kSomeText[] = "abc";
const jchar kSomeUnits[] = {u'a', u'b'};

TEST(StringsWithoutEnvironmentDeathTest, NullInputsTestedFirstNeedNoEnvironment) {
  const NamedCall cases[] = {
      {"NewStringUTF",
       [] { std::exit(cJBJNI::NewStringUTF(nullptr, nullptr, cJBJNI::GLOBAL_REF) == nullptr ? 0 : 1); }},
      {"NewString",
       [] { std::exit(cJBJNI::NewString(nullptr, nullptr, 2, cJBJNI::LOCAL_REF) == nullptr ? 0 : 1); }},
      {"ReleaseStringUTFChars",
       [] { cJBJNI::ReleaseStringUTFChars(nullptr, kSomeString, nullptr, "l"), std::exit(0); }},
      {"ReleaseStringChars",
       [] { cJBJNI::ReleaseStringChars(nullptr, kSomeString, nullptr, "l"), std::exit(0); }},
  };
  for (const NamedCall& c : cases) {
    EXPECT_EXIT((logReportsToStderr(), c.call()), testing::ExitedWithCode(0), "^$") << c.name;
  }
}

TEST(StringsWithoutEnvironmentDeathTest, EverythingElseStopsUnderTheWrappersName) {
  jboolean flag = 0;
  const NamedCall cases[] = {
      // A null jstring is tested only once the environment is there.
      {"GetStringUTFChars", [&] { cJBJNI::GetStringUTFChars(nullptr, nullptr, &flag, "l"); }},
      {"GetStringChars", [&] { cJBJNI::GetStringChars(nullptr, nullptr, &flag, "l"); }},
      {"NewStringUTF", [] { cJBJNI::NewStringUTF(nullptr, kSomeText, cJBJNI::LOCAL_REF); }},
      {"NewString", [] { cJBJNI::NewString(nullptr, kSomeUnits, 2, cJBJNI::LOCAL_REF); }},
      {"ReleaseStringUTFChars",
       [] { cJBJNI::ReleaseStringUTFChars(nullptr, kSomeString, kSomeText, "l"); }},
      {"ReleaseStringChars",
       [] { cJBJNI::ReleaseStringChars(nullptr, kSomeString, kSomeUnits, "l"); }},
      // A null jstring is refused only once the environment is there.
      {"GetStringLength", [] { cJBJNI::GetStringLength(nullptr, nullptr); }},
      {"GetStringUTFLength", [] { cJBJNI::GetStringUTFLength(nullptr, kSomeString); }},
  };
  zortest::expectEachReportsItsNameAndDies(cases);
}

}  // namespace
