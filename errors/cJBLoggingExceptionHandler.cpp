#include "errors/cJBLoggingExceptionHandler.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "errors/detail/handled_call.h"
#include "errors/report.h"
#include "jni/detail/utf8.h"

// The handler runs inside the exception check of a wrapper, so it talks to
// the VM directly: a wrapper that failed here would call the handler again.
// Every step clears what the VM raises and goes on without that piece.

namespace {

// Room for one message or stack frame; longer ones are cut.
constexpr size_t kTextSize = 1024;

class Describer {
public:
  explicit Describer(JNIEnv* env) : env_(env), jni_(*env->functions) {}

  // Whether the last call raised a Java exception (cleared if so).
  bool failed() {
    if (!jni_.ExceptionCheck(env_)) return false;
    jni_.ExceptionClear(env_);
    return true;
  }

  jmethodID method(const char* className, const char* name, const char* sig) {
    jclass cls = jni_.FindClass(env_, className);
    if (failed() || cls == nullptr) return nullptr;
    jmethodID id = jni_.GetMethodID(env_, cls, name, sig);
    return failed() ? nullptr : id;
  }

  jobject call(jobject target, jmethodID id) {
    if (target == nullptr || id == nullptr) return nullptr;
    jobject result = jni_.CallObjectMethodA(env_, target, id, nullptr);
    return failed() ? nullptr : result;
  }

  // The text of a Java string into `out` as UTF-8, cut after the last whole
  // character that fits; its local reference is deleted; `absent` for null.
  // A lone surrogate, and U+0000 (which would end the line), show as U+FFFD.
  template <size_t N>
  const char* text(jobject str, const char* absent, char (&out)[N]) {
    std::snprintf(out, N, "%s", absent);
    if (str == nullptr) return out;
    auto s = static_cast<jstring>(str);
    const jsize length = jni_.GetStringLength(env_, s);
    const jchar* units = failed() ? nullptr : jni_.GetStringChars(env_, s, nullptr);
    if (!failed() && units != nullptr) {
      size_t used = 0;
      for (size_t i = 0; i < static_cast<size_t>(length);) {
        long code = zor_ebutil_detail::nextCodePoint(units, static_cast<size_t>(length), i);
        if (code <= 0) code = 0xFFFD;
        char bytes[4];
        const int n = zor_ebutil_detail::putUtf8(static_cast<unsigned long>(code), bytes);
        if (used + static_cast<size_t>(n) >= N) break;
        std::memcpy(out + used, bytes, static_cast<size_t>(n));
        used += static_cast<size_t>(n);
      }
      out[used] = '\0';
      jni_.ReleaseStringChars(env_, s, units);
    }
    jni_.DeleteLocalRef(env_, str);
    return out;
  }

  // Reports "<prefix><class>" or "<prefix><class>: <message>", as
  // Throwable.toString() makes it.
  void reportHeadline(const char* prefix, jobject throwable) {
    jobject cls = jni_.GetObjectClass(env_, throwable);
    if (failed()) cls = nullptr;
    char name[512];
    text(call(cls, method("java/lang/Class", "getName", "()Ljava/lang/String;")),
         "<unknown class>", name);
    jobject message =
        call(throwable, method("java/lang/Throwable", "getMessage", "()Ljava/lang/String;"));
    if (message == nullptr) {
      reportError("%s%s\n", prefix, name);
      return;
    }
    char messageText[kTextSize];
    reportError("%s%s: %s\n", prefix, name, text(message, "", messageText));
  }

  void reportFrames(jobject throwable, int maxFrames) {
    auto frames = static_cast<jobjectArray>(call(
        throwable,
        method("java/lang/Throwable", "getStackTrace", "()[Ljava/lang/StackTraceElement;")));
    if (frames == nullptr) return;
    const jsize count = jni_.GetArrayLength(env_, frames);
    const jmethodID toString = method("java/lang/Object", "toString", "()Ljava/lang/String;");
    const jsize shown = count < maxFrames ? count : maxFrames;
    for (jsize i = 0; i < shown; ++i) {
      jobject frame = jni_.GetObjectArrayElement(env_, frames, i);
      if (failed()) break;
      char line[kTextSize];
      reportError("\tat %s\n", text(call(frame, toString), "<unknown frame>", line));
      jni_.DeleteLocalRef(env_, frame);
    }
    if (count > shown) reportError("\t... %d more\n", static_cast<int>(count - shown));
  }

  jobject cause(jobject throwable) {
    jobject c =
        call(throwable, method("java/lang/Throwable", "getCause", "()Ljava/lang/Throwable;"));
    return c != nullptr && !jni_.IsSameObject(env_, c, throwable) ? c : nullptr;
  }

private:
  JNIEnv* env_;
  const JNINativeInterface_& jni_;
};

}  // namespace

cJBLoggingExceptionHandler::cJBLoggingExceptionHandler(JNIEnv* env, int maxFrames)
    : m_pJavaVM(nullptr), m_maxFrames(maxFrames > 0 ? maxFrames : 0) {
  if (env != nullptr && env->functions->GetJavaVM(env, &m_pJavaVM) != JNI_OK) m_pJavaVM = nullptr;
}

cJBLoggingExceptionHandler::~cJBLoggingExceptionHandler() {}

namespace {

// The VM of the environments the handler has been shown, once it has seen
// one; every thread finds its own environment through it.
std::atomic<JavaVM*> g_seenVM{nullptr};

// The calling thread's environment for a report: of the VM given (`vm`),
// else the environment of the failing wrapper call, else this thread's of a
// VM seen before. An environment is never used on a thread it does not
// belong to. Null when the thread has none (not attached, or no VM known).
JNIEnv* callingThreadEnv(JavaVM* vm) {
  if (vm == nullptr) {
    if (JNIEnv* env = zor_ebutil_detail::handledCallEnv()) {
      JavaVM* own = nullptr;
      if (g_seenVM.load() == nullptr && env->functions->GetJavaVM(env, &own) == JNI_OK) {
        g_seenVM.store(own);
      }
      return env;
    }
    vm = g_seenVM.load();
    if (vm == nullptr) return nullptr;
  }
  JNIEnv* env = nullptr;
  if (vm->functions->GetEnv(vm, reinterpret_cast<void**>(&env), JNI_VERSION_1_2) != JNI_OK) {
    return nullptr;
  }
  return env;
}

}  // namespace

void cJBLoggingExceptionHandler::handleException(jthrowable throwable) {
  if (throwable == nullptr) return;
  JNIEnv* env = callingThreadEnv(m_pJavaVM);
  if (env == nullptr) {
    reportError("Java exception (no JNI environment to describe it)\n");
    return;
  }
  // Room for the handler's own local references, all freed when it returns;
  // nothing below throws.
  if (env->functions->PushLocalFrame(env, 32) != 0) {
    env->functions->ExceptionClear(env);
    reportError("Java exception (no room to describe it)\n");
    return;
  }
  struct PopOnReturn {
    JNIEnv* env;
    ~PopOnReturn() { env->functions->PopLocalFrame(env, nullptr); }
  } pop{env};
  Describer describe(env);
  describe.reportHeadline("", throwable);
  describe.reportFrames(throwable, m_maxFrames);
  if (jobject cause = describe.cause(throwable)) describe.reportHeadline("Caused by: ", cause);
}

