#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::checkedCall;
using zor_ebutil_detail::WrapperSteps;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

// Every call wrapper is the VM's call with three things added: the
// environment test, the null-target test and the exception check. Nothing is
// allocated, locked or copied, and the Java arguments (array or va_list) go to
// the VM as they came.

namespace {

// The A and V forms: `Call` is the VM's function of the wrapper's name, `name`
// the wrapper's name for the report, the refusal and the check. `targets` are
// what the method is called on, in the VM's order: the object or the class,
// or for a non-virtual call both; a null one is refused.
template <auto Call, class Arguments, class... Targets>
inline auto invoke(JNIEnv* env, const char* name, jmethodID methodID, Arguments args,
                   Targets... targets) {
  env = resolveEnv(env, name);
  if (((targets == nullptr) || ...)) throwJNIFailure(name);
  return checkedCall<Call>(env, name, targets..., methodID, args);
}

// The object forms: as above, then the result in the caller's kind, noted
// under the caller's label.
template <auto Call, class Arguments, class... Targets>
inline jobject invokeForObject(JNIEnv* env, const char* name, jmethodID methodID, int kind,
                               const char* label, Arguments args, Targets... targets) {
  // The environment is resolved before the call: the Java method may call
  // back into native code that changes the default one.
  env = resolveEnv(env, name);
  jobject result = invoke<Call>(env, name, methodID, args, targets...);
  return WrapperSteps::convert(env, result, kind, label, name);
}

// The plain forms of primitive results report a missing environment under the
// caller's label; a null label is shown as "<null>".
inline JNIEnv* resolveEnvUnderLabel(JNIEnv* env, const char* label) {
  if (env != nullptr) return env;
  return resolveEnv(nullptr, label != nullptr ? label : "<null>");
}

}  // namespace

// What each family of calls is made on: its parameters before the method ID,
// and their names as the VM takes them.
#define ZOR_EBUTIL_TARGET_PARAMETERS_Call jobject obj
#define ZOR_EBUTIL_TARGETS_Call obj
#define ZOR_EBUTIL_TARGET_PARAMETERS_CallStatic jclass clazz
#define ZOR_EBUTIL_TARGETS_CallStatic clazz
#define ZOR_EBUTIL_TARGET_PARAMETERS_CallNonvirtual jobject obj, jclass clazz
#define ZOR_EBUTIL_TARGETS_CallNonvirtual obj, clazz

// The environment of a plain form of a primitive result: the two families of
// the bridge's own set name the caller's label when there is none; the
// non-virtual calls, an addition, name the plain form itself, as the other
// added plain forms do.
#define ZOR_EBUTIL_PLAIN_ENV_Call(env, label, name) resolveEnvUnderLabel(env, label)
#define ZOR_EBUTIL_PLAIN_ENV_CallStatic(env, label, name) resolveEnvUnderLabel(env, label)
#define ZOR_EBUTIL_PLAIN_ENV_CallNonvirtual(env, label, name) resolveEnv(env, name)

// The A, V and plain forms of one primitive result type for one family
// (Prefix Call, CallStatic or CallNonvirtual). The labels of the A and V
// forms take no part in the call.
#define ZOR_EBUTIL_DEFINE_FORMS(Prefix, Name, Type)                                            \
  Type cJBJNI::Prefix##Name##MethodA(JNIEnv* env, ZOR_EBUTIL_TARGET_PARAMETERS_##Prefix,       \
                                     jmethodID methodID, const char*, jvalue* args) {          \
    return invoke<&JNINativeInterface_::Prefix##Name##MethodA>(                                \
        env, #Prefix #Name "MethodA", methodID, args, ZOR_EBUTIL_TARGETS_##Prefix);            \
  }                                                                                            \
  Type cJBJNI::Prefix##Name##MethodV(JNIEnv* env, ZOR_EBUTIL_TARGET_PARAMETERS_##Prefix,       \
                                     jmethodID methodID, const char*, va_list args) {          \
    return invoke<&JNINativeInterface_::Prefix##Name##MethodV>(                                \
        env, #Prefix #Name "MethodV", methodID, args, ZOR_EBUTIL_TARGETS_##Prefix);            \
  }                                                                                            \
  Type cJBJNI::Prefix##Name##Method(JNIEnv* env, ZOR_EBUTIL_TARGET_PARAMETERS_##Prefix,        \
                                    jmethodID methodID, const char* label, ...) {              \
    env = ZOR_EBUTIL_PLAIN_ENV_##Prefix(env, label, #Prefix #Name "Method");                   \
    Type result{};                                                                             \
    ZOR_EBUTIL_WITH_VA_LIST(label, result = invoke<&JNINativeInterface_::Prefix##Name##MethodV>( \
                                       env, #Prefix #Name "MethodV", methodID, args,           \
                                       ZOR_EBUTIL_TARGETS_##Prefix));                          \
    return result;                                                                             \
  }

#define ZOR_EBUTIL_DEFINE_CALLS(Name, Type, ArrayType) \
  ZOR_EBUTIL_DEFINE_FORMS(Call, Name, Type)            \
  ZOR_EBUTIL_DEFINE_FORMS(CallStatic, Name, Type)      \
  ZOR_EBUTIL_DEFINE_FORMS(CallNonvirtual, Name, Type)

ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DEFINE_CALLS)
#undef ZOR_EBUTIL_DEFINE_CALLS
#undef ZOR_EBUTIL_DEFINE_FORMS

