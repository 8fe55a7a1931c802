// The native methods of greeter.Greeter. Their bodies run in cJBNative, so no
// C++ exception reaches the VM: a failure becomes a Java exception for the
// Java caller, and a Java exception from a callback goes back as itself.
#include <zor_ebutil/zor_ebutil.h>

#include <string>

extern "C" JNIEXPORT jstring JNICALL Java_greeter_Greeter_greet(JNIEnv* env, jclass,
                                                                jstring name) {
  return cJBNative(env, [&]() -> jstring {
    if (name == nullptr || cJBJNI::GetStringLength(env, name) == 0) {
      // Raised on purpose: pending when the native method returns.
      cJBJNI::ThrowNew(env, "java.lang.IllegalArgumentException", "no name");
      return nullptr;
    }
    cJBStringChars chars(env, name);  // the UTF-16 characters, given back on every path
    const std::string text = "Hello, " + cJBJNI::toStdString(env, name) + "! (" +
                             std::to_string(chars.length()) + " characters)";
    return cJBJNI::toJavaString(env, text, cJBJNI::LOCAL_REF);
  });
}

// Runs task.run(). A Java exception it throws arrives here as a
// cJBExceptJavaException that carries the Java object, and cJBNative throws
// that same object on to the Java caller; no handler is needed for it.
extern "C" JNIEXPORT void JNICALL Java_greeter_Greeter_run(JNIEnv* env, jclass, jobject task) {
  cJBNative(env, [&] {
    cJBLocalRef<jclass> cls(env, cJBJNI::GetObjectClass(env, task, cJBJNI::LOCAL_REF, "task"));
    jmethodID run = cJBJNI::GetMethodID(env, cls.get(), "run", "()V");
    cJBJNI::CallVoidMethod(env, task, run, "run");
  });
}
