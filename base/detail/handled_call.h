#ifndef ZOR_EBUTIL_BASE_DETAIL_HANDLED_CALL_H
#define ZOR_EBUTIL_BASE_DETAIL_HANDLED_CALL_H

// Internal to the library: the environment of the wrapper call whose Java
// exception is being shown to the registered handler. The handler's
// interface passes only the throwable; a handler of the library's own that
// needs the VM takes the calling thread's environment from here (the
// exception check sets it around the handler's call).

#include <jni.h>

namespace zor_ebutil_detail {

// This thread's slot: the environment of the call being handled, else null.
inline JNIEnv*& handledCallSlot() {
  thread_local JNIEnv* env = nullptr;
  return env;
}

// The environment of the call whose exception the handler is being shown on
// this thread; null when the handler is called from anywhere else.
inline JNIEnv* handledCallEnv() { return handledCallSlot(); }

// Names `env` as the handled call's environment for the extent of a scope;
// the previous one comes back after it (also when the handler throws).
class HandledCall {
public:
  explicit HandledCall(JNIEnv* env) : previous_(handledCallSlot()) { handledCallSlot() = env; }
  ~HandledCall() { handledCallSlot() = previous_; }
  HandledCall(const HandledCall&) = delete;
  HandledCall& operator=(const HandledCall&) = delete;

private:
  JNIEnv* previous_;
};

}  // namespace zor_ebutil_detail

#endif
