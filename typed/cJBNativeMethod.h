#ifndef ZOR_EBUTIL_TYPED_CJBNATIVEMETHOD_H
#define ZOR_EBUTIL_TYPED_CJBNATIVEMETHOD_H

/// @file
/// Addition: entries of a native-method table (cJBJNI::RegisterNatives) made
/// from a name and a C++ function, whose descriptor the compiler computes
/// from the function's type, as it does for the typed handles.

#include <jni.h>

#include <type_traits>

#include "../jni/cJBJNI.h"
#include "detail/descriptor.h"

namespace zor_ebutil_detail {

// The default signature of cJBNativeMethod: the function's own JNI types.
struct SignatureOfFunction;

// The JNI type that carries the values of a Java type of a signature (jobject
// for a class tag, the array handle for an array type); void stays void.
template <class T>
struct CarrierOf {
  using type = typename JavaType<T>::jni;
};
template <>
struct CarrierOf<void> {
  using type = void;
};

// The descriptor of a native method whose C++ function is
// R(JNIEnv*, Self, Args...), written in Java types as `Signature`, or in the
// function's own types when none is given.
template <class Signature, class R, class... Args>
struct NativeDescriptor;

template <class R, class... Args>
struct NativeDescriptor<SignatureOfFunction, R, Args...> : MethodDescriptor<R, Args...> {};

template <class JavaR, class... JavaArgs, class R, class... Args>
struct NativeDescriptor<JavaR(JavaArgs...), R, Args...> : MethodDescriptor<JavaR, JavaArgs...> {
  static_assert(sizeof...(JavaArgs) == sizeof...(Args),
                "the Java signature and the function have different numbers of parameters");
  static_assert(std::is_same_v<typename CarrierOf<JavaR>::type, R>,
                "the function's result type is not the JNI type of the signature's result");
  static_assert((std::is_same_v<typename CarrierOf<JavaArgs>::type, Args> && ...),
                "a parameter of the function is not the JNI type of the signature's parameter");
};

}  // namespace zor_ebutil_detail

/// Addition: an entry of a native-method table for cJBJNI::RegisterNatives:
/// the Java method `name` bound to `function`, a C++ function
/// `R function(JNIEnv*, jclass or jobject, Args...)` (jclass for a static
/// method, jobject for an instance one). Its descriptor is computed at compile
/// time from `R` and `Args` (`jint(JNIEnv*, jclass, jstring)` gives
/// "(Ljava/lang/String;)I") and is a constant of the binary; `name` must
/// outlive the registration, as a literal does.
///
/// ```cpp
/// static jint JNICALL parse(JNIEnv* env, jclass, jstring text) {
///   return cJBNative(env, [&] { return std::stoi(cJBJNI::toStdString(env, text)); });
/// }
/// static const JNINativeMethod methods[] = {cJBNativeMethod("parse", &parse)};
/// cJBJNI::RegisterNatives(env, clazz, methods);
/// ```
///
/// A parameter or result of a class other than String, Class, Throwable and
/// Object comes to the function as a jobject, whose descriptor is Object's:
/// name the Java types then as a typed signature, with class tags and
/// cJBArrayOf (`cJBNativeMethod<void(Point, cJBArrayOf<Point>)>("move",
/// &move)` for `void move(JNIEnv*, jobject, jobject, jobjectArray)`); each of
/// the function's types must be the JNI type of the signature's, or it does
/// not compile. Never throws.
template <class Signature = zor_ebutil_detail::SignatureOfFunction, class R, class Self,
          class... Args>
JNINativeMethod cJBNativeMethod(const char* name, R(JNICALL* function)(JNIEnv*, Self, Args...)) noexcept {
  static_assert(std::is_same_v<Self, jclass> || std::is_same_v<Self, jobject>,
                "a native method's second parameter is its class (jclass) or its object (jobject)");
  using Descriptor = zor_ebutil_detail::NativeDescriptor<Signature, R, Args...>;
  // JNINativeMethod's members are not const in C++, but the VM only reads
  // them.
  return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(Descriptor::value.chars),
                         reinterpret_cast<void*>(function)};
}

#endif
