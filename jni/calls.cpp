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
    Type result{};                                                                             \
    ZOR_EBUTIL_WITH_VA_LIST(label, result = invoke<&JNINativeInterface_::Prefix##Name##MethodV>( \
                                       env, target, methodID, args, #Prefix #Name "MethodV"));   \
    return result;                                                                             \
  }

#define ZOR_EBUTIL_DEFINE_CALLS(Name, Type, ArrayType)    \
  ZOR_EBUTIL_DEFINE_FORMS(Call, Name, Type, jobject)      \
  ZOR_EBUTIL_DEFINE_FORMS(CallStatic, Name, Type, jclass)

ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DEFINE_CALLS)
#undef ZOR_EBUTIL_DEFINE_CALLS
#undef ZOR_EBUTIL_DEFINE_FORMS

// The void and object forms. Unlike the plain forms of primitive results,
// each plain form here reports a missing environment under its own name; from
// there on it is its V form.
#define ZOR_EBUTIL_DEFINE_VOID_FORMS(Prefix, Target)                                           \
  void cJBJNI::Prefix##VoidMethodA(JNIEnv* env, Target target, jmethodID methodID,             \
                                   const char*, jvalue* args) {                                \
    invoke<&JNINativeInterface_::Prefix##VoidMethodA>(env, target, methodID, args,             \
                                                      #Prefix "VoidMethodA");                  \
  }                                                                                            \
  void cJBJNI::Prefix##VoidMethodV(JNIEnv* env, Target target, jmethodID methodID,             \
                                   const char*, va_list args) {                                \
    invoke<&JNINativeInterface_::Prefix##VoidMethodV>(env, target, methodID, args,             \
                                                      #Prefix "VoidMethodV");                  \
  }                                                                                            \
  void cJBJNI::Prefix##VoidMethod(JNIEnv* env, Target target, jmethodID methodID,              \
                                  const char* label, ...) {                                    \
    env = resolveEnv(env, #Prefix "VoidMethod");                                               \
    ZOR_EBUTIL_WITH_VA_LIST(label, invoke<&JNINativeInterface_::Prefix##VoidMethodV>(          \
                                       env, target, methodID, args, #Prefix "VoidMethodV"));   \
  }

#define ZOR_EBUTIL_DEFINE_OBJECT_FORMS(Prefix, Target)                                         \
  jobject cJBJNI::Prefix##ObjectMethodA(JNIEnv* env, Target target, jmethodID methodID,        \
                                        int kind, const char* label, jvalue* args) {           \
    return invokeForObject<&JNINativeInterface_::Prefix##ObjectMethodA>(                       \
        env, target, methodID, kind, label, args, #Prefix "ObjectMethodA");                    \
  }                                                                                            \
  jobject cJBJNI::Prefix##ObjectMethodV(JNIEnv* env, Target target, jmethodID methodID,        \
                                        int kind, const char* label, va_list args) {           \
    return invokeForObject<&JNINativeInterface_::Prefix##ObjectMethodV>(                       \
        env, target, methodID, kind, label, args, #Prefix "ObjectMethodV");                    \
  }                                                                                            \
  jobject cJBJNI::Prefix##ObjectMethod(JNIEnv* env, Target target, jmethodID methodID,         \
                                       int kind, const char* label, ...) {                     \
    env = resolveEnv(env, #Prefix "ObjectMethod");                                             \
    jobject result = nullptr;                                                                  \
    ZOR_EBUTIL_WITH_VA_LIST(label,                                                             \
                            result = invokeForObject<&JNINativeInterface_::Prefix##ObjectMethodV>( \
                                env, target, methodID, kind, label, args,                      \
                                #Prefix "ObjectMethodV"));                                     \
    return result;                                                                             \
  }

ZOR_EBUTIL_DEFINE_VOID_FORMS(Call, jobject)
ZOR_EBUTIL_DEFINE_VOID_FORMS(CallStatic, jclass)
ZOR_EBUTIL_DEFINE_OBJECT_FORMS(Call, jobject)
ZOR_EBUTIL_DEFINE_OBJECT_FORMS(CallStatic, jclass)
#undef ZOR_EBUTIL_DEFINE_VOID_FORMS
#undef ZOR_EBUTIL_DEFINE_OBJECT_FORMS
