#include <cstddef>
#include <cstring>

#include "base/detail/utf.h"
#include "jni/detail/simd.h"

#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::checkedCall;
using zor_ebutil_detail::checkedNewReference;
using zor_ebutil_detail::WrapperSteps;
using zor_ebutil_detail::functions;
using zor_ebutil_detail::kNotesHeard;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

namespace {

// Tracker labels of character buffers: "<wrapper name> (<text>)" in this many
// bytes, terminator included; longer labels are cut.
constexpr std::size_t kLabelSize = 512;

// Appends bytes to a label until it is full; the label is terminated by
// finish(). Every piece is copied in bulk.
class LabelWriter {
public:
  explicit LabelWriter(char (&buffer)[kLabelSize]) : out_(buffer), end_(buffer + kLabelSize - 1) {}

  std::size_t room() const { return static_cast<std::size_t>(end_ - out_); }

  void put(const char* bytes, std::size_t count) {
    if (count > room()) count = room();
    std::memcpy(out_, bytes, count);
    out_ += count;
  }

  // The wrapper's name and " (": always room for them at the start.
  template <std::size_t N>
  void start(const char (&name)[N]) {
    static_assert(N + 2 < kLabelSize, "a wrapper's name fits");
    std::memcpy(out_, name, N - 1);
    std::memcpy(out_ + N - 1, " (", 2);
    out_ += N + 1;
  }

  // A terminated text; no byte past the room left is read. A short text goes
  // byte by byte, the rest of a longer one in bulk.
  void put(const char* text) {
    const std::size_t shortLimit = room() < 16 ? room() : 16;
    for (std::size_t i = 0; i < shortLimit; ++i) {
      if (text[i] == '\0') {
        out_ += i;
        return;
      }
      out_[i] = text[i];
    }
    out_ += shortLimit;
    text += shortLimit;
    const void* terminator = std::memchr(text, '\0', room());
    put(text, terminator != nullptr ? static_cast<std::size_t>(static_cast<const char*>(terminator) - text)
                                    : room());
  }

  // UTF-16 units rendered as modified UTF-8, each on its own: U+0000 as C0 80,
  // a surrogate (paired or lone) as its own three bytes. Runs of ASCII go
  // across as whole blocks.
  void putUtf16(const jchar* units, std::size_t count) {
    std::size_t i = 0;
    while (i < count && room() != 0) {
      i += putAsciiRun(units + i, count - i);
      if (i == count || room() == 0) break;
      // Past the run: U+0000, or a unit of two or three bytes.
      char bytes[3];
      put(bytes, static_cast<std::size_t>(zor_ebutil_detail::putModifiedUtf8(units[i++], bytes)));
    }
  }

  void put(char c) {
    if (room() != 0) *out_++ = c;
  }

  void finish() { *out_ = '\0'; }

private:
  // Copies the leading units that are ASCII other than U+0000, as far as the
  // room allows, and says how many it copied.
  std::size_t putAsciiRun(const jchar* units, std::size_t count) {
    const std::size_t limit = count < room() ? count : room();
    std::size_t i = 0;
#if defined(ZOR_EBUTIL_SSE2)
    // Sixteen units at a time, packed to bytes with unsigned saturation: a
    // unit above 0x7F turns into a byte with its top bit set, and U+0000 or a
    // unit of 0x8000 and above (negative as a signed unit) into a zero byte.
    // The block goes across only if no byte is either.
    const __m128i zero = _mm_setzero_si128();
    for (; limit - i >= 16; i += 16) {
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8));
      const __m128i bytes = _mm_packus_epi16(low, high);
      if (_mm_movemask_epi8(_mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, zero))) != 0) break;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out_ + i), bytes);
    }
#endif
    for (; i < limit; ++i) {
      const unsigned unit = units[i];
      if (unit == 0 || unit >= 0x80) break;
      out_[i] = static_cast<char>(unit);
    }
    out_ += i;
    return i;
  }

  char* out_;
  char* const end_;
};

// The label of a GetStringUTFChars buffer: the name and the modified UTF-8
// text as the VM handed it out.
template <std::size_t N>
void formLabel(char (&label)[kLabelSize], JNIEnv*, jstring, const char (&name)[N],
               const char* chars) {
  LabelWriter out(label);
  out.start(name);
  out.put(chars);
  out.put(')');
  out.finish();
}

// The label of a GetStringChars buffer. The VM's UTF-16 carries no
// terminator, so the length comes from the VM's GetStringLength (one extra
// call, made only once a buffer was handed out and the exception check found
// nothing pending; for a valid string it raises nothing) and no unit past it is
// read. The text in the label is byte for byte what GetStringUTFChars gives
// for the same string, and the label is cut to 511 bytes as that one is.
template <std::size_t N>
void formLabel(char (&label)[kLabelSize], JNIEnv* env, jstring str, const char (&name)[N],
               const jchar* chars) {
  const jsize length = functions(env).GetStringLength(env, str);
  LabelWriter out(label);
  out.start(name);
  if (length > 0) out.putUtf16(chars, static_cast<std::size_t>(length));
  out.put(')');
  out.finish();
}

