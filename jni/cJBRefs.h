#ifndef ZOR_EBUTIL_CJBREFS_H
#define ZOR_EBUTIL_CJBREFS_H

/// \file
/// Additions: references that delete themselves. Every deletion and creation
/// goes through the reference wrappers of cJBJNI, which never throw, so no
/// owner ever throws from its destructor.

#include <jni.h>

#include <type_traits>
#include <utility>

#include "cJBJNI.h"
#include "cJBThreadScope.h"

namespace zor_ebutil_detail {

// A JNI reference type: jobject or one of the handle types derived from it.
template <class T>
inline constexpr bool kIsReference = std::is_convertible_v<T, jobject> && std::is_pointer_v<T>;

}  // namespace zor_ebutil_detail

/// Addition: owns one local reference and deletes it (cJBJNI::DeleteLocalRef)
/// when it goes out of scope, also while an exception unwinds.
///
/// `T` is any JNI reference type (`jobject`, `jstring`, `jclass`, `jintArray`
/// ...). The owner is bound to the environment it was made with, like the
/// reference itself, and is move-only. Adopting a wrapper's result is one
/// line:
///
/// ```cpp
/// cJBLocalRef<jstring> s(env, cJBJNI::NewStringUTF(env, "x", cJBJNI::LOCAL_REF));
/// ```
///
/// Only local references may be adopted: a wrapper asked for GLOBAL_REF or
/// WEAKGLOBAL_REF gives a reference for cJBGlobalRef::adopt or
/// cJBWeakRef::adopt instead.
template <class T = jobject>
class cJBLocalRef {
  static_assert(zor_ebutil_detail::kIsReference<T>, "cJBLocalRef<T>: T must be a JNI reference type");

public:
  /// Owns nothing.
  cJBLocalRef() noexcept = default;
  /// Takes ownership of the local reference `ref` (null: owns nothing) of the
  /// environment `env` (null: the default one of cJBJNI::init, taken now).
  cJBLocalRef(JNIEnv* env, T ref) noexcept
      : m_hJNI(env != nullptr ? env : cJBJNI::m_hJNI), m_ref(ref) {}
  /// Deletes the reference owned, if any; never throws.
  ~cJBLocalRef() { reset(); }

  cJBLocalRef(const cJBLocalRef&) = delete;
  cJBLocalRef& operator=(const cJBLocalRef&) = delete;
  /// Takes over what `other` owns; `other` then owns nothing.
  cJBLocalRef(cJBLocalRef&& other) noexcept : m_hJNI(other.m_hJNI), m_ref(other.release()) {}
  /// Takes over the reference of an owner of a derived type (a
  /// `cJBLocalRef<jstring>` into a `cJBLocalRef<jobject>`).
  template <class U, class = std::enable_if_t<std::is_convertible_v<U, T>>>
  cJBLocalRef(cJBLocalRef<U>&& other) noexcept : m_hJNI(other.env()), m_ref(other.release()) {}
  /// Deletes the reference owned, then takes over what `other` owns.
  cJBLocalRef& operator=(cJBLocalRef&& other) noexcept {
    if (this != &other) {
      JNIEnv* env = other.m_hJNI;
      reset(other.release());
      m_hJNI = env;
    }
    return *this;
  }

  /// The reference owned (null if none); the owner keeps it.
  T get() const noexcept { return m_ref; }
  /// Hands the reference over to the caller, who then deletes it; the owner
  /// owns nothing afterwards.
  T release() noexcept { return std::exchange(m_ref, nullptr); }
  /// Deletes the reference owned, if any, and takes ownership of `ref`, a
  /// local reference of the same environment (null: owns nothing).
  void reset(T ref = nullptr) noexcept {
    T old = std::exchange(m_ref, ref);
    if (old != nullptr) cJBJNI::DeleteLocalRef(m_hJNI, old, "cJBLocalRef");
  }
  /// Whether a reference is owned.
  explicit operator bool() const noexcept { return m_ref != nullptr; }
  /// The environment the reference belongs to (null for an owner made empty).
  JNIEnv* env() const noexcept { return m_hJNI; }

private:
  JNIEnv* m_hJNI = nullptr;
  T m_ref = nullptr;
};

