#include <cstdio>

#include "jni/cJBKeepingExceptionHandler.h"
#include "jni/cJBNative.h"
#include "jni/cJBRefs.h"

namespace {

const char* const kDefaultClass = "java/lang/RuntimeException";

// Clears whatever is pending: the exception about to be raised replaces it,
// so that there are never two.
void clearPending(JNIEnv* env) {
  if (env->ExceptionCheck()) env->ExceptionClear();
}

// Raises a new `className` made with `message`, through the guarded
// wrappers; false (with nothing pending) when the class cannot be found, has
// no constructor taking a String, is not a Throwable, or anything else fails.
bool raiseNew(JNIEnv* env, const char* className, const char* message) noexcept {
  try {
    cJBLocalRef<jclass> cls(env, cJBJNI::FindClass(env, className, cJBJNI::LOCAL_REF, "cJBNative"));
    cJBLocalRef<jclass> throwable(
        env, cJBJNI::FindClass(env, "java/lang/Throwable", cJBJNI::LOCAL_REF, "cJBNative"));
    jmethodID ctor = cJBJNI::GetMethodID(env, cls.get(), "<init>", "(Ljava/lang/String;)V");
    cJBLocalRef<jstring> text(env, cJBJNI::toJavaString(env, message, cJBJNI::LOCAL_REF));
    cJBLocalRef<> object(env, cJBJNI::NewObject(env, cls.get(), ctor, cJBJNI::LOCAL_REF,
                                                "cJBNative", text.get()));
    // Throw with an object that is no Throwable is a fatal error of the VM.
    if (!cJBJNI::IsInstanceOf(env, object.get(), throwable.get())) return false;
    cJBJNI::Throw(env, static_cast<jthrowable>(object.get()));
    return true;
  } catch (...) {
    clearPending(env);
    return false;
  }
}

// The Java object of a cJBExceptJavaException, if the registered keeping
// handler kept one on this thread, thrown again.
bool rethrowKept(JNIEnv* env) noexcept {
  try {
    cJBKeepingExceptionHandler* keeping = cJBKeepingExceptionHandler::registered();
    if (keeping == nullptr) return false;
    cJBGlobalRef<jthrowable> kept = keeping->takeLastThrowable();
    if (!kept) return false;
    cJBLocalRef<jthrowable> thrown = kept.toLocal(env);
    if (!thrown) return false;
    cJBJNI::Throw(env, thrown.get());
    return true;
  } catch (...) {
    clearPending(env);
    return false;
  }
}

}  // namespace

void cJBNativeBoundary::raise(JNIEnv* env, const char* className, const char* message) noexcept {
  if (env == nullptr) env = cJBJNI::currentEnv();
  if (env == nullptr) return;  // not a thread of the VM: there is no Java caller to tell
  clearPending(env);
  if (message == nullptr) message = "";
  if (className != nullptr && raiseNew(env, className, message)) return;
  if (raiseNew(env, kDefaultClass, message)) return;
  // The wrappers could not make it (no memory, say): the VM's own ThrowNew,
  // unless the attempt left an exception of the VM's pending already.
  if (env->ExceptionCheck()) return;
  jclass fallback = env->FindClass(kDefaultClass);
  if (fallback != nullptr) {
    env->ThrowNew(fallback, message);
    env->DeleteLocalRef(fallback);
  }
}

void cJBNativeBoundary::raise(JNIEnv* env, const cJBExcept& e, const char* className) noexcept {
  if (env == nullptr) env = cJBJNI::currentEnv();
  if (env == nullptr) return;
  clearPending(env);
  if (dynamic_cast<const cJBExceptJavaException*>(&e) != nullptr && rethrowKept(env)) return;
  // getExceptionType is public only through cJBExcept, and not const.
  cJBExcept& root = const_cast<cJBExcept&>(e);
  const char* type = root.getExceptionType();
  const char* message = e.getErrorMessage();
  char text[1024];
  if (message != nullptr) {
    std::snprintf(text, sizeof text, "%s: %s", type, message);
  } else {
    std::snprintf(text, sizeof text, "%s", type);
  }
  raise(env, className, text);
}
