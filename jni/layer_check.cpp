#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::WrapperSteps;
using zor_ebutil_detail::resolveEnv;

// Out of line on purpose: it runs only when an exception is pending, and the
// caller's inline course stays one ExceptionCheck and a branch. From here on
// it is every wrapper's check, so the handler, the clearing and what is
// thrown are the same for the layer's calls as for the wrappers'.
void cJBJNI::checkPendingException(JNIEnv* env, const char* name) {
  WrapperSteps::check(resolveEnv(env, name), name);
}