// What making a buffer's label asks of the VM, where nobody hears the note
// (kNotesHeard false): the same calls, without the label.
[[maybe_unused]] void labelCalls(JNIEnv*, jstring, const char*) {}
[[maybe_unused]] void labelCalls(JNIEnv* env, jstring str, const jchar*) {
  static_cast<void>(functions(env).GetStringLength(env, str));
}

// The label under which a buffer is given back: its own text for modified
// UTF-8, the wrapper's name for UTF-16. Read before the VM has the buffer back.
const char* releaseLabel(const char* chars, const char*) { return chars; }
const char* releaseLabel(const jchar*, const char* name) { return name; }

// GetStringChars and GetStringUTFChars: the environment before the null test,
// the is-copy flag passed through, the buffer noted under its label.
template <class Char, const Char*(JNICALL* JNINativeInterface_::*Get)(JNIEnv*, jstring, jboolean*),
          std::size_t N>
const Char* getChars(JNIEnv* env, jstring str, jboolean* isCopy, const char (&name)[N]) {
  env = resolveEnv(env, name);
  if (str == nullptr) return nullptr;
  const Char* chars = (functions(env).*Get)(env, str, isCopy);
  WrapperSteps::check(env, name);
  if (chars == nullptr) throwJNIFailure(name);
  if constexpr (kNotesHeard) {
    char label[kLabelSize];
    formLabel(label, env, str, name, chars);
    WrapperSteps::noteTrack(chars, label);
  } else {
    labelCalls(env, str, chars);
  }
  return chars;
}

// ReleaseStringChars and ReleaseStringUTFChars: a null buffer needs no
// environment; the tracker hears of the buffer before the VM takes it back.
template <class Char, void(JNICALL* JNINativeInterface_::*Release)(JNIEnv*, jstring, const Char*)>
void releaseChars(JNIEnv* env, jstring str, const Char* chars, const char* name) {
  if (chars == nullptr) return;
  env = resolveEnv(env, name);
  WrapperSteps::noteUntrack(chars, releaseLabel(chars, name));
  (functions(env).*Release)(env, str, chars);
  WrapperSteps::check(env, name);
}

// GetStringLength and GetStringUTFLength: a null string has no length and is
// refused before the VM is asked.
template <auto Length>
jsize stringLength(JNIEnv* env, jstring str, const char* name) {
  env = resolveEnv(env, name);
  if (str == nullptr) throwJNIFailure(name);
  return checkedCall<Length>(env, name, str);
}

}  // namespace

jstring cJBJNI::NewStringUTF(JNIEnv* env, const char* text, int kind) {
  if (text == nullptr) return nullptr;
  env = resolveEnv(env, "NewStringUTF");
  jstring str = functions(env).NewStringUTF(env, text);
  return checkedNewReference(env, str, kind, text, "NewStringUTF");
}

jstring cJBJNI::NewString(JNIEnv* env, const jchar* chars, int length, int kind) {
  if (chars == nullptr) return nullptr;
  env = resolveEnv(env, "NewString");
  jstring str = functions(env).NewString(env, chars, length);
  return checkedNewReference(env, str, kind, "", "NewString");
}

// The label arguments of the four buffer wrappers are not used: each buffer's
// label is made from the wrapper's name and the text.
const jchar* cJBJNI::GetStringChars(JNIEnv* env, jstring str, jboolean* isCopy, const char*) {
  return getChars<jchar, &JNINativeInterface_::GetStringChars>(env, str, isCopy,
                                                               "GetStringChars");
}

void cJBJNI::ReleaseStringChars(JNIEnv* env, jstring str, const jchar* chars, const char*) {
  releaseChars<jchar, &JNINativeInterface_::ReleaseStringChars>(env, str, chars,
                                                                "ReleaseStringChars");
}

const char* cJBJNI::GetStringUTFChars(JNIEnv* env, jstring str, jboolean* isCopy, const char*) {
  return getChars<char, &JNINativeInterface_::GetStringUTFChars>(env, str, isCopy,
                                                                 "GetStringUTFChars");
}

void cJBJNI::ReleaseStringUTFChars(JNIEnv* env, jstring str, const char* chars, const char*) {
  releaseChars<char, &JNINativeInterface_::ReleaseStringUTFChars>(env, str, chars,
                                                                  "ReleaseStringUTFChars");
}

jsize cJBJNI::GetStringLength(JNIEnv* env, jstring str) {
  return stringLength<&JNINativeInterface_::GetStringLength>(env, str, "GetStringLength");
}

jsize cJBJNI::GetStringUTFLength(JNIEnv* env, jstring str) {
  return stringLength<&JNINativeInterface_::GetStringUTFLength>(env, str, "GetStringUTFLength");
}
