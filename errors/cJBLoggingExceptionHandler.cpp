#include "errors/cJBLoggingExceptionHandler.h"

#include <string>

#include "errors/report.h"
#include "jni/cJBJNI.h"

// The handler runs inside the exception check of a wrapper, so it talks to
// the VM directly: a wrapper that failed here would call the handler again.
// Every step clears what the VM raises and goes on without that piece.

namespace {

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

  // The text of a Java string, whose local reference is deleted; `absent`
  // for null.
  std::string text(jobject str, const char* absent) {
    if (str == nullptr) return absent;
    std::string out = absent;
    const char* chars = jni_.GetStringUTFChars(env_, static_cast<jstring>(str), nullptr);
    if (!failed() && chars != nullptr) {
      out = chars;
      jni_.ReleaseStringUTFChars(env_, static_cast<jstring>(str), chars);
    }
    jni_.DeleteLocalRef(env_, str);
    return out;
  }

  // "<class>" or "<class>: <message>", as Throwable.toString() makes it.
  std::string headline(jobject throwable) {
    jobject cls = jni_.GetObjectClass(env_, throwable);
    if (failed()) cls = nullptr;
    std::string out = text(call(cls, method("java/lang/Class", "getName", "()Ljava/lang/String;")),
                           "<unknown class>");
    jobject message =
        call(throwable, method("java/lang/Throwable", "getMessage", "()Ljava/lang/String;"));
    if (message != nullptr) out += ": " + text(message, "");
    return out;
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
      reportError("\tat %s\n", text(call(frame, toString), "<unknown frame>").c_str());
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

void cJBLoggingExceptionHandler::handleException(jthrowable throwable) {
  if (throwable == nullptr) return;
  JavaVM* vm = m_pJavaVM;
  if (vm == nullptr && cJBJNI::m_hJNI != nullptr &&
      cJBJNI::m_hJNI->functions->GetJavaVM(cJBJNI::m_hJNI, &vm) != JNI_OK) {
    vm = nullptr;
  }
  JNIEnv* env = nullptr;
  if (vm == nullptr ||
      vm->functions->GetEnv(vm, reinterpret_cast<void**>(&env), JNI_VERSION_1_2) != JNI_OK) {
    reportError("Java exception (no JNI environment to describe it)\n");
    return;
  }
  // Room for the handler's own local references, all freed when it returns.
  if (env->functions->PushLocalFrame(env, 32) != 0) {
    env->functions->ExceptionClear(env);
    reportError("Java exception (no room to describe it)\n");
    return;
  }
  struct PopOnReturn {
    JNIEnv* env;
    ~PopOnReturn() { env->functions->PopLocalFrame(env, nullptr); }
  } pop{env};
  try {
    Describer describe(env);
    reportError("%s\n", describe.headline(throwable).c_str());
    describe.reportFrames(throwable, m_maxFrames);
    if (jobject cause = describe.cause(throwable)) {
      reportError("Caused by: %s\n", describe.headline(cause).c_str());
    }
  } catch (...) {
    // Only std::string can throw here (out of memory): the report is lost,
    // not the caller's exception.
  }
}
