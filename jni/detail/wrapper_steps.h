#ifndef ZOR_EBUTIL_JNI_DETAIL_WRAPPER_STEPS_H
#define ZOR_EBUTIL_JNI_DETAIL_WRAPPER_STEPS_H

// Internal to the library: the steps every wrapper of cJBJNI is made of
// (resolving the environment, the exception check, the conversion of a new
// reference, the tracker's notes). Not a JNI local frame: that is
// cJBLocalFrame (jni/local_frames.cpp).

#include <type_traits>

#include "jni/cJBJNI.h"

// For the steps that must be part of the wrapper itself: the exception
// check throws from the frame it is inlined into, and a throw from one frame
// further down costs the unwinding of that frame (150 ns and more).
// Link-time optimisation would otherwise weigh them like any other function.
#if defined(__GNUC__)
#  define ZOR_EBUTIL_IN_WRAPPER inline __attribute__((always_inline))
#else
#  define ZOR_EBUTIL_IN_WRAPPER inline
#endif

namespace zor_ebutil_detail {

// Reports the missing environment under `name` and fails the assertion on it.
[[noreturn]] void missingEnvironment(const char* name);

// The caller's environment, else the default one; without either the
// process stops with an assertion failure naming `name`.
inline JNIEnv* resolveEnv(JNIEnv* env, const char* name) {
  if (env != nullptr) return env;
  env = cJBJNI::m_hJNI;
  if (env == nullptr) missingEnvironment(name);
  return env;
}

// The JNI function table of an environment, for calls by member pointer.
inline const JNINativeInterface_& functions(JNIEnv* env) { return *env->functions; }

// Whether the tracker hears the wrappers' notes (WrapperSteps::noteTrack). The
// delivered library's tracker keeps nothing (jni/tracker_notes.cpp); built
// with ZOR_EBUTIL_SILENT_NOTES, as the delivered library is, a note is
// compiled inline as nothing, so a wrapper makes no call for it, and a label
// made only for a note is not made. A build that watches the notes (the
// tests' spy library) leaves the macro undefined, and every note reaches the
// tracker's members. The exported members themselves are the same either way.
#if defined(ZOR_EBUTIL_SILENT_NOTES)
inline constexpr bool kNotesHeard = false;
#else
inline constexpr bool kNotesHeard = true;
#endif

// The wrappers' shared steps, with the wrapper families' access to the
// class's private steps.
struct WrapperSteps {
  // The exception check after a JNI call, on an environment already resolved.
  // Its common course (nothing pending: ExceptionCheck, ExceptionClear) runs
  // inline in the wrapper; a pending exception is settled out of line, and
  // what the check throws is thrown here, in the wrapper's own frame, so the
  // unwinder has one frame less to walk on its way to the caller.
  ZOR_EBUTIL_IN_WRAPPER static void check(JNIEnv* env, const char* name) {
    check(env, nullptr, name);
  }
  ZOR_EBUTIL_IN_WRAPPER static void check(JNIEnv* env, const char* expectedClassName,
                                          const char* name) {
    if (!cJBJNI::m_bCheckExceptions) return;
    const JNINativeInterface_& jni = *env->functions;
    jboolean pending = JNI_FALSE;
    bool checkFailed = false;
    try {
      pending = jni.ExceptionCheck(env);
    } catch (...) {
      checkFailed = true;
    }
    if (pending == JNI_FALSE && !checkFailed) {
      jni.ExceptionClear(env);
      return;
    }
    jobject kept = nullptr;
    switch (settlePending(env, expectedClassName, checkFailed, &kept)) {
      case Outcome::Accepted:
        return;
      case Outcome::JavaException:
        throw cJBExceptJavaExceptionStd(zor_ebutil_detail::AdoptThrowable{kept}, name);
      case Outcome::JNIFailure:
        throw cJBExceptJNIFailureStd(name);
    }
  }

  enum class Outcome { Accepted, JavaException, JNIFailure };
  // The rest of the check once ExceptionCheck said an exception is pending
  // (or threw, with `checkFailed`): everything up to and including the
  // handler, leaving only the throw to the caller. For a Java exception,
  // `*kept` is a new global reference to the throwable (null if the VM made
  // none), which the thrown exception carries.
  static Outcome settlePending(JNIEnv* env, const char* expectedClassName, bool checkFailed,
                               jobject* kept);

