#include "jni/detail/frame.h"

using zor_ebutil_detail::checkedHandleCall;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

// Native methods bound by table rather than by name.

void cJBJNI::RegisterNatives(JNIEnv* env, jclass clazz, const JNINativeMethod* methods,
                             jint count) {
  env = resolveEnv(env, "RegisterNatives");
  // The VM reads `count` entries from the table, and a negative count means
  // no table a caller could have meant.
  if (count < 0 || (methods == nullptr && count != 0)) throwJNIFailure("RegisterNatives");
  // A method the class does not have, or has but not native, is the VM's
  // NoSuchMethodError: the check throws it before the status is seen.
  if (checkedHandleCall<&JNINativeInterface_::RegisterNatives>(env, "RegisterNatives", clazz,
                                                               methods, count) != JNI_OK) {
    throwJNIFailure("RegisterNatives");
  }
}

void cJBJNI::UnregisterNatives(JNIEnv* env, jclass clazz) {
  if (checkedHandleCall<&JNINativeInterface_::UnregisterNatives>(env, "UnregisterNatives",
                                                                 clazz) != JNI_OK) {
    throwJNIFailure("UnregisterNatives");
  }
}
