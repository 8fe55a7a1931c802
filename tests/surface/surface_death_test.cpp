#include <gtest/gtest.h>

#include <vector>

#include "death.h"
#include "jni/cJBJNI.h"

// No JVM and no default environment in this process: each added wrapper
// stops in its first step with the report under its own name (the plain
// non-virtual forms too), before it looks at its arguments.

namespace {

#define ZORTEST_NONVIRTUAL_CASES(Name, Type, ArrayType)                                       \
  {"CallNonvirtual" #Name "MethodA",                                                          \
   [] { cJBJNI::CallNonvirtual##Name##MethodA(nullptr, nullptr, nullptr, nullptr, "l", nullptr); }}, \
  {"CallNonvirtual" #Name "Method",                                                           \
   [] { cJBJNI::CallNonvirtual##Name##Method(nullptr, nullptr, nullptr, nullptr, "l", 1, 2.5); }},

#define ZORTEST_VECTOR_CASES(Name, Type, ArrayType)                                           \
  {"toJavaArray", [] { cJBJNI::toJavaArray(nullptr, std::vector<Type>()); }},                 \
  {"toStdVector", [] { cJBJNI::toStdVector(nullptr, ArrayType{}); }},

TEST(SurfaceWithoutEnvironmentDeathTest, EachAddedWrapperReportsItsOwnName) {
  char memory[1];
  const zortest::NamedCall cases[] = {
      {"IsSameObject", [] { cJBJNI::IsSameObject(nullptr, nullptr, nullptr); }},
      {"GetObjectRefType", [] { cJBJNI::GetObjectRefType(nullptr, nullptr); }},
      {"AllocObject", [] { cJBJNI::AllocObject(nullptr, nullptr, cJBJNI::LOCAL_REF, "l"); }},
      {"MonitorEnter", [] { cJBJNI::MonitorEnter(nullptr, nullptr); }},
      {"MonitorExit", [] { cJBJNI::MonitorExit(nullptr, nullptr); }},
      {"NewDirectByteBuffer",
       [&] { cJBJNI::NewDirectByteBuffer(nullptr, memory, 1, cJBJNI::LOCAL_REF, "l"); }},
      {"GetDirectBufferAddress", [] { cJBJNI::GetDirectBufferAddress(nullptr, nullptr); }},
      {"GetDirectBufferCapacity", [] { cJBJNI::GetDirectBufferCapacity(nullptr, nullptr); }},
      {"GetPrimitiveArrayCritical",
       [] { cJBJNI::GetPrimitiveArrayCritical(nullptr, nullptr, nullptr, "l"); }},
      {"ReleasePrimitiveArrayCritical",
       [&] { cJBJNI::ReleasePrimitiveArrayCritical(nullptr, nullptr, memory, 0, "l"); }},
      {"GetStringCritical", [] { cJBJNI::GetStringCritical(nullptr, nullptr, nullptr, "l"); }},
      {"ReleaseStringCritical",
       [] {
         const jchar unit = 0;
         cJBJNI::ReleaseStringCritical(nullptr, nullptr, &unit, "l");
       }},
      {"GetStringRegion", [] { cJBJNI::GetStringRegion(nullptr, nullptr, 0, 0, nullptr); }},
      {"GetStringUTFRegion", [] { cJBJNI::GetStringUTFRegion(nullptr, nullptr, 0, 0, nullptr); }},
      {"GetSuperclass", [] { cJBJNI::GetSuperclass(nullptr, nullptr, cJBJNI::LOCAL_REF, "l"); }},
      {"IsAssignableFrom", [] { cJBJNI::IsAssignableFrom(nullptr, nullptr, nullptr); }},
      {"GetModule", [] { cJBJNI::GetModule(nullptr, nullptr, cJBJNI::LOCAL_REF, "l"); }},
      {"FromReflectedMethod", [] { cJBJNI::FromReflectedMethod(nullptr, nullptr); }},
      {"FromReflectedField", [] { cJBJNI::FromReflectedField(nullptr, nullptr); }},
      {"ToReflectedMethod",
       [] { cJBJNI::ToReflectedMethod(nullptr, nullptr, nullptr, false, cJBJNI::LOCAL_REF, "l"); }},
      {"ToReflectedField",
       [] { cJBJNI::ToReflectedField(nullptr, nullptr, nullptr, true, cJBJNI::LOCAL_REF, "l"); }},
      {"GetJavaVM", [] { cJBJNI::GetJavaVM(nullptr); }},
      {"RegisterNatives", [] { cJBJNI::RegisterNatives(nullptr, nullptr, nullptr, 0); }},
      {"UnregisterNatives", [] { cJBJNI::UnregisterNatives(nullptr, nullptr); }},
      {"CallNonvirtualVoidMethod",
       [] { cJBJNI::CallNonvirtualVoidMethod(nullptr, nullptr, nullptr, nullptr, "l"); }},
      {"CallNonvirtualObjectMethod",
       [] {
         cJBJNI::CallNonvirtualObjectMethod(nullptr, nullptr, nullptr, nullptr, cJBJNI::LOCAL_REF,
                                            "l");
       }},
      {"PushLocalFrame", [] { cJBJNI::PushLocalFrame(nullptr, -1); }},
      {"EnsureLocalCapacity", [] { cJBJNI::EnsureLocalCapacity(nullptr, -1); }},
      ZOR_EBUTIL_JNI_PRIMITIVES(ZORTEST_NONVIRTUAL_CASES)
      ZOR_EBUTIL_JNI_PRIMITIVES(ZORTEST_VECTOR_CASES)
  };
  zortest::expectEachReportsItsNameAndDies(cases);
}

}  // namespace
