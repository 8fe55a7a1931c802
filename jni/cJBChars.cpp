#include "jni/cJBChars.h"
#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::WrapperSteps;
using zor_ebutil_detail::functions;

// The Release wrappers' steps but their exception check: the guards call these
// from destructors, where a Java exception may be pending for the Java caller
// (raised on purpose, with cJBJNI::Throw), and the check would clear it and
// throw. A Release itself raises nothing, and JNI allows it while an
// exception is pending.

void cJBBorrowed::giveBack(JNIEnv* env, jstring str, const char* chars) noexcept {
  WrapperSteps::noteUntrack(chars, chars);  // under its own text, as ReleaseStringUTFChars notes it
  functions(env).ReleaseStringUTFChars(env, str, chars);
}

void cJBBorrowed::giveBack(JNIEnv* env, jstring str, const jchar* chars) noexcept {
  WrapperSteps::noteUntrack(chars, "ReleaseStringChars");
  functions(env).ReleaseStringChars(env, str, chars);
}

#define ZOR_EBUTIL_DEFINE_GIVE_BACK(Name, Type, ArrayType)                               \
  void cJBBorrowed::giveBack(JNIEnv* env, ArrayType array, Type* elems, jint mode,        \
                             const char* label) noexcept {                                \
    functions(env).Release##Name##ArrayElements(env, array, elems, mode);                 \
    WrapperSteps::noteUntrack(elems, label);                                                     \
  }
ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DEFINE_GIVE_BACK)
#undef ZOR_EBUTIL_DEFINE_GIVE_BACK

// A critical region ends with its Release, which JNI allows with an exception
// pending; nothing else may be called before it, not even the check.
void cJBBorrowed::giveBackCritical(JNIEnv* env, jarray array, void* elems, jint mode,
                                   const char* label) noexcept {
  functions(env).ReleasePrimitiveArrayCritical(env, array, elems, mode);
  WrapperSteps::noteUntrack(elems, label);
}

void cJBBorrowed::giveBackCritical(JNIEnv* env, jstring str, const jchar* chars,
                                   const char* label) noexcept {
  functions(env).ReleaseStringCritical(env, str, chars);
  WrapperSteps::noteUntrack(chars, label);
}
