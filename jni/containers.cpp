#include <limits>
#include <vector>

#include "jni/cJBChars.h"
#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::ElementsOf;
using zor_ebutil_detail::WrapperSteps;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

// Vectors to Java arrays and back, written once over the eight element types
// with the guarded region wrappers: one copy each way, no element buffer of
// the VM's.

namespace {

template <class T>
typename ElementsOf<T>::Array toJavaArrayOf(JNIEnv* env, const std::vector<T>& values, int kind) {
  using Array = typename ElementsOf<T>::Array;
  env = resolveEnv(env, "toJavaArray");
  if (values.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
    throwJNIFailure("toJavaArray");
  }
  const jsize length = static_cast<jsize>(values.size());
  // Filled while it is a local reference: a weak reference alone would not
  // keep the new array alive until it is filled.
  Array array =
      static_cast<Array>(ElementsOf<T>::newArray(env, length, cJBJNI::LOCAL_REF, "toJavaArray"));
  try {
    if (length != 0) ElementsOf<T>::setRegion(env, array, 0, length, values.data(), "toJavaArray");
  } catch (...) {
    cJBJNI::DeleteLocalRef(env, array, "toJavaArray");
    throw;
  }
  if (kind != cJBJNI::GLOBAL_REF && kind != cJBJNI::WEAKGLOBAL_REF) return array;
  return static_cast<Array>(WrapperSteps::convert(env, array, kind, "toJavaArray", "toJavaArray"));
}

template <class T, class Array>
std::vector<T> toStdVectorOf(JNIEnv* env, Array array) {
  env = resolveEnv(env, "toStdVector");
  if (array == nullptr) throwJNIFailure("toStdVector");
  std::vector<T> values(static_cast<std::size_t>(cJBJNI::GetArrayLength(env, array)));
  if (!values.empty()) {
    ElementsOf<T>::getRegion(env, array, 0, static_cast<jsize>(values.size()), values.data());
  }
  return values;
}

}  // namespace

#define ZOR_EBUTIL_DEFINE_CONTAINERS(Name, Type, ArrayType)                                  \
  ArrayType cJBJNI::toJavaArray(JNIEnv* env, const std::vector<Type>& values, int kind) {    \
    return toJavaArrayOf(env, values, kind);                                                 \
  }                                                                                          \
  std::vector<Type> cJBJNI::toStdVector(JNIEnv* env, ArrayType array) {                      \
    return toStdVectorOf<Type>(env, array);                                                  \
  }
ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DEFINE_CONTAINERS)
#undef ZOR_EBUTIL_DEFINE_CONTAINERS
