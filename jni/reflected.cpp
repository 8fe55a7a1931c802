#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::checkedHandleCall;
using zor_ebutil_detail::checkedNewReference;
using zor_ebutil_detail::functions;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

// Between java.lang.reflect objects and JNI's IDs, both ways. The VM reads
// the reflection object, or the class, it is given; an ID it is given is the
// caller's, as for every call.

namespace {

template <auto From>
auto fromReflected(JNIEnv* env, jobject member, const char* name) {
  auto id = checkedHandleCall<From>(env, name, member);
  if (id == nullptr) throwJNIFailure(name);
  return id;
}

template <auto To, class ID>
jobject toReflected(JNIEnv* env, jclass clazz, ID id, bool isStatic, int kind, const char* label,
                    const char* name) {
  env = resolveEnv(env, name);
  if (clazz == nullptr) throwJNIFailure(name);
  jobject member = (functions(env).*To)(env, clazz, id, isStatic ? JNI_TRUE : JNI_FALSE);
  return checkedNewReference(env, member, kind, label, name);
}

}  // namespace

jmethodID cJBJNI::FromReflectedMethod(JNIEnv* env, jobject method) {
  return fromReflected<&JNINativeInterface_::FromReflectedMethod>(env, method,
                                                                 "FromReflectedMethod");
}

jfieldID cJBJNI::FromReflectedField(JNIEnv* env, jobject field) {
  return fromReflected<&JNINativeInterface_::FromReflectedField>(env, field,
                                                                "FromReflectedField");
}

jobject cJBJNI::ToReflectedMethod(JNIEnv* env, jclass clazz, jmethodID methodID, bool isStatic,
                                  int kind, const char* label) {
  return toReflected<&JNINativeInterface_::ToReflectedMethod>(env, clazz, methodID, isStatic,
                                                              kind, label, "ToReflectedMethod");
}

jobject cJBJNI::ToReflectedField(JNIEnv* env, jclass clazz, jfieldID fieldID, bool isStatic,
                                 int kind, const char* label) {
  return toReflected<&JNINativeInterface_::ToReflectedField>(env, clazz, fieldID, isStatic, kind,
                                                             label, "ToReflectedField");
}
