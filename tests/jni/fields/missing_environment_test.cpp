#include <gtest/gtest.h>

#include "death.h"
#include "jni/cJBJNI.h"

// Without an environment of the caller's or a default one, every wrapper
// reports itself by its own name and stops at the assertion on `env`.

namespace {

using zortest::NamedCall;

#define ZORTEST_FIELD_CASES(Name, Type, ArrayType)                                        \
  {"Get" #Name "Field", [] { cJBJNI::Get##Name##Field(nullptr, nullptr, nullptr); }},     \
      {"Set" #Name "Field", [] { cJBJNI::Set##Name##Field(nullptr, nullptr, nullptr, Type()); }}, \
      {"GetStatic" #Name "Field",                                                         \
       [] { cJBJNI::GetStatic##Name##Field(nullptr, nullptr, nullptr); }},                \
      {"SetStatic" #Name "Field",                                                         \
       [] { cJBJNI::SetStatic##Name##Field(nullptr, nullptr, nullptr, Type()); }},

const NamedCall kCases[] = {
    ZOR_EBUTIL_JNI_PRIMITIVES(ZORTEST_FIELD_CASES)
    {"GetObjectField",
     [] { cJBJNI::GetObjectField(nullptr, nullptr, nullptr, cJBJNI::GLOBAL_REF, "label"); }},
    {"SetObjectField", [] { cJBJNI::SetObjectField(nullptr, nullptr, nullptr, nullptr); }},
    {"GetStaticObjectField",
     [] { cJBJNI::GetStaticObjectField(nullptr, nullptr, nullptr, cJBJNI::GLOBAL_REF, "label"); }},
    {"SetStaticObjectField", [] { cJBJNI::SetStaticObjectField(nullptr, nullptr, nullptr, nullptr); }},
};
#undef ZORTEST_FIELD_CASES

TEST(FieldWrappersDeathTest, EachNamesItselfWhenNoEnvironmentIsAtHand) {
  EXPECT_EQ(sizeof kCases / sizeof kCases[0], 36u);
  zortest::expectEachReportsItsNameAndDies(kCases);
}

}  // namespace
