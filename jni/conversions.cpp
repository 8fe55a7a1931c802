#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/detail/utf.h"
#include "jni/cJBChars.h"
#include "jni/detail/wrapper_steps.h"
#include "jni/detail/simd.h"

using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

namespace {

namespace utf8 = zor_ebutil_detail;

// Whether modified UTF-8 is standard UTF-8 as it stands: it is unless it
// holds U+0000 (C0 80) or a surrogate (ED A0..BF ..). Any byte of 0x80 or
// more sends the text down the slow path, which copies every other
// character unchanged.
bool isAscii(const char* bytes, std::size_t length) {
  std::size_t i = 0;
#if defined(ZOR_EBUTIL_SSE2)
  for (; i + 16 <= length; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    if (_mm_movemask_epi8(block) != 0) return false;
  }
#endif
  for (; i < length; ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  }
  return true;
}

// NewString's length of a text of `length` units (or bytes, which make no
// more units), or the refusal of a text too long for it.
int javaLength(std::size_t length) {
  if (length > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
    throwJNIFailure("toJavaString");
  }
  return static_cast<int>(length);
}

// Texts up to this many bytes are decoded on the stack.
constexpr std::size_t kStackUnits = 256;

}  // namespace

std::string cJBJNI::toStdString(JNIEnv* env, jstring str) {
  env = resolveEnv(env, "toStdString");
  if (str == nullptr) throwJNIFailure("toStdString");
  cJBUTFChars chars(env, str);
  const char* text = chars.get();
  const std::size_t length = std::strlen(text);
  if (isAscii(text, length)) return std::string(text, length);
  // Each surrogate pair as one four-byte character, an unpaired surrogate as
  // U+FFFD, C0 80 as the byte 0.
  std::string out;
  utf8::modifiedUtf8ToUtf8(text, length, out);
  return out;
}

std::u16string cJBJNI::toStdU16String(JNIEnv* env, jstring str) {
  env = resolveEnv(env, "toStdU16String");
  if (str == nullptr) throwJNIFailure("toStdU16String");
  cJBStringChars chars(env, str);
  return std::u16string(chars.view());
}

jstring cJBJNI::toJavaString(JNIEnv* env, std::string_view text, int kind) {
  env = resolveEnv(env, "toJavaString");
  javaLength(text.size());
  std::uint16_t onStack[kStackUnits];
  std::vector<std::uint16_t> onHeap;
  std::uint16_t* units = onStack;
  if (text.size() > kStackUnits) {
    onHeap.resize(text.size());
    units = onHeap.data();
  }
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    const long code = utf8::nextUtf8CodePoint(text.data(), text.size(), i);
    const unsigned long character =
        code < 0 ? utf8::kReplacementCharacter : static_cast<unsigned long>(code);
    count += static_cast<std::size_t>(utf8::putUtf16(character, units + count));
  }
  return NewString(env, reinterpret_cast<const jchar*>(units), static_cast<int>(count), kind);
}

jstring cJBJNI::toJavaString(JNIEnv* env, std::u16string_view text, int kind) {
  env = resolveEnv(env, "toJavaString");
  const int length = javaLength(text.size());
  // NewString takes a null text as no text at all; an empty one is a string.
  static const jchar kNone = 0;
  const jchar* units = length != 0 ? reinterpret_cast<const jchar*>(text.data()) : &kNone;
  return NewString(env, units, length, kind);
}
