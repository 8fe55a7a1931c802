#ifndef ZORTEST_SURFACE_NATIVE_FUNCTIONS_H
#define ZORTEST_SURFACE_NATIVE_FUNCTIONS_H

#include <jni.h>

#include <string>

#include "jni/cJBChars.h"
#include "jni/cJBJNI.h"
#include "jni/cJBNative.h"
#include "typed/cJBTyped.h"

// The C++ functions of the native methods of zortest.surface.Natives.

namespace zortest::surface {

ZOR_EBUTIL_JAVA_CLASS(Point, "zortest.surface.Point");

inline jint JNICALL parse(JNIEnv* env, jclass, jstring text) {
  return cJBNative(env, [&] { return static_cast<jint>(std::stoi(cJBJNI::toStdString(env, text))); });
}

inline jstring JNICALL greet(JNIEnv* env, jobject, jstring who) {
  return cJBNative(env, [&] {
    return cJBJNI::toJavaString(env, "hello " + cJBJNI::toStdString(env, who), cJBJNI::LOCAL_REF);
  });
}

inline jlong JNICALL sum(JNIEnv* env, jclass, jintArray values, jdouble scale) {
  return cJBNative(env, [&] {
    jlong total = 0;
    for (jint v : cJBArrayElements<jint>(env, values)) total += v;
    return static_cast<jlong>(static_cast<jdouble>(total) * scale);
  });
}

inline int g_moved = 0;
inline void JNICALL move(JNIEnv* env, jclass, jobject, jobjectArray all) {
  g_moved = cJBJNI::GetArrayLength(env, all);
}

}  // namespace zortest::surface

#endif
