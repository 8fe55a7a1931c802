#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::checkedHandleCall;
using zor_ebutil_detail::WrapperSteps;
using zor_ebutil_detail::functions;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

// The critical Get and Release functions. Between the two the thread holds a
// critical region, in which JNI allows no other call: the exception check
// (ExceptionCheck, ExceptionClear) is one, so a Get that hands its buffer out
// returns it at once, unchecked. Only a Get that handed out nothing, and so
// opened no region, is checked; a Release closes the region and is checked as
// every wrapper is.

namespace {

template <auto Get, class Handle>
auto getCritical(JNIEnv* env, Handle handle, jboolean* isCopy, const char* label,
                 const char* name) {
  env = resolveEnv(env, name);
  if (handle == nullptr) throwJNIFailure(name);
  auto buffer = (functions(env).*Get)(env, handle, isCopy);
  if (buffer == nullptr) {
    WrapperSteps::check(env, name);
    throwJNIFailure(name);
  }
  WrapperSteps::noteTrack(buffer, label);
  return buffer;
}

template <auto Release, class Handle, class Buffer, class... Mode>
void releaseCritical(JNIEnv* env, Handle handle, Buffer buffer, const char* label,
                     const char* name, Mode... mode) {
  if (buffer == nullptr) return;
  checkedHandleCall<Release>(env, name, handle, buffer, mode...);
  WrapperSteps::noteUntrack(buffer, label);
}

}  // namespace

void* cJBJNI::GetPrimitiveArrayCritical(JNIEnv* env, jarray array, jboolean* isCopy,
                                        const char* label) {
  return getCritical<&JNINativeInterface_::GetPrimitiveArrayCritical>(
      env, array, isCopy, label, "GetPrimitiveArrayCritical");
}

void cJBJNI::ReleasePrimitiveArrayCritical(JNIEnv* env, jarray array, void* elems, jint mode,
                                           const char* label) {
  releaseCritical<&JNINativeInterface_::ReleasePrimitiveArrayCritical>(
      env, array, elems, label, "ReleasePrimitiveArrayCritical", mode);
}

const jchar* cJBJNI::GetStringCritical(JNIEnv* env, jstring str, jboolean* isCopy,
                                       const char* label) {
  return getCritical<&JNINativeInterface_::GetStringCritical>(env, str, isCopy, label,
                                                              "GetStringCritical");
}

void cJBJNI::ReleaseStringCritical(JNIEnv* env, jstring str, const jchar* chars,
                                   const char* label) {
  releaseCritical<&JNINativeInterface_::ReleaseStringCritical>(env, str, chars, label,
                                                               "ReleaseStringCritical");
}
