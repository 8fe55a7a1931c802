#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::checkedCall;
using zor_ebutil_detail::checkedHandleCall;
using zor_ebutil_detail::checkedNewReference;
using zor_ebutil_detail::functions;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

// Identity, reference kinds, bare allocation and monitors. IsSameObject and
// GetObjectRefType take null as JNI does (it is an answer, not a crash);
// the others read the object or class they are given, and refuse a null one.

namespace {

// MonitorEnter and MonitorExit: the status is JNI_OK or the call failed.
// A failure that raised an exception (an exit of a monitor not owned) is
// the exception; one that raised none is refused under the wrapper's name.
template <auto Monitor>
void monitorCall(JNIEnv* env, jobject obj, const char* name) {
  if (checkedHandleCall<Monitor>(env, name, obj) != JNI_OK) throwJNIFailure(name);
}

}  // namespace

bool cJBJNI::IsSameObject(JNIEnv* env, jobject a, jobject b) {
  return checkedCall<&JNINativeInterface_::IsSameObject>(env, "IsSameObject", a, b) == JNI_TRUE;
}

jobjectRefType cJBJNI::GetObjectRefType(JNIEnv* env, jobject obj) {
  return checkedCall<&JNINativeInterface_::GetObjectRefType>(env, "GetObjectRefType", obj);
}

jobject cJBJNI::AllocObject(JNIEnv* env, jclass clazz, int kind, const char* label) {
  env = resolveEnv(env, "AllocObject");
  if (clazz == nullptr) throwJNIFailure("AllocObject");
  jobject object = functions(env).AllocObject(env, clazz);
  return checkedNewReference(env, object, kind, label, "AllocObject");
}

void cJBJNI::MonitorEnter(JNIEnv* env, jobject obj) {
  monitorCall<&JNINativeInterface_::MonitorEnter>(env, obj, "MonitorEnter");
}

void cJBJNI::MonitorExit(JNIEnv* env, jobject obj) {
  monitorCall<&JNINativeInterface_::MonitorExit>(env, obj, "MonitorExit");
}
