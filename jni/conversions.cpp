#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/detail/utf.h"
#include "jni/cJBChars.h"
#include "jni/detail/wrapper_steps.h"
#include "jni/detail/utf_scan.h"

using zor_ebutil_detail::WrapperSteps;
using zor_ebutil_detail::functions;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

// The conversions make their VM calls themselves, each followed by what it
// needs and no more: the VM's string functions raise an exception only when
// they give nothing back (OutOfMemoryError), so a result is checked by its
// null test, and only a null one runs the wrappers' exception check
// (cJBJNI::checkPendingException). The characters lent by GetStringUTFChars
// go back through the VM's own release; nothing is lent past the call, so
// the tracker hears of the buffer neither way.

#if defined(__GNUC__)
#  define ZOR_EBUTIL_NOINLINE __attribute__((noinline))
#else
#  define ZOR_EBUTIL_NOINLINE __declspec(noinline)
#endif

namespace {

namespace utf8 = zor_ebutil_detail;

// The refusal of a text too long for a Java string's int length.
void checkJavaLength(std::size_t length) {
  if (length > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
    throwJNIFailure("toJavaString");
  }
}

// The end of a VM call that gave nothing back: its exception, if one is
// pending (and checking is not suspended), else cJBExceptJNIFailure `name`.
[[noreturn]] void failedCall(JNIEnv* env, const char* name) {
  cJBJNI::checkPendingException(env, name);
  throwJNIFailure(name);
}

// A string the VM made through `name`, in the kind asked for.
jstring madeString(JNIEnv* env, jstring str, int kind, const char* name) {
  if (str == nullptr) failedCall(env, name);
  return static_cast<jstring>(WrapperSteps::convert(env, str, kind, "toJavaString", name));
}

// Texts of up to this many bytes (the terminator included) that need one for
// NewStringUTF are copied to the stack; up to this many UTF-16 units are
// decoded on the stack. Longer ones use the heap.
constexpr std::size_t kStackBytes = 1024;
constexpr std::size_t kStackUnits = 1024;

// The text as NewStringUTF takes it: with the terminator it lacks.
ZOR_EBUTIL_NOINLINE jstring newTerminatedCopy(JNIEnv* env, const char* text, std::size_t length,
                                              int kind) {
  char copy[kStackBytes];
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return madeString(env, functions(env).NewStringUTF(env, copy), kind, "NewStringUTF");
}

// The text decoded here to UTF-16, each malformed part as one U+FFFD where
// Java's decoder puts one, and made with NewString.
ZOR_EBUTIL_NOINLINE jstring newDecoded(JNIEnv* env, const char* text, std::size_t length,
                                       int kind) {
  std::uint16_t onStack[kStackUnits];
  std::vector<std::uint16_t> onHeap;
  std::uint16_t* units = onStack;
  // A byte makes at most one unit.
  if (length > kStackUnits) {
    onHeap.resize(length);
    units = onHeap.data();
  }
  const std::size_t count = utf8::decodeUtf8(text, length, units);
  // NewString takes a null text as no text at all; an empty one is a string.
  static const jchar kNone = 0;
  const jchar* chars = count != 0 ? reinterpret_cast<const jchar*>(units) : &kNone;
  return madeString(env, functions(env).NewString(env, chars, static_cast<jsize>(count)), kind,
                    "NewString");
}

// A new string of the standard UTF-8 `text` (`terminated`: a zero byte
// follows it). ASCII goes to NewStringUTF as it stands, being modified UTF-8
// as it is; any other text is decoded here, which costs less than
// NewStringUTF's own decoding, and checks the text as Java's decoder reads it.
ZOR_EBUTIL_IN_WRAPPER jstring newJavaString(JNIEnv* env, const char* text, std::size_t length,
                                            bool terminated, int kind) {
  checkJavaLength(length);
  if (utf8::isPlainAscii(text, length)) {
    if (terminated) return madeString(env, functions(env).NewStringUTF(env, text), kind, "NewStringUTF");
    if (length < kStackBytes) return newTerminatedCopy(env, text, length, kind);
  }
  return newDecoded(env, text, length, kind);
}

// A local reference to the plain ASCII `text` (zero-terminated), the string
// that NewStringUTF makes of it.
ZOR_EBUTIL_IN_WRAPPER jstring newLocalAsciiString(JNIEnv* env, const char* text) {
  const auto str = functions(env).NewStringUTF(env, text);
  if (str == nullptr) failedCall(env, "NewStringUTF");
  WrapperSteps::noteTrack(str, "toJavaString");
  return str;
}

// newJavaString of a zero-terminated text, on an environment not yet
// resolved (out of line: the short course of a std::string keeps its frame).
ZOR_EBUTIL_NOINLINE jstring newTerminated(JNIEnv* env, const char* text, std::size_t length,
                                          int kind) {
  env = resolveEnv(env, "toJavaString");
  return newJavaString(env, text, length, true, kind);
}

// The copy of a text that needs rewriting, made again (out of line: the
// common course keeps its registers).
ZOR_EBUTIL_NOINLINE void rewrite(const char* text, std::size_t length, std::size_t first,
                                 std::string& out) {
  utf8::rewriteModifiedUtf8(text, length, first, out);
}

}  // namespace

std::string cJBJNI::toStdString(JNIEnv* env, jstring str) {
  env = resolveEnv(env, "toStdString");
  if (str == nullptr) throwJNIFailure("toStdString");
  const JNINativeInterface_& jni = functions(env);
  const char* text = jni.GetStringUTFChars(env, str, nullptr);
  if (text == nullptr) failedCall(env, "GetStringUTFChars");
  // Given back however the copy ends (std::bad_alloc included).
  struct Lent {
    JNIEnv* env;
    jstring str;
    const char* text;
    ~Lent() { env->functions->ReleaseStringUTFChars(env, str, text); }
  } lent{env, str, text};
  std::size_t first = 0;
  const std::size_t length = utf8::measureModifiedUtf8(text, first);
  std::string out(text, length);
  // Each surrogate pair as one four-byte character, an unpaired surrogate as
  // U+FFFD, C0 80 as the byte 0.
  if (first != length) rewrite(text, length, first, out);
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
  return newJavaString(env, text.data(), text.size(), false, kind);
}

jstring cJBJNI::toJavaString(JNIEnv* env, const std::string& text, int kind) {
  // The short course: a local reference to fewer than 16 bytes of ASCII
  // without a zero byte, NewStringUTF called on the text as it stands and
  // its result tested, and nothing kept across the call but `env`.
  if (env != nullptr && text.size() < 16 && kind != GLOBAL_REF && kind != WEAKGLOBAL_REF &&
      utf8::isPlainAsciiTail(text.data(), text.size())) {
    return newLocalAsciiString(env, text.c_str());
  }
  return newTerminated(env, text.c_str(), text.size(), kind);
}

jstring cJBJNI::toJavaString(JNIEnv* env, const char* text, int kind) {
  env = resolveEnv(env, "toJavaString");
  if (text == nullptr) throwJNIFailure("toJavaString");
  return newJavaString(env, text, std::strlen(text), true, kind);
}

jstring cJBJNI::toJavaString(JNIEnv* env, std::u16string_view text, int kind) {
  env = resolveEnv(env, "toJavaString");
  checkJavaLength(text.size());
  // NewString takes a null text as no text at all; an empty one is a string.
  static const jchar kNone = 0;
  const jchar* units = !text.empty() ? reinterpret_cast<const jchar*>(text.data()) : &kNone;
  return madeString(env, functions(env).NewString(env, units, static_cast<jsize>(text.size())),
                    kind, "NewString");
}
