// The native method of greeter.Greeter. It uses the guarded calls with the
// environment the VM hands it, and lets no C++ exception reach the VM: a
// failure becomes a Java exception for the Java caller.
#include <zor_ebutil/zor_ebutil.h>

#include <cstdio>

namespace {

// Raises `className` with `message` in the Java caller.
void raise(JNIEnv* env, const char* className, const char* message) {
  jclass cls = cJBJNI::FindClass(env, className, cJBJNI::LOCAL_REF, "raise");
  jmethodID ctor = cJBJNI::GetMethodID(env, cls, "<init>", "(Ljava/lang/String;)V");
  jstring text = cJBJNI::NewStringUTF(env, message, cJBJNI::LOCAL_REF);
  auto error = static_cast<jthrowable>(
      cJBJNI::NewObject(env, cls, ctor, cJBJNI::LOCAL_REF, "raise", text));
  cJBJNI::Throw(env, error);  // stays pending for the Java caller
}

}  // namespace

extern "C" JNIEXPORT jstring JNICALL Java_greeter_Greeter_greet(JNIEnv* env, jclass,
                                                                jstring name) {
  try {
    const jsize length = name != nullptr ? cJBJNI::GetStringLength(env, name) : 0;
    if (length == 0) {
      raise(env, "java.lang.IllegalArgumentException", "no name");
      return nullptr;
    }
    // Borrowed only for calls that cannot throw, so they are always released.
    const char* chars = cJBJNI::GetStringUTFChars(env, name, nullptr, "name");
    char text[256];
    std::snprintf(text, sizeof text, "Hello, %s! (%d characters)", chars,
                  static_cast<int>(length));
    cJBJNI::ReleaseStringUTFChars(env, name, chars, "name");
    return cJBJNI::NewStringUTF(env, text, cJBJNI::LOCAL_REF);
  } catch (cJBExcept& e) {
    // The Java exception behind a cJBExceptJavaException was cleared; tell
    // the Java caller what failed instead.
    jclass error = env->FindClass("java/lang/IllegalStateException");
    if (error != nullptr) env->ThrowNew(error, e.getErrorMessage());
    return nullptr;
  }
}
