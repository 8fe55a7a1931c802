#ifndef ZOR_EBUTIL_BASE_DETAIL_JAVA_STRING_H
#define ZOR_EBUTIL_BASE_DETAIL_JAVA_STRING_H

// Internal to the library and its tools: reading a Java string's text with
// the VM's own functions. Code that runs inside a wrapper's exception check
// (an exception handler, a describer) cannot use the wrappers, whose failure
// would call the handler again; this reads with GetStringLength and
// GetStringRegion (which copies into the caller's buffer, so there is no
// buffer to give back) and clears what the VM raises.

#include <jni.h>

#include <cstddef>
#include <cstdint>

#include "base/detail/utf.h"

namespace zor_ebutil_detail {

// The first `capacity` UTF-16 units of `str` into `out` (at most its length);
// how many were read, 0 for a null string or one the VM cannot read.
inline jsize readStringUnits(JNIEnv* env, jstring str, jchar* out, jsize capacity) {
  if (str == nullptr || capacity <= 0) return 0;
  const JNINativeInterface_& jni = *env->functions;
  jsize length = jni.GetStringLength(env, str);
  if (jni.ExceptionCheck(env)) {
    jni.ExceptionClear(env);
    return 0;
  }
  if (length > capacity) length = capacity;
  if (length <= 0) return 0;
  jni.GetStringRegion(env, str, 0, length, out);
  if (jni.ExceptionCheck(env)) {
    jni.ExceptionClear(env);
    return 0;
  }
  return length;
}

// The whole of `str` as UTF-16 into `out`; false (and `out` empty) for a
// null string or one the VM cannot read. May throw std::bad_alloc.
inline bool readString(JNIEnv* env, jstring str, Utf16& out) {
  out.clear();
  if (str == nullptr) return false;
  const JNINativeInterface_& jni = *env->functions;
  const jsize length = jni.GetStringLength(env, str);
  if (jni.ExceptionCheck(env)) {
    jni.ExceptionClear(env);
    return false;
  }
  out.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return out.empty() || readStringUnits(env, str, out.data(), length) == length;
}

// The text of `str` as standard UTF-8 into `out` of N bytes, cut after the
// last whole character that fits, always terminated. A lone surrogate, and
// U+0000 (which would end the text), show as U+FFFD. No heap.
template <std::size_t N>
void readStringUtf8(JNIEnv* env, jstring str, char (&out)[N]) {
  static_assert(N > 1, "room for a character");
  // Every unit gives at least one byte, so N units fill the buffer.
  jchar units[N];
  const std::size_t count =
      static_cast<std::size_t>(readStringUnits(env, str, units, static_cast<jsize>(N)));
  std::size_t used = 0;
  for (std::size_t i = 0; i < count;) {
    long code = nextCodePoint(units, count, i);
    if (code <= 0) code = static_cast<long>(kReplacementCharacter);
    char bytes[4];
    const int n = putUtf8(static_cast<unsigned long>(code), bytes);
    if (used + static_cast<std::size_t>(n) >= N) break;
    for (int k = 0; k < n; ++k) out[used++] = bytes[k];
  }
  out[used] = '\0';
}

}  // namespace zor_ebutil_detail

#endif
