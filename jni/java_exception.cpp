// The Java exception that the library's cJBExceptJavaException carries: the
// global reference's deletion, and the texts read from it. They run wherever
// the C++ exception is, so each takes the calling thread's own environment
// (attaching the thread for the call if it must) and talks to the VM
// directly: nothing here may call the exception handler or throw a
// cJBExcept, and no Java exception is left pending.

#include <string>

#include "base/detail/java_throwable.h"
#include "base/detail/throwable_describer.h"
#include "base/detail/utf.h"
#include "errors/cJBExcept.h"
#include "jni/cJBThreadScope.h"

namespace {

using zor_ebutil_detail::ThrowableDescriber;

// A Java exception pending on the thread of `env` set aside for the life of
// this object (the VM takes no call but the exception functions while one is
// pending: a copy or a text may be asked for while one raised for the Java
// caller waits), then raised again as it was. Made before any local frame,
// so that the reference outlives the frame's end.
class SetAside {
public:
  explicit SetAside(JNIEnv* env) : env_(env), pending_(env->functions->ExceptionOccurred(env)) {
    if (pending_ != nullptr) env_->functions->ExceptionClear(env_);
  }
  ~SetAside() {
    if (pending_ == nullptr) return;
    env_->functions->Throw(env_, pending_);
    env_->functions->DeleteLocalRef(env_, pending_);
  }
  SetAside(const SetAside&) = delete;
  SetAside& operator=(const SetAside&) = delete;

private:
  JNIEnv* env_;
  jthrowable pending_;
};

// The calling thread's environment for `use`, which gets it with a local
// frame of its own; false when there is no VM or the thread cannot be
// attached. A Java exception pending on the thread (the VM would take no
// call) is set aside for the while and raised again as it was.
template <class Use>
bool withEnvironment(Use use) {
  if (cJBThreadScope::javaVM() == nullptr) return false;  // no VM: nothing to say
  try {
    cJBThreadScope scope("zor_ebutil", true);
    JNIEnv* env = scope.env();
    const JNINativeInterface_& jni = *env->functions;
    const SetAside aside(env);
    if (jni.PushLocalFrame(env, 16) != 0) {
      jni.ExceptionClear(env);
      return false;
    }
    struct PopOnReturn {
      JNIEnv* env;
      ~PopOnReturn() {
        env->functions->ExceptionClear(env);
        env->functions->PopLocalFrame(env, nullptr);
      }
    } pop{env};
    use(env);
    return true;
  } catch (const cJBExcept&) {
    return false;  // the thread could not be attached (the exception reported it)
  }
}

// The text of the Java string `str` as standard UTF-8 (empty for null).
std::string utf8Of(ThrowableDescriber& describe, jobject str) {
  const zor_ebutil_detail::Utf16 units = describe.units(str);
  std::string out;
  zor_ebutil_detail::utf16ToUtf8(units.data(), units.size(), out);
  return out;
}

std::string classNameOf(JNIEnv* env, ThrowableDescriber& describe, jobject throwable) {
  jclass cls = env->functions->GetObjectClass(env, throwable);
  if (describe.failed()) return std::string();
  return utf8Of(describe,
                describe.call(cls, describe.method("java/lang/Class", "getName",
                                                   "()Ljava/lang/String;")));
}

// A new `className` made with its constructor `sig` and `arg` (none for
// "()V"); null when that fails.
jobject construct(JNIEnv* env, ThrowableDescriber& describe, const char* className, const char* sig,
                  jobject arg) {
  const JNINativeInterface_& jni = *env->functions;
  jclass cls = jni.FindClass(env, className);
  if (describe.failed() || cls == nullptr) return nullptr;
  jmethodID ctor = jni.GetMethodID(env, cls, "<init>", sig);
  if (describe.failed() || ctor == nullptr) return nullptr;
  jvalue value;
  value.l = arg;
  jobject object = jni.NewObjectA(env, cls, ctor, arg != nullptr ? &value : nullptr);
  return describe.failed() ? nullptr : object;
}

void releaseGlobal(jobject global) noexcept {
  if (global == nullptr) return;
  // A reference that no VM can take back any more is given up.
  if (cJBThreadScope::javaVM() == nullptr) return;
  try {
    cJBThreadScope scope("zor_ebutil", true);
    scope.env()->functions->DeleteGlobalRef(scope.env(), global);
  } catch (...) {
    // The thread could not be attached: the reference is given up.
  }
}

jobject copyGlobal(jobject global) noexcept {
  if (global == nullptr) return nullptr;
  try {
    cJBThreadScope scope("zor_ebutil", true);
    JNIEnv* env = scope.env();
    const SetAside aside(env);
    return env->functions->NewGlobalRef(env, global);
  } catch (...) {
    return nullptr;  // the thread could not be attached: the copy carries none
  }
}

std::string javaPart(jobject global) {
  std::string part;
  withEnvironment([&](JNIEnv* env) {
    ThrowableDescriber describe(env);
    part = ": " + classNameOf(env, describe, global);
    if (jobject message = describe.message(global)) part += ": " + utf8Of(describe, message);
  });
  return part;
}

// Bound as the library is loaded: the error model reaches these through
// base/detail/java_throwable.h.
[[maybe_unused]] const bool g_bound = [] {
  zor_ebutil_detail::JavaThrowableOps ops;
  ops.release = &releaseGlobal;
  ops.copy = &copyGlobal;
  ops.javaPartOfWhat = &javaPart;
  zor_ebutil_detail::bindJavaThrowable(ops);
  return true;
}();

}  // namespace

std::string cJBExceptJavaException::javaClassName() const {
  std::string name;
  if (jthrowable thrown = throwable()) {
    withEnvironment([&](JNIEnv* env) {
      ThrowableDescriber describe(env);
      name = classNameOf(env, describe, thrown);
    });
  }
  return name;
}

std::string cJBExceptJavaException::javaMessage() const {
  std::string message;
  if (jthrowable thrown = throwable()) {
    withEnvironment([&](JNIEnv* env) {
      ThrowableDescriber describe(env);
      message = utf8Of(describe, describe.message(thrown));
    });
  }
  return message;
}

std::string cJBExceptJavaException::javaStackTrace() const {
  std::string trace;
  if (jthrowable thrown = throwable()) {
    withEnvironment([&](JNIEnv* env) {
      const JNINativeInterface_& jni = *env->functions;
      ThrowableDescriber describe(env);
      // printStackTrace(new PrintWriter(writer)), then writer.toString().
      jobject writer = construct(env, describe, "java/io/StringWriter", "()V", nullptr);
      jobject printer = writer != nullptr ? construct(env, describe, "java/io/PrintWriter",
                                                      "(Ljava/io/Writer;)V", writer)
                                          : nullptr;
      jmethodID print = describe.method("java/lang/Throwable", "printStackTrace",
                                        "(Ljava/io/PrintWriter;)V");
      jmethodID flush = describe.method("java/io/PrintWriter", "flush", "()V");
      if (printer == nullptr || print == nullptr || flush == nullptr) return;
      jvalue value;
      value.l = printer;
      jni.CallVoidMethodA(env, thrown, print, &value);
      if (describe.failed()) return;
      jni.CallVoidMethodA(env, printer, flush, nullptr);
      if (describe.failed()) return;
      trace = utf8Of(describe, describe.call(writer, describe.method("java/lang/Object", "toString",
                                                                     "()Ljava/lang/String;")));
    });
  }
  return trace;
}
