#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::checkedHandleCall;
using zor_ebutil_detail::checkedNewReference;
using zor_ebutil_detail::WrapperSteps;
using zor_ebutil_detail::functions;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

// What a class says of its place among the others: its superclass, what it
// can be assigned to, its module. The VM reads every class it is given.

jclass cJBJNI::GetSuperclass(JNIEnv* env, jclass clazz, int kind, const char* label) {
  env = resolveEnv(env, "GetSuperclass");
  jclass super = checkedHandleCall<&JNINativeInterface_::GetSuperclass>(env, "GetSuperclass", clazz);
  // No superclass (Object, an interface, a primitive type) is an answer.
  return static_cast<jclass>(WrapperSteps::convert(env, super, kind, label, "GetSuperclass"));
}

bool cJBJNI::IsAssignableFrom(JNIEnv* env, jclass sub, jclass sup) {
  env = resolveEnv(env, "IsAssignableFrom");
  if (sup == nullptr) throwJNIFailure("IsAssignableFrom");
  return checkedHandleCall<&JNINativeInterface_::IsAssignableFrom>(env, "IsAssignableFrom", sub,
                                                                  sup) == JNI_TRUE;
}

jobject cJBJNI::GetModule(JNIEnv* env, jclass clazz, int kind, const char* label) {
  env = resolveEnv(env, "GetModule");
  if (clazz == nullptr) throwJNIFailure("GetModule");
  // The table of a VM older than JNI 9 ends before GetModule: its slot is
  // read only once the VM has said that it has one.
  if (functions(env).GetVersion(env) < JNI_VERSION_9) throwJNIFailure("GetModule");
  jobject module = functions(env).GetModule(env, clazz);
  return checkedNewReference(env, module, kind, label, "GetModule");
}
