#include "jni/detail/wrapper_steps.h"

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
  // The VM reads each name and descriptor as a C string, and takes a null
  // function as an unbinding: an entry without one of the three is a mistake,
  // refused before anything of the table is bound.
  for (jint i = 0; i < count; ++i) {
    const JNINativeMethod& entry = methods[i];
    if (entry.name == nullptr || entry.signature == nullptr || entry.fnPtr == nullptr) {
      throwJNIFailure("RegisterNatives");
    }
  }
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
