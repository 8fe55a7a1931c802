// A library loaded by Java, built with nothing but the flags of
// `pkg-config --cflags --libs zor_ebutil`: it links no libjvm, the VM being
// the one that loads it.
#include <zor_ebutil/zor_ebutil.h>

extern "C" JNIEXPORT jint JNICALL Java_Client_version(JNIEnv* env, jclass) {
  try {
    return cJBJNI::GetVersion(env);
  } catch (cJBExcept&) {
    return 0;
  }
}
