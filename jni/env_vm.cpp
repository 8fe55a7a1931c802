#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::checkedCall;
using zor_ebutil_detail::throwJNIFailure;

// The VM an environment belongs to, for a thread of its own or a later call
// (cJBJNI::setJavaVM).

JavaVM* cJBJNI::GetJavaVM(JNIEnv* env) {
  JavaVM* vm = nullptr;
  if (checkedCall<&JNINativeInterface_::GetJavaVM>(env, "GetJavaVM", &vm) != JNI_OK ||
      vm == nullptr) {
    throwJNIFailure("GetJavaVM");
  }
  return vm;
}
