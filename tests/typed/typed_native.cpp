// Native methods of zortest.typed.NativeCalls: their bodies use typed
// handles, first used here, inside a native method, where FindClass finds
// classes with the loader of the Java caller.
#include <jni.h>

#include "typed/cJBTyped.h"

namespace {

ZOR_EBUTIL_JAVA_CLASS(NativeCalls, "zortest/typed/NativeCalls");
ZOR_EBUTIL_JAVA_CLASS(LoaderProbe, "zortest/typed/LoaderProbe");

const cJBStaticField<LoaderProbe, jstring> marker("marker");
const cJBStaticMethod<NativeCalls, jint(jint, jint)> add("add");
const cJBStaticMethod<NativeCalls, jint()> boom("boom");

}  // namespace

extern "C" {

// The marker of the LoaderProbe class the handle found: the caller's loader's.
JNIEXPORT jstring JNICALL Java_zortest_typed_NativeCalls_probeMarker(JNIEnv* env, jclass) {
  try {
    return marker.get(env).release();
  } catch (cJBExcept&) {
    return nullptr;
  }
}

// The sum of `values`, each step made by Java's add(int, int).
JNIEXPORT jint JNICALL Java_zortest_typed_NativeCalls_sum(JNIEnv* env, jclass, jintArray values) {
  try {
    const jsize n = env->GetArrayLength(values);
    jint total = 0;
    for (jsize i = 0; i < n; ++i) {
      jint value = 0;
      env->GetIntArrayRegion(values, i, 1, &value);
      total = add(env, total, value);
    }
    return total;
  } catch (cJBExcept&) {
    return -2;
  }
}

// Java's boom() throws; the C++ exception is caught here, and Java sees
// nothing pending: -1.
JNIEXPORT jint JNICALL Java_zortest_typed_NativeCalls_swallow(JNIEnv* env, jclass) {
  try {
    return boom(env);
  } catch (cJBExceptJavaException&) {
    return -1;
  } catch (cJBExcept&) {
    return -2;
  }
}

}  // extern "C"
