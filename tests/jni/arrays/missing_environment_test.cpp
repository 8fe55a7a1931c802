#include <gtest/gtest.h>

#include "death.h"
#include "jni/cJBJNI.h"

// Without an environment of the caller's or a default one, every wrapper
// reports itself by its own name and stops at the assertion on `env`.

namespace {

using zortest::NamedCall;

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

const NamedCall kCases[] = {
    ZOR_EBUTIL_JNI_PRIMITIVES(ZORTEST_ARRAY_CASES)
    {"GetArrayLength", [] { cJBJNI::GetArrayLength(nullptr, nullptr); }},
    {"NewObjectArray", [] { cJBJNI::NewObjectArray(nullptr, 1, nullptr, cJBJNI::LOCAL_REF, "label"); }},
    {"GetObjectArrayElement",
     [] { cJBJNI::GetObjectArrayElement(nullptr, nullptr, 0, cJBJNI::LOCAL_REF, "label"); }},
    {"SetObjectArrayElement",
     [] { cJBJNI::SetObjectArrayElement(nullptr, nullptr, 0, nullptr, "label"); }},
};
#undef ZORTEST_ARRAY_CASES

TEST(ArrayWrappersDeathTest, EachNamesItselfWhenNoEnvironmentIsAtHand) {
  EXPECT_EQ(sizeof kCases / sizeof kCases[0], 52u);
  zortest::expectEachReportsItsNameAndDies(kCases);
}

}  // namespace
