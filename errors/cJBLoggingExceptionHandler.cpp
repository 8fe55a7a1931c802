#include "errors/cJBLoggingExceptionHandler.h"

#include <cstddef>

#include "base/detail/handled_call.h"
#include "base/detail/java_vm.h"
#include "base/detail/throwable_describer.h"
#include "errors/report.h"

// The handler runs inside the exception check of a wrapper, so it talks to
// the VM directly (through the describer): a wrapper that failed here would
// call the handler again.

namespace {

using zor_ebutil_detail::ThrowableDescriber;

// Room for one message or stack frame; longer ones are cut.
constexpr size_t kTextSize = 1024;

// Reports "<prefix><class>" or "<prefix><class>: <message>", as
// Throwable.toString() makes it.
void reportHeadline(ThrowableDescriber& describe, const char* prefix, jobject throwable) {
  char name[512];
  describe.className(throwable, "<unknown class>", name);
  jobject message = describe.message(throwable);
  if (message == nullptr) {
    reportError("%s%s\n", prefix, name);
    return;
  }
  char messageText[kTextSize];
  reportError("%s%s: %s\n", prefix, name, describe.text(message, "", messageText));
}

// Reports the first `maxFrames` stack frames as Java prints them, and how
// many more there are.
void reportFrames(ThrowableDescriber& describe, jobject throwable, int maxFrames) {
  char line[kTextSize];
  const int count = describe.frames(throwable, maxFrames, line,
                                    [](const char* frame) { reportError("\tat %s\n", frame); });
  const int shown = count < maxFrames ? count : maxFrames;
  if (count > shown) reportError("\t... %d more\n", count - shown);
}

// The calling thread's environment for a report: of the VM given (`vm`),
// else the environment of the failing wrapper call, else this thread's of the
// VM the library works with. An environment is never used on a thread it
// does not belong to. Null when the thread has none (not attached, or no VM
// known).
JNIEnv* callingThreadEnv(JavaVM* vm) {
  if (vm == nullptr) {
    if (JNIEnv* env = zor_ebutil_detail::handledCallEnv()) {
      // Remembered for the reports on threads without a failing call.
      zor_ebutil_detail::learnJavaVM(env);
      return env;
    }
    vm = zor_ebutil_detail::knownJavaVM();
    if (vm == nullptr) return nullptr;
  }
  JNIEnv* env = nullptr;
  if (vm->functions->GetEnv(vm, reinterpret_cast<void**>(&env), JNI_VERSION_1_2) != JNI_OK) {
    return nullptr;
  }
  return env;
}

}  // namespace

cJBLoggingExceptionHandler::cJBLoggingExceptionHandler(JNIEnv* env, int maxFrames)
    : m_pJavaVM(nullptr), m_maxFrames(maxFrames > 0 ? maxFrames : 0) {
  if (env != nullptr && env->functions->GetJavaVM(env, &m_pJavaVM) != JNI_OK) m_pJavaVM = nullptr;
}

cJBLoggingExceptionHandler::~cJBLoggingExceptionHandler() {}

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
  ThrowableDescriber describe(env);
  reportHeadline(describe, "", throwable);
  reportFrames(describe, throwable, m_maxFrames);
  if (jobject cause = describe.cause(throwable)) reportHeadline(describe, "Caused by: ", cause);
}

