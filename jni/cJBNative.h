#ifndef ZOR_EBUTIL_CJBNATIVE_H
#define ZOR_EBUTIL_CJBNATIVE_H

/// \file
/// Addition: cJBNative, the boundary of a native method: no C++ exception
/// reaches the VM.

#include <jni.h>

#include <exception>
#include <new>
#include <type_traits>
#include <utility>

#include "../errors/cJBExcept.h"
#include "../zor_ebutil_export.h"
#include "cJBThreadScope.h"

/// Addition: the steps of cJBNative that turn a C++ exception into a pending
/// Java exception. Call cJBNative rather than these.
class ZOR_EBUTIL_API cJBNativeBoundary {
public:
  /// Makes `e` the pending Java exception of `env`: a cJBExceptJavaException
  /// whose throwable the registered cJBKeepingExceptionHandler kept on this
  /// thread is rethrown as that Java object (and no longer kept); any other
  /// cJBExcept becomes an exception of `className` (null:
  /// "java/lang/RuntimeException"; dotted or slashed, with a constructor that
  /// takes a String) whose message is "<type>: <message>". Never throws.
  static void raise(JNIEnv* env, const cJBExcept& e, const char* className) noexcept;
  /// Makes a new `className` (as above; null: "java/lang/RuntimeException")
  /// with the standard UTF-8 `message` the pending Java exception. Never
  /// throws.
  static void raise(JNIEnv* env, const char* className, const char* message) noexcept;
};

/// Addition: runs the body of a native method and returns its result, so that
/// no C++ exception reaches the VM.
///
/// `body` is a callable taking no arguments. When it returns, its result is
/// returned, and a Java exception it left pending on purpose (cJBJNI::Throw)
/// stays pending. When it throws, the exception becomes the pending Java
/// exception of `env` and a zero value (`Result{}`: 0, false, null) is
/// returned:
///
/// | thrown | the Java caller gets |
/// |---|---|
/// | cJBExceptJavaException whose throwable was kept by the registered cJBKeepingExceptionHandler | that same Java object (its own type, message and stack) |
/// | any other cJBExcept | a `className` (default java.lang.RuntimeException) with the message "<type>: <message>" |
/// | std::bad_alloc | java.lang.OutOfMemoryError with `what()` |
/// | any other std::exception | java.lang.RuntimeException with `what()` |
/// | anything else | java.lang.RuntimeException "a C++ exception of unknown type was thrown" |
///
/// A Java exception pending when the body throws gives way to the one made
/// for the C++ exception: there are never two. cJBNative itself never throws.
///
/// ```cpp
/// extern "C" JNIEXPORT jint JNICALL Java_Demo_parse(JNIEnv* env, jclass, jstring text) {
///   return cJBNative(env, [&] { return std::stoi(cJBJNI::toStdString(env, text)); });
/// }
/// ```
template <class Body>
auto cJBNative(JNIEnv* env, Body&& body, const char* className = nullptr) noexcept
    -> decltype(std::forward<Body>(body)()) {
  using Result = decltype(std::forward<Body>(body)());
  cJBThreadScope::noteEnvironment(env);
  cJBJNI::noteNativeCaller(env);  // the caller's class loader, for FindClass
  try {
    return std::forward<Body>(body)();
  } catch (const cJBExcept& e) {
    cJBNativeBoundary::raise(env, e, className);
  } catch (const std::bad_alloc& e) {
    cJBNativeBoundary::raise(env, "java/lang/OutOfMemoryError", e.what());
  } catch (const std::exception& e) {
    cJBNativeBoundary::raise(env, nullptr, e.what());
  } catch (...) {
    cJBNativeBoundary::raise(env, nullptr, "a C++ exception of unknown type was thrown");
  }
  if constexpr (!std::is_void_v<Result>) return Result{};
}

#endif
