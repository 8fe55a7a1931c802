#include "class_facts.h"

#include <zor_ebutil/zor_ebutil.h>

namespace zor_reflect {

namespace {

// Calls a method of java.lang.Class on `target` with `args`; each call looks
// the method up again, which is cheap beside a VM start and keeps no state.
template <class Call>
auto onClassObject(JNIEnv* env, const char* name, const char* signature, Call call) {
  jclass classClass = cJBJNI::FindClass(env, "java/lang/Class", cJBJNI::LOCAL_REF, "zor-reflect");
  try {
    jmethodID method = cJBJNI::GetMethodID(env, classClass, name, signature);
    auto result = call(method);
    cJBJNI::DeleteLocalRef(env, classClass, "zor-reflect");
    return result;
  } catch (...) {
    cJBJNI::DeleteLocalRef(env, classClass, "zor-reflect");
    throw;
  }
}

}  // namespace

int classModifiers(JNIEnv* env, jclass type) {
  return onClassObject(env, "getModifiers", "()I", [&](jmethodID method) {
    return cJBJNI::CallIntMethodA(env, type, method, "zor-reflect", nullptr);
  });
}

bool isThrowableClass(JNIEnv* env, jclass type) {
  jclass throwable = cJBJNI::FindClass(env, "java/lang/Throwable", cJBJNI::LOCAL_REF, "zor-reflect");
  try {
    jvalue args[1];
    args[0].l = type;
    const bool answer = onClassObject(env, "isAssignableFrom", "(Ljava/lang/Class;)Z", [&](jmethodID method) {
      return cJBJNI::CallBooleanMethodA(env, throwable, method, "zor-reflect", args) != JNI_FALSE;
    });
    cJBJNI::DeleteLocalRef(env, throwable, "zor-reflect");
    return answer;
  } catch (...) {
    cJBJNI::DeleteLocalRef(env, throwable, "zor-reflect");
    throw;
  }
}

}  // namespace zor_reflect
