#ifndef ZORTEST_SURFACE_PROBE_H
#define ZORTEST_SURFACE_PROBE_H

#include <gtest/gtest.h>
#include <jni.h>

namespace zortest::surface {

// Whether the calling thread holds the monitor of `o`, as Java's
// Thread.holdsLock says (raw JNI, not through the library).
inline bool holdsMonitor(JNIEnv* env, jobject o) {
  jclass probe = env->FindClass("zortest/surface/Probe");
  jmethodID m = env->GetStaticMethodID(probe, "holds", "(Ljava/lang/Object;)Z");
  const bool held = env->CallStaticBooleanMethod(probe, m, o) == JNI_TRUE;
  EXPECT_FALSE(env->ExceptionCheck());
  env->DeleteLocalRef(probe);
  return held;
}

}  // namespace zortest::surface

#endif
