#ifndef ZOR_EBUTIL_BASE_DETAIL_DESCRIBER_H
#define ZOR_EBUTIL_BASE_DETAIL_DESCRIBER_H

// Internal to the library and its tools: the one exception describer. It
// asks a Java throwable for what Java prints of it (its class name, its
// message, its stack frames, its cause) with the VM's own functions: it runs
// inside a wrapper's exception check, where a wrapper that failed would call
// the handler again. Every step clears what the VM raises and goes on without
// that piece; nothing here throws. The caller runs it in a local frame of its
// own when it describes more than a few throwables.

#include <jni.h>

#include <cstddef>
#include <cstdio>

#include "base/detail/java_string.h"

namespace zor_ebutil_detail {

class ThrowableDescriber {
public:
  explicit ThrowableDescriber(JNIEnv* env) : env_(env), jni_(*env->functions) {}

  // Whether the last call raised a Java exception (cleared if so).
  bool failed() {
    if (!jni_.ExceptionCheck(env_)) return false;
    jni_.ExceptionClear(env_);
    return true;
  }

  // The instance method `name` of the class `className`; null if absent.
  jmethodID method(const char* className, const char* name, const char* sig) {
    jclass cls = jni_.FindClass(env_, className);
    if (failed() || cls == nullptr) return nullptr;
    jmethodID id = jni_.GetMethodID(env_, cls, name, sig);
    jni_.DeleteLocalRef(env_, cls);
    return failed() ? nullptr : id;
  }

  // What the object method `id` of `target` returns (a new local reference),
  // null when it returns null, throws, or either is null.
  jobject call(jobject target, jmethodID id) {
    if (target == nullptr || id == nullptr) return nullptr;
    jobject result = jni_.CallObjectMethodA(env_, target, id, nullptr);
    return failed() ? nullptr : result;
  }

  // The text of the Java string `str` as UTF-8 into `out` (see
  // readStringUtf8), `absent` for null; the string's local reference is
  // deleted.
  template <std::size_t N>
  const char* text(jobject str, const char* absent, char (&out)[N]) {
    if (str == nullptr) {
      std::snprintf(out, N, "%s", absent);
      return out;
    }
    readStringUtf8(env_, static_cast<jstring>(str), out);
    jni_.DeleteLocalRef(env_, str);
    return out;
  }

  // The UTF-16 text of the Java string `str`, empty for null; the string's
  // local reference is deleted. May throw std::bad_alloc.
  Utf16 units(jobject str) {
    Utf16 out;
    if (str == nullptr) return out;
    readString(env_, static_cast<jstring>(str), out);
    jni_.DeleteLocalRef(env_, str);
    return out;
  }

  // The binary name of the throwable's class ("java.lang.RuntimeException"),
  // `absent` when it cannot be had.
  template <std::size_t N>
  const char* className(jobject throwable, const char* absent, char (&out)[N]) {
    jobject cls = jni_.GetObjectClass(env_, throwable);
    if (failed()) cls = nullptr;
    text(call(cls, method("java/lang/Class", "getName", "()Ljava/lang/String;")), absent, out);
    if (cls != nullptr) jni_.DeleteLocalRef(env_, cls);
    return out;
  }

  // Throwable.getMessage() as a local string reference, null for none.
  jobject message(jobject throwable) {
    return call(throwable,
                method("java/lang/Throwable", "getMessage", "()Ljava/lang/String;"));
  }

  // Throwable.toString() as a local string reference, null when it fails.
  jobject toString(jobject throwable) {
    return call(throwable, method("java/lang/Throwable", "toString", "()Ljava/lang/String;"));
  }

  // The cause (a local reference), null for none or for the throwable itself.
  jobject cause(jobject throwable) {
    jobject c =
        call(throwable, method("java/lang/Throwable", "getCause", "()Ljava/lang/Throwable;"));
    if (c != nullptr && jni_.IsSameObject(env_, c, throwable)) {
      jni_.DeleteLocalRef(env_, c);
      return nullptr;
    }
    return c;
  }

  // Hands `visit` the text of each of the first `maxFrames` stack frames, as
  // StackTraceElement.toString() gives it; returns how many frames there are
  // (0 when they cannot be had).
  template <std::size_t N, class Visit>
  int frames(jobject throwable, int maxFrames, char (&line)[N], Visit visit) {
    auto trace = static_cast<jobjectArray>(call(
        throwable,
        method("java/lang/Throwable", "getStackTrace", "()[Ljava/lang/StackTraceElement;")));
    if (trace == nullptr) return 0;
    const jsize count = jni_.GetArrayLength(env_, trace);
    const jmethodID toString = method("java/lang/Object", "toString", "()Ljava/lang/String;");
    const jsize shown = count < maxFrames ? count : maxFrames;
    for (jsize i = 0; i < shown; ++i) {
      jobject frame = jni_.GetObjectArrayElement(env_, trace, i);
      if (failed()) break;
      visit(text(call(frame, toString), "<unknown frame>", line));
      jni_.DeleteLocalRef(env_, frame);
    }
    jni_.DeleteLocalRef(env_, trace);
    return static_cast<int>(count);
  }

private:
  JNIEnv* env_;
  const JNINativeInterface_& jni_;
};

}  // namespace zor_ebutil_detail

#endif
