#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::checkedCall;
using zor_ebutil_detail::WrapperSteps;
using zor_ebutil_detail::functions;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

namespace {

// A negative capacity asks for nothing a VM could grant: HotSpot answers it
// with JNI_ERR, and under -Xcheck:jni stops the process with a fatal error.
// It is refused under the wrapper's name before the VM is asked.
void refuseNegative(int capacity, const char* name) {
  if (capacity < 0) throwJNIFailure(name);
}

}  // namespace

int cJBJNI::EnsureLocalCapacity(JNIEnv* env, int capacity) {
  env = resolveEnv(env, "EnsureLocalCapacity");
  refuseNegative(capacity, "EnsureLocalCapacity");
  // A capacity the VM cannot grant is its status, for the caller to weigh.
  return checkedCall<&JNINativeInterface_::EnsureLocalCapacity>(env, "EnsureLocalCapacity",
                                                                 capacity);
}

void cJBJNI::PushLocalFrame(JNIEnv* env, int capacity) {
  env = resolveEnv(env, "PushLocalFrame");
  refuseNegative(capacity, "PushLocalFrame");
  // A frame that was not pushed must not be popped: the pop would end the
  // caller's frame instead. So a failing status always throws.
  if (checkedCall<&JNINativeInterface_::PushLocalFrame>(env, "PushLocalFrame", capacity) != 0) {
    throwJNIFailure("PushLocalFrame");
  }
}

jobject cJBJNI::PopLocalFrame(JNIEnv* env, jobject result, int kind, const char* label) {
  env = resolveEnv(env, "PopLocalFrame");
  jobject kept = checkedCall<&JNINativeInterface_::PopLocalFrame>(env, "PopLocalFrame", result);
  // The frame is gone either way; only a result that did not survive fails.
  if (result != nullptr && kept == nullptr) throwJNIFailure("PopLocalFrame");
  return WrapperSteps::convert(env, kept, kind, label, "PopLocalFrame");
}

cJBLocalFrame::cJBLocalFrame(JNIEnv* env, int capacity)
    : m_hJNI(resolveEnv(env, "cJBLocalFrame")), m_bPushed(false) {
  cJBJNI::PushLocalFrame(m_hJNI, capacity);
  m_bPushed = true;
}

cJBLocalFrame::~cJBLocalFrame() {
  // Straight to the VM, which allows the pop with an exception pending: a
  // Java exception the scope leaves behind is the Java caller's to see.
  if (m_bPushed) functions(m_hJNI).PopLocalFrame(m_hJNI, nullptr);
}

jobject cJBLocalFrame::pop(jobject result, int kind, const char* label) {
  if (!m_bPushed) throwJNIFailure("PopLocalFrame");
  m_bPushed = false;  // popped whatever the outcome
  return cJBJNI::PopLocalFrame(m_hJNI, result, kind, label);
}
