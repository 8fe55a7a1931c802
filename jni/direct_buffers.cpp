#include <climits>

#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::checkedHandleCall;
using zor_ebutil_detail::checkedNewReference;
using zor_ebutil_detail::functions;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

// Direct byte buffers over memory of the caller's. The VM answers a request
// it cannot serve with an empty result (no exception): null for a buffer or
// an address, -1 for a capacity, which the wrappers refuse.

jobject cJBJNI::NewDirectByteBuffer(JNIEnv* env, void* address, jlong capacity, int kind,
                                    const char* label) {
  env = resolveEnv(env, "NewDirectByteBuffer");
  // JNI requires an address. A ByteBuffer's capacity is an int, and the VM
  // of Java 17 cuts a larger one to its low 32 bits without a word, which
  // would give a buffer of another size than the memory meant.
  if (address == nullptr || capacity < 0 || capacity > INT_MAX) {
    throwJNIFailure("NewDirectByteBuffer");
  }
  jobject buffer = functions(env).NewDirectByteBuffer(env, address, capacity);
  return checkedNewReference(env, buffer, kind, label, "NewDirectByteBuffer");
}

void* cJBJNI::GetDirectBufferAddress(JNIEnv* env, jobject buf) {
  void* address = checkedHandleCall<&JNINativeInterface_::GetDirectBufferAddress>(
      env, "GetDirectBufferAddress", buf);
  if (address == nullptr) throwJNIFailure("GetDirectBufferAddress");
  return address;
}

jlong cJBJNI::GetDirectBufferCapacity(JNIEnv* env, jobject buf) {
  const jlong capacity = checkedHandleCall<&JNINativeInterface_::GetDirectBufferCapacity>(
      env, "GetDirectBufferCapacity", buf);
  if (capacity < 0) throwJNIFailure("GetDirectBufferCapacity");
  return capacity;
}
