// The native side of com.zor.javazor.EBUtilities: Java asks where the
// product's libraries are, and is answered by the bin-directory lookup.

#include <jni.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "bridge/Common/Code/detail/locator.h"
#include "bridge/Common/Code/detail/platform.h"
#include "jni/cJBJNI.h"
#include "jni/detail/frame.h"

namespace {

using zor_ebutil_detail::Platform;

const char* const kLabel = "nativeQueryZORLibraryLocation";

// The Windows path limit, as the lookup's own buffers.
constexpr int kAnswerSize = 260;

// The platform as the lookup sees it for a Java value name that has no
// narrow form: that name is in no registry. The lookup asks for it by the
// pointer `name`, which reads nothing; everything else is the platform's.
class WithoutValue final : public Platform {
public:
  WithoutValue(const Platform& base, const char* name) : base_(base), name_(name) {}

  char separator() const override { return base_.separator(); }
  const char* installLayout(int index) const override { return base_.installLayout(index); }
  int maxPath() const override { return base_.maxPath(); }
  bool readRegistryValue(const char* key, const char* subkey, const char* name, char* buffer,
                         int size) const override {
    if (name == name_) return false;
    return base_.readRegistryValue(key, subkey, name, buffer, size);
  }
  int executablePath(char* buffer, int size) const override {
    return base_.executablePath(buffer, size);
  }
  bool endsInSeparator(const char* dir) const override { return base_.endsInSeparator(dir); }
  void cutAtLastSeparator(char* path) const override { base_.cutAtLastSeparator(path); }
  bool fileExists(const char* path) const override { return base_.fileExists(path); }
  void copyBounded(char* dest, const char* source, int size) const override {
    base_.copyBounded(dest, source, size);
  }
  int readEnvironment(const char* name, char* buffer, int size) const override {
    return base_.readEnvironment(name, buffer, size);
  }
  bool narrowFromUtf16(const std::uint16_t* units, std::size_t length,
                       std::string& out) const override {
    return base_.narrowFromUtf16(units, length, out);
  }
  int utf16FromNarrow(const char* text, std::uint16_t* out, int capacity) const override {
    return base_.utf16FromNarrow(text, out, capacity);
  }

private:
  const Platform& base_;
  const char* name_;
};

const char kUnrepresentableName[] = "";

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
// matches no value; a
// directory that is not valid platform text cannot be told and gives null.
extern "C" JNIEXPORT jobject JNICALL Java_com_zor_javazor_EBUtilities_nativeQueryZORLibraryLocation(
    JNIEnv* env, jclass /*clazz*/, jstring valueName) {
  jstring answer = nullptr;
  const jchar* chars = nullptr;
  try {
    const Platform& native = zor_ebutil_detail::nativePlatform();
    std::string name;
    const char* lookupName = nullptr;
    if (valueName != nullptr) {
      const jsize length = zor_ebutil_detail::checkedCall<&JNINativeInterface_::GetStringLength>(
          env, "GetStringLength", valueName);
      chars = cJBJNI::GetStringChars(env, valueName, nullptr, kLabel);
      const std::size_t count = length > 0 ? static_cast<std::size_t>(length) : 0;
      // A name with U+0000 in it is no C string: cut there it would be another name.
      const bool exact =
          native.narrowFromUtf16(chars, count, name) && name.find('\0') == std::string::npos;
      lookupName = exact ? name.c_str() : kUnrepresentableName;
    }
    const WithoutValue platform(native, kUnrepresentableName);
    char dir[kAnswerSize];
    dir[0] = '\0';
    zor_ebutil_detail::GetZORBinDir(platform, dir, kAnswerSize, lookupName, nullptr);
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
