// Native methods of zortest.surface.TableNativesTest, bound in JNI_OnLoad by
// one table of cJBNativeMethod entries, so that Java, loading this library
// with System.loadLibrary, reaches each body through the descriptors the
// compiler computed. The bodies use the guards and conversions of arrays.

#include <jni.h>

#include <string>
#include <vector>

#include <zor_ebutil/zor_ebutil.h>

namespace {

ZOR_EBUTIL_JAVA_CLASS(Point, "zortest.surface.Point");

// The sum of the elements, read in a critical region (no JNI call in it).
jlong JNICALL sumCritical(JNIEnv* env, jclass, jintArray values) {
  return cJBNative(env, [&] {
    jlong sum = 0;
    cJBCriticalArray<jint> elems(env, values);
    for (jint v : elems) sum += v;
    return sum;
  });
}

// Each element doubled, in a new array: to a vector and back.
jintArray JNICALL doubled(JNIEnv* env, jclass, jintArray values) {
  return cJBNative(env, [&] {
    std::vector<jint> v = cJBJNI::toStdVector(env, values);
    for (jint& x : v) x *= 2;
    return cJBNewArray(env, v).release();
  });
}

// Whether Java sees the monitor held while the guard lives, and free after.
jboolean JNICALL heldOnlyInScope(JNIEnv* env, jclass clazz, jobject lock) {
  return cJBNative(env, [&] {
    jmethodID holdsId = cJBJNI::GetStaticMethodID(env, clazz, "holds", "(Ljava/lang/Object;)Z");
    bool inScope = false;
    {
      cJBMonitor held(env, lock);
      inScope = cJBJNI::CallStaticBooleanMethod(env, clazz, holdsId, "holds", lock) == JNI_TRUE;
    }
    const bool after = cJBJNI::CallStaticBooleanMethod(env, clazz, holdsId, "holds", lock) == JNI_TRUE;
    return static_cast<jboolean>(inScope && !after);
  });
}

// The number of points, through a signature that names the class.
jint JNICALL count(JNIEnv* env, jclass, jobject, jobjectArray points) {
  return cJBNative(env, [&] { return cJBJNI::GetArrayLength(env, points); });
}

// The text with each unit's case of ASCII letters turned, read in a
// critical region and made into a string after it.
jstring JNICALL swapCase(JNIEnv* env, jclass, jstring text) {
  return cJBNative(env, [&] {
    std::u16string out;
    {
      cJBCriticalString units(env, text);
      for (jchar u : units) {
        if (u >= 'a' && u <= 'z') u = static_cast<jchar>(u - 'a' + 'A');
        else if (u >= 'A' && u <= 'Z') u = static_cast<jchar>(u - 'A' + 'a');
        out.push_back(static_cast<char16_t>(u));
      }
    }
    return cJBJNI::toJavaString(env, out, cJBJNI::LOCAL_REF);
  });
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK) return JNI_ERR;
  static const JNINativeMethod methods[] = {
      cJBNativeMethod("sumCritical", &sumCritical),
      cJBNativeMethod("doubled", &doubled),
      cJBNativeMethod("heldOnlyInScope", &heldOnlyInScope),
      cJBNativeMethod<jint(Point, cJBArrayOf<Point>)>("count", &count),
      cJBNativeMethod("swapCase", &swapCase),
  };
  try {
    cJBLocalRef<jclass> clazz(
        env, cJBJNI::FindClass(env, "zortest.surface.TableNativesTest", cJBJNI::LOCAL_REF, "test"));
    cJBJNI::RegisterNatives(env, clazz.get(), methods);
  } catch (const cJBExcept&) {
    return JNI_ERR;  // the library does not load: Java says why
  }
  return JNI_VERSION_1_8;
}
