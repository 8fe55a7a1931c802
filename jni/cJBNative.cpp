#include <cstdio>
#include <new>
#include <stdexcept>

#include "base/detail/utf.h"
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

// The Java object a cJBExceptJavaException carries, thrown again; the global
// reference serves this thread whichever thread caught the exception.
bool rethrowCarried(JNIEnv* env, const cJBExceptJavaException& e) noexcept {
  jthrowable carried = e.throwable();
  if (carried == nullptr) return false;
  try {
    cJBJNI::Throw(env, carried);
    return true;
  } catch (...) {
    clearPending(env);
    return false;
  }
}

// The Java object of a cJBExceptJavaException that carries none (a client's
// own), if the registered keeping handler kept one on this thread, thrown
// again.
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

// Raises `className`, else `fallback`, else the VM's own RuntimeException.
void raiseOrFallBack(JNIEnv* env, const char* className, const char* fallback,
                     const char* message) noexcept {
  if (env == nullptr) env = cJBJNI::currentEnv();
  if (env == nullptr) return;  // not a thread of the VM: there is no Java caller to tell
  clearPending(env);
  if (message == nullptr) message = "";
  if (className != nullptr && raiseNew(env, className, message)) return;
  if (raiseNew(env, fallback, message)) return;
  // The wrappers could not make it (no memory, say): the VM's own ThrowNew,
  // unless the attempt left an exception of the VM's pending already.
  if (env->ExceptionCheck()) return;
  jclass runtime = env->FindClass(kDefaultClass);
  if (runtime != nullptr) {
    env->ThrowNew(runtime, message);
    env->DeleteLocalRef(runtime);
  }
}

// The message of a C++ exception of the family: what() for the library's
// own (with what a failed lookup looked for), else "<type>: <message>"; cut
// to the buffer after its last whole character, so that Java reads no
// broken one.
template <std::size_t N>
const char* messageOf(const cJBExcept& e, char (&text)[N]) {
  int length;
  if (const auto* readable = dynamic_cast<const cJBExceptStd*>(&e)) {
    length = std::snprintf(text, N, "%s", readable->what());
  } else if (const char* message = e.getErrorMessage()) {
    length = std::snprintf(text, N, "%s: %s", e.exceptionType(), message);
  } else {
    length = std::snprintf(text, N, "%s", e.exceptionType());
  }
  if (length < 0) text[0] = '\0';
  if (length >= static_cast<int>(N)) text[zor_ebutil_detail::wholeCharacterEnd(text, N - 1)] = '\0';
  return text;
}

}  // namespace

void cJBNativeBoundary::raise(JNIEnv* env, const char* className, const char* message) noexcept {
  raiseOrFallBack(env, className, kDefaultClass, message);
}

void cJBNativeBoundary::raise(JNIEnv* env, const cJBExcept& e, const char* className) noexcept {
  if (env == nullptr) env = cJBJNI::currentEnv();
  if (env == nullptr) return;
  clearPending(env);
  if (const auto* java = dynamic_cast<const cJBExceptJavaException*>(&e)) {
    if (rethrowCarried(env, *java) || rethrowKept(env)) return;
  }
  char text[1024];
  raise(env, className, messageOf(e, text));
}

void cJBNativeBoundary::raise(JNIEnv* env, const std::exception& e, const char* className) noexcept {
  const char* mapped = kDefaultClass;
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) {
    mapped = "java/lang/OutOfMemoryError";
  } else if (dynamic_cast<const std::invalid_argument*>(&e) != nullptr) {
    mapped = "java/lang/IllegalArgumentException";
  } else if (dynamic_cast<const std::out_of_range*>(&e) != nullptr) {
    mapped = "java/lang/IndexOutOfBoundsException";
  }
  raiseOrFallBack(env, className, mapped, e.what());
}