  // The new local reference `ref` in the kind the caller asked for.
  // A reference that stays local takes convertReference's short course here,
  // inline: noted under `label` (a null label is noted too) and handed back.
  static jobject convert(JNIEnv* env, jobject ref, int kind, const char* label, const char* name) {
    if (ref == nullptr) return nullptr;
    if (kind != cJBJNI::GLOBAL_REF && kind != cJBJNI::WEAKGLOBAL_REF) {
      noteTrack(ref, label);
      return ref;
    }
    jobject out = nullptr;
    return cJBJNI::convertReference(env, &out, ref, kind, label, name);
  }
  // The tracker's notes of a buffer or reference handed out or taken back.
  static void noteTrack(const void* p, const char* label) {
    note<&cJBJNIRefTracker::trackReference>(p, label);
  }
  static void noteUntrack(const void* p, const char* label) {
    note<&cJBJNIRefTracker::untrackReference>(p, label);
  }
  template <void (cJBJNIRefTracker::*Note)(const void*, const char*)>
  static void note(const void* p, const char* label) {
    if constexpr (kNotesHeard) {
      (cJBJNI::g_referenceTracker.*Note)(p, label);
    } else {
      static_cast<void>(p);
      static_cast<void>(label);
    }
  }
  static jmethodID getMethodID(JNIEnv* env, int isStatic, jclass clazz, const char* name,
                               const char* sig) {
    return cJBJNI::getMethodID(env, isStatic, clazz, name, sig);
  }
  static jfieldID getFieldID(JNIEnv* env, int isStatic, jclass clazz, const char* name,
                             const char* sig) {
    return cJBJNI::getFieldID(env, isStatic, clazz, name, sig);
  }
  // Binds the process state kept below the JNI layer (bridge memory, the
  // known VM) to this class's members; run once, as the library is loaded.
  static void bindProcessState();
};

// Throws cJBExceptJNIFailure whose message is the wrapper's name.
[[noreturn]] void throwJNIFailure(const char* name);

// The tail of a wrapper that receives a new reference: the exception check,
// the refusal of an empty result and the conversion to the caller's kind.
template <class Ref>
Ref checkedNewReference(JNIEnv* env, Ref ref, int kind, const char* label, const char* name) {
  WrapperSteps::check(env, name);
  if (ref == nullptr) throwJNIFailure(name);
  return static_cast<Ref>(WrapperSteps::convert(env, ref, kind, label, name));
}

// The frame of a wrapper without a result test: resolves the environment
// under `name`, calls the table entry `Call` (a member pointer such as
// &JNINativeInterface_::GetIntField) with `args`, runs the exception check
// under `name` and returns what the VM returned.
template <auto Call, class... Args>
auto checkedCall(JNIEnv* env, const char* name, Args... args) {
  env = resolveEnv(env, name);
  using Result = decltype((functions(env).*Call)(env, args...));
  if constexpr (std::is_void_v<Result>) {
    (functions(env).*Call)(env, args...);
    WrapperSteps::check(env, name);
  } else {
    Result result = (functions(env).*Call)(env, args...);
    WrapperSteps::check(env, name);
    return result;
  }
}

// checkedCall for a VM function that dereferences the handle it is given
// first (an array, an object or a class): the VM would crash on a null one,
// so a null `handle` is refused with cJBExceptJNIFailure under `name` once the
// environment is resolved, before the VM is asked.
template <auto Call, class Handle, class... Args>
auto checkedHandleCall(JNIEnv* env, const char* name, Handle handle, Args... args) {
  env = resolveEnv(env, name);
  if (handle == nullptr) throwJNIFailure(name);
  return checkedCall<Call>(env, name, handle, args...);
}

}  // namespace zor_ebutil_detail

// The body of a variadic form: `statement` runs with the variable arguments
// after `last` as the va_list `args`, for the V form's steps. va_end runs also
// when those steps throw.
#define ZOR_EBUTIL_WITH_VA_LIST(last, statement) \
  va_list args;                                  \
  va_start(args, last);                          \
  try {                                          \
    statement;                                   \
  } catch (...) {                                \
    va_end(args);                                \
    throw;                                       \
  }                                              \
  va_end(args)

#endif