// The void and object forms. Unlike the plain forms of primitive results,
// each plain form here reports a missing environment under its own name; from
// there on it is its V form.
#define ZOR_EBUTIL_DEFINE_VOID_FORMS(Prefix)                                                   \
  void cJBJNI::Prefix##VoidMethodA(JNIEnv* env, ZOR_EBUTIL_TARGET_PARAMETERS_##Prefix,         \
                                   jmethodID methodID, const char*, jvalue* args) {            \
    invoke<&JNINativeInterface_::Prefix##VoidMethodA>(env, #Prefix "VoidMethodA", methodID,    \
                                                      args, ZOR_EBUTIL_TARGETS_##Prefix);      \
  }                                                                                            \
  void cJBJNI::Prefix##VoidMethodV(JNIEnv* env, ZOR_EBUTIL_TARGET_PARAMETERS_##Prefix,         \
                                   jmethodID methodID, const char*, va_list args) {            \
    invoke<&JNINativeInterface_::Prefix##VoidMethodV>(env, #Prefix "VoidMethodV", methodID,    \
                                                      args, ZOR_EBUTIL_TARGETS_##Prefix);      \
  }                                                                                            \
  void cJBJNI::Prefix##VoidMethod(JNIEnv* env, ZOR_EBUTIL_TARGET_PARAMETERS_##Prefix,          \
                                  jmethodID methodID, const char* label, ...) {                \
    env = resolveEnv(env, #Prefix "VoidMethod");                                               \
    ZOR_EBUTIL_WITH_VA_LIST(label, invoke<&JNINativeInterface_::Prefix##VoidMethodV>(          \
                                       env, #Prefix "VoidMethodV", methodID, args,             \
                                       ZOR_EBUTIL_TARGETS_##Prefix));                          \
  }

#define ZOR_EBUTIL_DEFINE_OBJECT_FORMS(Prefix)                                                 \
  jobject cJBJNI::Prefix##ObjectMethodA(JNIEnv* env, ZOR_EBUTIL_TARGET_PARAMETERS_##Prefix,    \
                                        jmethodID methodID, int kind, const char* label,       \
                                        jvalue* args) {                                        \
    return invokeForObject<&JNINativeInterface_::Prefix##ObjectMethodA>(                       \
        env, #Prefix "ObjectMethodA", methodID, kind, label, args,                             \
        ZOR_EBUTIL_TARGETS_##Prefix);                                                          \
  }                                                                                            \
  jobject cJBJNI::Prefix##ObjectMethodV(JNIEnv* env, ZOR_EBUTIL_TARGET_PARAMETERS_##Prefix,    \
                                        jmethodID methodID, int kind, const char* label,       \
                                        va_list args) {                                        \
    return invokeForObject<&JNINativeInterface_::Prefix##ObjectMethodV>(                       \
        env, #Prefix "ObjectMethodV", methodID, kind, label, args,                             \
        ZOR_EBUTIL_TARGETS_##Prefix);                                                          \
  }                                                                                            \
  jobject cJBJNI::Prefix##ObjectMethod(JNIEnv* env, ZOR_EBUTIL_TARGET_PARAMETERS_##Prefix,     \
                                       jmethodID methodID, int kind, const char* label, ...) { \
    env = resolveEnv(env, #Prefix "ObjectMethod");                                             \
    jobject result = nullptr;                                                                  \
    ZOR_EBUTIL_WITH_VA_LIST(label,                                                             \
                            result = invokeForObject<&JNINativeInterface_::Prefix##ObjectMethodV>( \
                                env, #Prefix "ObjectMethodV", methodID, kind, label, args,     \
                                ZOR_EBUTIL_TARGETS_##Prefix));                                 \
    return result;                                                                             \
  }

ZOR_EBUTIL_DEFINE_VOID_FORMS(Call)
ZOR_EBUTIL_DEFINE_VOID_FORMS(CallStatic)
ZOR_EBUTIL_DEFINE_VOID_FORMS(CallNonvirtual)
ZOR_EBUTIL_DEFINE_OBJECT_FORMS(Call)
ZOR_EBUTIL_DEFINE_OBJECT_FORMS(CallStatic)
ZOR_EBUTIL_DEFINE_OBJECT_FORMS(CallNonvirtual)
#undef ZOR_EBUTIL_DEFINE_VOID_FORMS
#undef ZOR_EBUTIL_DEFINE_OBJECT_FORMS
