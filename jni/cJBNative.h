#ifndef ZOR_EBUTIL_CJBNATIVE_H
#define ZOR_EBUTIL_CJBNATIVE_H

/// \file
/// Addition: cJBNative, the boundary of a native method: no C++ exception
/// reaches the VM.

#include <jni.h>

#include <exception>
#include <type_traits>
#include <utility>

#include "../errors/cJBExcept.h"
#include "../zor_ebutil_export.h"
#include "cJBThreadScope.h"

/// Addition: the steps of cJBNative that turn a C++ exception into a pending
/// Java exception. Call cJBNative rather than these. Each clears a Java
/// exception already pending (there are never two) and never throws; where
/// a class cannot serve (not found, no constructor that takes a String, not
/// a Throwable) the default class takes its place.
class ZOR_EBUTIL_API cJBNativeBoundary {
public:
  /// Makes `e` the pending Java exception of `env`. A cJBExceptJavaException
  /// that carries its Java exception (cJBExceptJavaException::throwable(), as
  /// every one the library throws does) is thrown as that Java object, from
  /// whatever thread it was caught on; one that carries none is thrown as the
  /// object the registered cJBKeepingExceptionHandler kept on this thread, if
  /// any (and no longer kept). Any other cJBExcept becomes a `className`
  /// (null: "java/lang/RuntimeException"; dotted or slashed) whose message is
  /// its what() for the library's exceptions (cJBExceptStd), else
  /// "<type>: <message>"; a message longer than 1023 bytes is cut after its
  /// last whole character.
  static void raise(JNIEnv* env, const cJBExcept& e, const char* className) noexcept;
  /// Makes a new `className` (as above; null: "java/lang/RuntimeException")
  /// with the standard UTF-8 `message` the pending Java exception.
  static void raise(JNIEnv* env, const char* className, const char* message) noexcept;
  /// Addition: makes the standard exception `e` a Java exception with the
  /// message `e.what()`: a `className` when one is given; else, by the type of
  /// `e`, java.lang.OutOfMemoryError (std::bad_alloc),
  /// java.lang.IllegalArgumentException (std::invalid_argument),
  /// java.lang.IndexOutOfBoundsException (std::out_of_range) or
  /// java.lang.RuntimeException (any other). That class also takes the place
  /// of a `className` that cannot serve.
  static void raise(JNIEnv* env, const std::exception& e, const char* className) noexcept;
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
/// | cJBExceptJavaException (a Java exception the library caught, on this thread or another) | that same Java object (its own type, message and stack) |
/// | any other cJBExcept | a `className` (default java.lang.RuntimeException) whose message is `what()` ("<type>: <message>", and what a failed lookup looked for) |
/// | std::bad_alloc | java.lang.OutOfMemoryError with `what()` |
/// | std::invalid_argument | java.lang.IllegalArgumentException with `what()` |
/// | std::out_of_range | java.lang.IndexOutOfBoundsException with `what()` |
/// | any other std::exception | java.lang.RuntimeException with `what()` |
/// | anything else | java.lang.RuntimeException "a C++ exception of unknown type was thrown" |
///
/// A `className` given applies to every C++ exception in the table but the
/// Java exception, which stays itself; where it cannot serve, the class of
/// the table takes its place.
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
  } catch (const std::exception& e) {
    cJBNativeBoundary::raise(env, e, className);
  } catch (...) {
    cJBNativeBoundary::raise(env, className, "a C++ exception of unknown type was thrown");
  }
  if constexpr (!std::is_void_v<Result>) return Result{};
}

#endif
