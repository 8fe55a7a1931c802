#ifndef ZOR_EBUTIL_TYPED_DETAIL_OWNED_H
#define ZOR_EBUTIL_TYPED_DETAIL_OWNED_H

// Internal, temporary: the owned local reference the typed handles return,
// until the C++ layer's cJBLocalRef<T> takes its place.

#include <jni.h>

#include <utility>

#include "../../jni/cJBJNI.h"

namespace zor_ebutil_detail {

template <class T>
class LocalRef {
public:
  LocalRef() = default;
  LocalRef(JNIEnv* env, T ref) : m_env(env), m_ref(ref) {}
  LocalRef(LocalRef&& other) noexcept : m_env(other.m_env), m_ref(other.release()) {}
  LocalRef& operator=(LocalRef&& other) noexcept {
    if (this != &other) {
      reset();
      m_env = other.m_env;
      m_ref = other.release();
    }
    return *this;
  }
  ~LocalRef() { reset(); }

  T get() const { return m_ref; }
  JNIEnv* env() const { return m_env; }
  explicit operator bool() const { return m_ref != nullptr; }
  T release() { return std::exchange(m_ref, nullptr); }
  void reset() {
    if (T ref = release()) cJBJNI::DeleteLocalRef(m_env, ref, "LocalRef");
  }

private:
  JNIEnv* m_env = nullptr;
  T m_ref = nullptr;
};

}  // namespace zor_ebutil_detail

#endif