namespace zor_ebutil_detail {

// What tells a global owner from a weak one: how its reference is made and
// deleted, and the label of the tracker's notes.
struct GlobalKind {
  static constexpr const char* label = "cJBGlobalRef";
  static jobject make(JNIEnv* env, jobject ref) { return cJBJNI::NewGlobalRef(env, ref, label); }
  static void drop(JNIEnv* env, jobject ref) { cJBJNI::DeleteGlobalRef(env, ref, label); }
};
struct WeakKind {
  static constexpr const char* label = "cJBWeakRef";
  static jobject make(JNIEnv* env, jobject ref) {
    return cJBJNI::NewWeakGlobalRef(env, ref, label);
  }
  static void drop(JNIEnv* env, jobject ref) { cJBJNI::DeleteWeakGlobalRef(env, ref, label); }
};

// The owner of a global or weak global reference; cJBGlobalRef and
// cJBWeakRef are its two forms. The reference serves every thread, so the
// owner holds no environment: each operation that needs one takes the
// calling thread's, attaching the thread for the operation if it must.
template <class T, class Kind>
class VmWideRef {
  static_assert(kIsReference<T>, "cJBGlobalRef<T>, cJBWeakRef<T>: T must be a JNI reference type");

public:
  VmWideRef() noexcept = default;
  // A new reference of this kind to the object of `ref` (local, global or
  // weak), made with `env` (null: the default environment).
  VmWideRef(JNIEnv* env, T ref) noexcept {
    cJBThreadScope::noteEnvironment(env);
    m_ref = static_cast<T>(Kind::make(env, ref));
  }
  static VmWideRef adopt(T ref) noexcept {
    VmWideRef owner;
    owner.m_ref = ref;
    return owner;
  }
  ~VmWideRef() { reset(); }

  VmWideRef(const VmWideRef& other) : m_ref(copyOf(other.m_ref)) {}
  VmWideRef& operator=(const VmWideRef& other) {
    if (this != &other) reset(copyOf(other.m_ref));
    return *this;
  }
  VmWideRef(VmWideRef&& other) noexcept : m_ref(other.release()) {}
  VmWideRef& operator=(VmWideRef&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  T get() const noexcept { return m_ref; }
  T release() noexcept { return std::exchange(m_ref, nullptr); }
  void reset(T ref = nullptr) noexcept {
    T old = std::exchange(m_ref, ref);
    if (old == nullptr) return;
    try {
      cJBThreadScope scope(Kind::label, true);
      Kind::drop(scope.env(), old);
    } catch (...) {
      // No VM, or it would not attach the thread: the reference cannot be
      // deleted; the exception made its report.
    }
  }
  explicit operator bool() const noexcept { return m_ref != nullptr; }

  cJBLocalRef<T> toLocal(JNIEnv* env) const noexcept {
    if (env == nullptr) env = cJBJNI::m_hJNI;
    return cJBLocalRef<T>(env, static_cast<T>(cJBJNI::NewLocalRef(env, m_ref, "cJBLocalRef")));
  }

private:
  static T copyOf(T ref) {
    if (ref == nullptr) return nullptr;
    cJBThreadScope scope(Kind::label, true);
    return static_cast<T>(Kind::make(scope.env(), ref));
  }

  T m_ref = nullptr;
};

}  // namespace zor_ebutil_detail

/// Addition: owns one global reference and deletes it when it goes out of
/// scope, on whatever thread that happens.
///
/// - `cJBGlobalRef<T> g(env, ref)` makes a new global reference to the object
///   of any reference `ref` (local, global or weak; the caller keeps `ref`).
///   It is empty when `ref` is null or names a collected object, or when the
///   VM makes no reference (cJBJNI::NewGlobalRef's null); never throws.
/// - `cJBGlobalRef<T>::adopt(ref)` takes ownership of a global reference the
///   caller owns, such as a wrapper's result in the kind cJBJNI::GLOBAL_REF:
///   `auto cls = cJBGlobalRef<jclass>::adopt(cJBJNI::FindClass(env, "a.B", cJBJNI::GLOBAL_REF, "B"));`
/// - Copying makes a new global reference (cJBExceptJNIFailure when the
///   calling thread cannot be attached); moving hands the reference over.
/// - `get()`, `release()` (the caller then owns it), `reset(ref)` (deletes the
///   one owned, adopts `ref`), explicit `bool`, and `toLocal(env)`: a new
///   cJBLocalRef of `env`.
///
/// The destructor and `reset` delete with the calling thread's environment;
/// on a thread that is not attached they attach it (as a daemon) for the
/// deletion only. They never throw: a reference that cannot be deleted
/// because no VM is left is given up after the exception's report.
template <class T = jobject>
using cJBGlobalRef = zor_ebutil_detail::VmWideRef<T, zor_ebutil_detail::GlobalKind>;

/// Addition: owns one weak global reference; the same operations as
/// cJBGlobalRef, made and deleted with the weak wrappers
/// (cJBJNI::NewWeakGlobalRef, cJBJNI::DeleteWeakGlobalRef).
///
/// A weak reference does not keep its object alive. `toLocal(env)` gives a
/// cJBLocalRef to the object, or an empty one once the object is collected;
/// use the object only through such a local reference.
template <class T = jobject>
using cJBWeakRef = zor_ebutil_detail::VmWideRef<T, zor_ebutil_detail::WeakKind>;

#endif
