// The native side of com.zor.javazor.EBUtilities: Java asks where the
// product's libraries are, and is answered by the bin-directory lookup.

#include <jni.h>

#include "bridge/Common/Code/LoadZorLibrary.h"
#include "jni/cJBJNI.h"

namespace {

const char* const kLabel = "nativeQueryZORLibraryLocation";

// The Windows path limit, as the lookup's own buffers.
constexpr int kAnswerSize = 260;

}  // namespace

// With a null value name the lookup is the full one ("ZorDir", confirmed by
// "zor.dll"); with a name, nothing is confirmed. Either way Java receives
// whatever the lookup left in the answer buffer, possibly the empty string;
// null only when the bridge failed. No exception reaches the VM.
extern "C" JNIEXPORT jobject JNICALL Java_com_zor_javazor_EBUtilities_nativeQueryZORLibraryLocation(
    JNIEnv* env, jclass /*clazz*/, jstring valueName) {
  jstring answer = nullptr;
  const char* chars = nullptr;
  try {
    if (valueName != nullptr) {
      chars = cJBJNI::GetStringUTFChars(env, valueName, nullptr, kLabel);
    }
    char dir[kAnswerSize];
    dir[0] = '\0';
    ZOR_EBUTIL_GetZORBinDir(dir, kAnswerSize, chars, nullptr);
    answer = cJBJNI::NewStringUTF(env, dir, cJBJNI::LOCAL_REF);
  } catch (...) {
  }
  // The borrowed characters go back even when the answer could not be made.
  if (chars != nullptr) {
    try {
      cJBJNI::ReleaseStringUTFChars(env, valueName, chars, kLabel);
    } catch (...) {
    }
  }
  return answer;
}
