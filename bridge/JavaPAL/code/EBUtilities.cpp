// The native side of com.zor.javazor.EBUtilities: Java asks where the
// product's libraries are, and is answered by the bin-directory lookup.

#include <jni.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "bridge/Common/Code/detail/locator.h"
#include "bridge/Common/Code/detail/platform.h"
#include "jni/cJBJNI.h"

namespace {

using zor_ebutil_detail::Platform;
using zor_ebutil_detail::ValueName;

const char* const kLabel = "nativeQueryZORLibraryLocation";

// The Windows path limit, as the lookup's own buffers.
constexpr int kAnswerSize = 260;

static_assert(std::is_same_v<jchar, std::uint16_t>, "JNI's jchar is a 16-bit unsigned unit");

}  // namespace

// With a null value name the lookup is the full one ("ZorDir", confirmed by
// "zor.dll"); with a name, nothing is confirmed. Either way Java receives
// whatever the lookup left in the answer buffer, possibly the empty string;
// null only when the bridge failed. No exception reaches the VM.
//
// Text crosses as UTF-16 (GetStringChars, NewString), converted by the
// platform: the VM's modified UTF-8 never meets the registry's text. A value
// name that the platform cannot represent exactly (or that holds U+0000)
// matches no value (the lookup is told so, and reads none); a directory that
// is not valid platform text cannot be told and gives null.
extern "C" JNIEXPORT jobject JNICALL Java_com_zor_javazor_EBUtilities_nativeQueryZORLibraryLocation(
    JNIEnv* env, jclass /*clazz*/, jstring valueName) {
  jstring answer = nullptr;
  const jchar* chars = nullptr;
  try {
    const Platform& native = zor_ebutil_detail::nativePlatform();
    std::string name;
    const char* lookupName = nullptr;
    ValueName lookup = ValueName::Read;
    if (valueName != nullptr) {
      const jsize length = cJBJNI::GetStringLength(env, valueName);
      chars = cJBJNI::GetStringChars(env, valueName, nullptr, kLabel);
      const std::size_t count = length > 0 ? static_cast<std::size_t>(length) : 0;
      // A name with U+0000 in it is no C string: cut there it would be another name.
      const bool exact =
          native.narrowFromUtf16(chars, count, name) && name.find('\0') == std::string::npos;
      lookupName = name.c_str();
      if (!exact) lookup = ValueName::MatchesNothing;
    }
    char dir[kAnswerSize];
    dir[0] = '\0';
    zor_ebutil_detail::GetZORBinDir(native, dir, kAnswerSize, lookupName, nullptr, lookup);
    // Each byte gives at most one UTF-16 unit.
    jchar text[kAnswerSize];
    const int units = native.utf16FromNarrow(dir, text, kAnswerSize);
    if (units >= 0) answer = cJBJNI::NewString(env, text, units, cJBJNI::LOCAL_REF);
  } catch (...) {
  }
  // The borrowed characters go back even when the answer could not be made.
  if (chars != nullptr) {
    try {
      cJBJNI::ReleaseStringChars(env, valueName, chars, kLabel);
    } catch (...) {
    }
  }
  return answer;
}
