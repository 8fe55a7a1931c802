#ifndef ZOR_EBUTIL_JNI_DETAIL_TEST_ACCESS_H
#define ZOR_EBUTIL_JNI_DETAIL_TEST_ACCESS_H

// Internal to the library: the private steps of cJBJNI as its white-box
// tests reach them. Nothing in the library uses it.

#include "jni/detail/wrapper_steps.h"

namespace zor_ebutil_detail {

struct TestAccess {
  // The class's own exception check.
  static void checkForException(JNIEnv* env, const char* expectedClassName, const char* name) {
    cJBJNI::checkForException(env, expectedClassName, name);
  }
  static void checkForException(JNIEnv* env, const char* name) {
    cJBJNI::checkForException(env, nullptr, name);
  }
  // The class's own conversion of the new local reference `ref` into `kind`.
  static jobject convertReference(JNIEnv* env, jobject ref, int kind, const char* label,
                                  const char* name) {
    jobject out = nullptr;
    return cJBJNI::convertReference(env, &out, ref, kind, label, name);
  }
};

}  // namespace zor_ebutil_detail

#endif
