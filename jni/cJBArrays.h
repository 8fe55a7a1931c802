#ifndef ZOR_EBUTIL_CJBARRAYS_H
#define ZOR_EBUTIL_CJBARRAYS_H

/// \file
/// Additions: new primitive Java arrays as owned references of their own
/// array type. (The vector conversions are cJBJNI::toJavaArray and
/// cJBJNI::toStdVector.)

#include <jni.h>

#include <vector>

#include "cJBChars.h"
#include "cJBJNI.h"
#include "cJBRefs.h"

/// Addition: the array handle type of the primitive element type `T`
/// (`jintArray` for `jint`).
template <class T>
using cJBArrayHandle = typename zor_ebutil_detail::ElementsOf<T>::Array;

/// Addition: a new Java array of `length` zero elements of the primitive
/// type `T`, through cJBJNI::New<T>Array with `env` (null: the default
/// environment), as an owned local reference of its array type:
///
/// ```cpp
/// cJBLocalRef<jintArray> squares = cJBNewArray<jint>(env, 10);
/// ```
///
/// Throws what New<T>Array throws (a negative length is the VM's
/// `NegativeArraySizeException`, as cJBExceptJavaException).
template <class T>
cJBLocalRef<cJBArrayHandle<T>> cJBNewArray(JNIEnv* env, jsize length) {
  if (env == nullptr) env = cJBJNI::m_hJNI;
  return cJBLocalRef<cJBArrayHandle<T>>(
      env, static_cast<cJBArrayHandle<T>>(zor_ebutil_detail::ElementsOf<T>::newArray(
               env, length, cJBJNI::LOCAL_REF, "cJBNewArray")));
}

/// Addition: a new Java array of the elements of `values`, through
/// cJBJNI::toJavaArray, as an owned local reference of its array type
/// (`cJBLocalRef<jdoubleArray>` for a `std::vector<jdouble>`). Throws what
/// toJavaArray throws.
template <class T>
cJBLocalRef<cJBArrayHandle<T>> cJBNewArray(JNIEnv* env, const std::vector<T>& values) {
  if (env == nullptr) env = cJBJNI::m_hJNI;
  return cJBLocalRef<cJBArrayHandle<T>>(env, cJBJNI::toJavaArray(env, values, cJBJNI::LOCAL_REF));
}

#endif
