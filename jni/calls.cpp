#include "jni/detail/frame.h"

using zor_ebutil_detail::checkedCall;
using zor_ebutil_detail::Frame;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

// Every call wrapper is the VM's call with three things added: the
// environment test, the null-target test and the exception check. Nothing is
// allocated, locked or copied, and the Java arguments (array or va_list) go to
// the VM as they came.

namespace {

// The A and V forms: `Call` is the VM's function of the wrapper's name, `name`
// the wrapper's name for the report, the refusal and the check.
template <auto Call, class Target, class Arguments>
inline auto invoke(JNIEnv* env, Target target, jmethodID methodID, Arguments args,
                   const char* name) {
  env = resolveEnv(env, name);
  if (target == nullptr) throwJNIFailure(name);
  return checkedCall<Call>(env, name, target, methodID, args);
}

// The object forms: as above, then the result in the caller's kind, noted
// under the caller's label.
template <auto Call, class Target, class Arguments>
inline jobject invokeForObject(JNIEnv* env, Target target, jmethodID methodID, int kind,
                               const char* label, Arguments args, const char* name) {
  // The environment is resolved before the call: the Java method may call
  // back into native code that changes the default one.
  env = resolveEnv(env, name);
  jobject result = invoke<Call>(env, target, methodID, args, name);
  return Frame::convert(env, result, kind, label, name);
}

// The plain forms of primitive results report a missing environment under the
// caller's label; a null label is shown as "<null>".
inline JNIEnv* resolveEnvUnderLabel(JNIEnv* env, const char* label) {
  if (env != nullptr) return env;
  return resolveEnv(nullptr, label != nullptr ? label : "<null>");
}

}  // namespace

// The body of a plain form: its variable arguments, those after `last`, as a
// va_list for the V form's steps. va_end runs also when those steps throw.
#define ZOR_EBUTIL_WITH_VA_LIST(Result, last, callWithArgs) \
  va_list args;                                             \
  va_start(args, last);                                     \
  try {                                                     \
    Result result = callWithArgs;                           \
    va_end(args);                                           \
    return result;                                          \
  } catch (...) {                                           \
    va_end(args);                                           \
    throw;                                                  \
  }

// The A, V and plain forms of one primitive result type, for instance methods
// (Prefix Call, Target jobject) or static ones (CallStatic, jclass). The labels
// of the A and V forms take no part in the call.
#define ZOR_EBUTIL_DEFINE_FORMS(Prefix, Name, Type, Target)                                    \
  Type cJBJNI::Prefix##Name##MethodA(JNIEnv* env, Target target, jmethodID methodID,           \
                                     const char*, jvalue* args) {                              \
    return invoke<&JNINativeInterface_::Prefix##Name##MethodA>(env, target, methodID, args,    \
                                                               #Prefix #Name "MethodA");       \
  }                                                                                            \
  Type cJBJNI::Prefix##Name##MethodV(JNIEnv* env, Target target, jmethodID methodID,           \
                                     const char*, va_list args) {                              \
    return invoke<&JNINativeInterface_::Prefix##Name##MethodV>(env, target, methodID, args,    \
                                                               #Prefix #Name "MethodV");       \
  }                                                                                            \
  Type cJBJNI::Prefix##Name##Method(JNIEnv* env, Target target, jmethodID methodID,            \
                                    const char* label, ...) {                                  \
    env = resolveEnvUnderLabel(env, label);                                                    \
    ZOR_EBUTIL_WITH_VA_LIST(Type, label,                                                       \
                            invoke<&JNINativeInterface_::Prefix##Name##MethodV>(               \
                                env, target, methodID, args, #Prefix #Name "MethodV"))         \
  }

#define ZOR_EBUTIL_DEFINE_CALLS(Name, Type, ArrayType)    \
  ZOR_EBUTIL_DEFINE_FORMS(Call, Name, Type, jobject)      \
  ZOR_EBUTIL_DEFINE_FORMS(CallStatic, Name, Type, jclass)

ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DEFINE_CALLS)
#undef ZOR_EBUTIL_DEFINE_CALLS
#undef ZOR_EBUTIL_DEFINE_FORMS

void cJBJNI::CallVoidMethodA(JNIEnv* env, jobject obj, jmethodID methodID, const char*,
                             jvalue* args) {
  invoke<&JNINativeInterface_::CallVoidMethodA>(env, obj, methodID, args, "CallVoidMethodA");
}

void cJBJNI::CallStaticVoidMethodA(JNIEnv* env, jclass clazz, jmethodID methodID, const char*,
                                   jvalue* args) {
  invoke<&JNINativeInterface_::CallStaticVoidMethodA>(env, clazz, methodID, args,
                                                      "CallStaticVoidMethodA");
}

jobject cJBJNI::CallObjectMethodA(JNIEnv* env, jobject obj, jmethodID methodID, int kind,
                                  const char* label, jvalue* args) {
  return invokeForObject<&JNINativeInterface_::CallObjectMethodA>(env, obj, methodID, kind, label,
                                                                  args, "CallObjectMethodA");
}

jobject cJBJNI::CallStaticObjectMethodA(JNIEnv* env, jclass clazz, jmethodID methodID, int kind,
                                        const char* label, jvalue* args) {
  return invokeForObject<&JNINativeInterface_::CallStaticObjectMethodA>(
      env, clazz, methodID, kind, label, args, "CallStaticObjectMethodA");
}

jobject cJBJNI::CallStaticObjectMethodV(JNIEnv* env, jclass clazz, jmethodID methodID, int kind,
                                        const char* label, va_list args) {
  return invokeForObject<&JNINativeInterface_::CallStaticObjectMethodV>(
      env, clazz, methodID, kind, label, args, "CallStaticObjectMethodV");
}

// Unlike the primitive plain forms, this one reports a missing environment
// under its own name; from there on it is CallStaticObjectMethodV.
jobject cJBJNI::CallStaticObjectMethod(JNIEnv* env, jclass clazz, jmethodID methodID, int kind,
                                       const char* label, ...) {
  env = resolveEnv(env, "CallStaticObjectMethod");
  ZOR_EBUTIL_WITH_VA_LIST(jobject, label,
                          invokeForObject<&JNINativeInterface_::CallStaticObjectMethodV>(
                              env, clazz, methodID, kind, label, args, "CallStaticObjectMethodV"))
}

#undef ZOR_EBUTIL_WITH_VA_LIST
