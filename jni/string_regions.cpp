#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::checkedCall;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

// Copies of a part of a string into the caller's buffer. The VM reads the
// string and writes the buffer without looking at either: a null string, or
// a null buffer for a region that is not empty, is refused before it is asked.
// A region outside the string is the VM's own StringIndexOutOfBoundsException.

namespace {

template <auto Region, class Char>
void stringRegion(JNIEnv* env, jstring str, jsize start, jsize len, Char* buf, const char* name) {
  env = resolveEnv(env, name);
  if (str == nullptr || (buf == nullptr && len != 0)) throwJNIFailure(name);
  checkedCall<Region>(env, name, str, start, len, buf);
}

}  // namespace

void cJBJNI::GetStringRegion(JNIEnv* env, jstring str, jsize start, jsize len, jchar* buf) {
  stringRegion<&JNINativeInterface_::GetStringRegion>(env, str, start, len, buf,
                                                      "GetStringRegion");
}

void cJBJNI::GetStringUTFRegion(JNIEnv* env, jstring str, jsize start, jsize len, char* buf) {
  stringRegion<&JNINativeInterface_::GetStringUTFRegion>(env, str, start, len, buf,
                                                         "GetStringUTFRegion");
}
