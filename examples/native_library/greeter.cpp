// The native methods of greeter.Greeter. Their bodies run in cJBNative, so no
// C++ exception reaches the VM: a failure becomes a Java exception for the
// Java caller, and a Java exception from a callback goes back as itself.
#include <zor_ebutil/zor_ebutil.h>

#include <string>

namespace {

// Keeps each thread's last Java exception, so that cJBNative can hand the
// original object back to Java.
cJBKeepingExceptionHandler g_keeping;

// Raises `className` with `message` for the Java caller, on purpose: the
// exception stays pending when the native method returns. The owners delete
// the local references, never the pending exception.
void raise(JNIEnv* env, const char* className, const char* message) {
  cJBLocalRef<jclass> cls(env, cJBJNI::FindClass(env, className, cJBJNI::LOCAL_REF, "raise"));
  jmethodID ctor = cJBJNI::GetMethodID(env, cls.get(), "<init>", "(Ljava/lang/String;)V");
  cJBLocalRef<jstring> text(env, cJBJNI::toJavaString(env, message, cJBJNI::LOCAL_REF));
  cJBLocalRef<jthrowable> error(env, static_cast<jthrowable>(cJBJNI::NewObject(
                                         env, cls.get(), ctor, cJBJNI::LOCAL_REF, "raise", text.get())));
  cJBJNI::Throw(env, error.get());
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
  cJBJNI::registerExceptionHandler(&g_keeping);
  return JNI_VERSION_1_8;
}

extern "C" JNIEXPORT jstring JNICALL Java_greeter_Greeter_greet(JNIEnv* env, jclass,
                                                                jstring name) {
  return cJBNative(env, [&]() -> jstring {
    if (name == nullptr || cJBJNI::GetStringLength(env, name) == 0) {
      raise(env, "java.lang.IllegalArgumentException", "no name");
      return nullptr;
    }
    cJBStringChars chars(env, name);  // the UTF-16 characters, given back on every path
    const std::string text = "Hello, " + cJBJNI::toStdString(env, name) + "! (" +
                             std::to_string(chars.length()) + " characters)";
    return cJBJNI::toJavaString(env, text, cJBJNI::LOCAL_REF);
  });
}

// Runs task.run(). A Java exception it throws arrives here as
// cJBExceptJavaException, its throwable kept by g_keeping, and cJBNative
// throws that same object on to the Java caller.
extern "C" JNIEXPORT void JNICALL Java_greeter_Greeter_run(JNIEnv* env, jclass, jobject task) {
  cJBNative(env, [&] {
    cJBLocalRef<jclass> cls(env, cJBJNI::GetObjectClass(env, task, cJBJNI::LOCAL_REF, "task"));
    jmethodID run = cJBJNI::GetMethodID(env, cls.get(), "run", "()V");
    cJBJNI::CallVoidMethod(env, task, run, "run");
  });
}
