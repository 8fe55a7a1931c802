#include "jni/detail/frame.h"

using zor_ebutil_detail::checkedCall;
using zor_ebutil_detail::Frame;
using zor_ebutil_detail::functions;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

void cJBJNI::PushLocalFrame(JNIEnv* env, int capacity) {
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
  return Frame::convert(env, kept, kind, label, "PopLocalFrame");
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
