#include <cstddef>
#include <cstdio>

#include "jni/detail/frame.h"

using zor_ebutil_detail::checkedCall;
using zor_ebutil_detail::checkedNewReference;
using zor_ebutil_detail::Frame;
using zor_ebutil_detail::functions;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

namespace {

// Tracker labels of character buffers: "<wrapper name> (<text>)" in this many
// bytes, terminator included; longer labels are cut.
constexpr std::size_t kLabelSize = 512;

// Appends bytes to a label until it is full; the label stays terminated.
class LabelWriter {
public:
  explicit LabelWriter(char (&buffer)[kLabelSize]) : buffer_(buffer) { buffer_[0] = '\0'; }

  bool full() const { return length_ == kLabelSize - 1; }

  void put(char c) {
    if (full()) return;
    buffer_[length_++] = c;
    buffer_[length_] = '\0';
  }

  void put(const char* text) {
    while (*text != '\0' && !full()) put(*text++);
  }

private:
  char (&buffer_)[kLabelSize];
  std::size_t length_ = 0;
};

// The label of a GetStringUTFChars buffer: the name and the modified UTF-8
// text as the VM handed it out.
void formLabel(char (&label)[kLabelSize], JNIEnv*, jstring, const char* name,
               const char* chars) {
  std::snprintf(label, kLabelSize, "%s (%s)", name, chars);
}

// The label of a GetStringChars buffer. The VM's UTF-16 carries no
// terminator, so the length comes from the VM's GetStringLength (one extra
// call, made only once a buffer was handed out and the exception check found
// nothing pending; for a valid string it raises nothing) and no unit past it is
// read. Each UTF-16 unit is rendered as modified UTF-8, on its own: U+0000 as
// C0 80, a surrogate (paired or lone) as its own three bytes. So the text in
// the label is byte for byte what GetStringUTFChars gives for the same string,
// and the label is cut to 511 bytes as that one is.
void formLabel(char (&label)[kLabelSize], JNIEnv* env, jstring str, const char* name,
               const jchar* chars) {
  const jsize length = functions(env).GetStringLength(env, str);
  LabelWriter out(label);
  out.put(name);
  out.put(" (");
  for (jsize i = 0; i < length && !out.full(); ++i) {
    const unsigned unit = chars[i];
    if (unit != 0 && unit < 0x80) {
      out.put(static_cast<char>(unit));
    } else if (unit < 0x800) {
      out.put(static_cast<char>(0xC0 | (unit >> 6)));
      out.put(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
      out.put(static_cast<char>(0xE0 | (unit >> 12)));
      out.put(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
      out.put(static_cast<char>(0x80 | (unit & 0x3F)));
    }
  }
  out.put(')');
}

// The label under which a buffer is given back: its own text for modified
// UTF-8, the wrapper's name for UTF-16. Read before the VM has the buffer back.
const char* releaseLabel(const char* chars, const char*) { return chars; }
const char* releaseLabel(const jchar*, const char* name) { return name; }

// GetStringChars and GetStringUTFChars: the environment before the null test,
// the is-copy flag passed through, the buffer noted under its label.
template <class Char, const Char*(JNICALL* JNINativeInterface_::*Get)(JNIEnv*, jstring, jboolean*)>
const Char* getChars(JNIEnv* env, jstring str, jboolean* isCopy, const char* name) {
  env = resolveEnv(env, name);
  if (str == nullptr) return nullptr;
  const Char* chars = (functions(env).*Get)(env, str, isCopy);
  Frame::check(env, name);
  if (chars == nullptr) throwJNIFailure(name);
  char label[kLabelSize];
  formLabel(label, env, str, name, chars);
  Frame::tracker().trackReference(chars, label);
  return chars;
}

// ReleaseStringChars and ReleaseStringUTFChars: a null buffer needs no
// environment; the tracker hears of the buffer before the VM takes it back.
template <class Char, void(JNICALL* JNINativeInterface_::*Release)(JNIEnv*, jstring, const Char*)>
void releaseChars(JNIEnv* env, jstring str, const Char* chars, const char* name) {
  if (chars == nullptr) return;
  env = resolveEnv(env, name);
  Frame::tracker().untrackReference(chars, releaseLabel(chars, name));
  (functions(env).*Release)(env, str, chars);
  Frame::check(env, name);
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
