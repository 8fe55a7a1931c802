#ifndef ZOR_EBUTIL_CJBCHARS_H
#define ZOR_EBUTIL_CJBCHARS_H

/// \file
/// Additions: characters and elements borrowed from the VM for the extent of a
/// C++ scope. Each guard borrows with the guarded Get wrapper (so it throws
/// what that wrapper throws) and gives the buffer back exactly once, when it
/// goes out of scope, also while an exception unwinds.

#include <jni.h>

#include <cstring>
#include <string_view>
#include <utility>

#include "../zor_ebutil_export.h"
#include "cJBJNI.h"

/// Addition: the way back of the guards' buffers. A guard's destructor must
/// neither throw nor touch a Java exception pending for the Java caller, so
/// these give a buffer back as the Release wrappers do (the tracker's note,
/// the VM's Release) without the wrappers' exception check, which would take
/// such an exception as its own. The guards call them; a client has no need
/// to.
class ZOR_EBUTIL_API cJBBorrowed {
public:
  /// Gives back modified UTF-8 characters of `str`. Never throws.
  static void giveBack(JNIEnv* env, jstring str, const char* chars) noexcept;
  /// Gives back UTF-16 characters of `str`. Never throws.
  static void giveBack(JNIEnv* env, jstring str, const jchar* chars) noexcept;
  /// \name Elements of the eight primitive array types
  ///@{
#define ZOR_EBUTIL_DECLARE_GIVE_BACK(Name, Type, ArrayType) \
  static void giveBack(JNIEnv* env, ArrayType array, Type* elems, jint mode, const char* label) noexcept;
  /// Gives back the elements of `array` with the release `mode` (0: copied
  /// back, JNI_ABORT: dropped), noted under `label`. Never throws.
  ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DECLARE_GIVE_BACK)
#undef ZOR_EBUTIL_DECLARE_GIVE_BACK
  ///@}
  /// Addition: gives back the elements of a critical region
  /// (cJBJNI::GetPrimitiveArrayCritical) of `array` with the release `mode`,
  /// noted under `label`; the region ends. Never throws.
  static void giveBackCritical(JNIEnv* env, jarray array, void* elems, jint mode,
                               const char* label) noexcept;
  /// Addition: gives back the characters of a critical region
  /// (cJBJNI::GetStringCritical) of `str`, noted under `label`; the region
  /// ends. Never throws.
  static void giveBackCritical(JNIEnv* env, jstring str, const jchar* chars,
                               const char* label) noexcept;
};

/// Addition: the modified UTF-8 characters of a Java string
/// (cJBJNI::GetStringUTFChars) for the extent of a scope; zero-terminated.
///
/// ```cpp
/// cJBUTFChars name(env, jname);
/// std::printf("%s\n", name.get());   // given back at the end of the scope
/// ```
///
/// Modified UTF-8 is what the VM speaks (U+0000 as C0 80, a character beyond
/// the BMP as two three-byte surrogates); for standard UTF-8 use
/// cJBJNI::toStdString.
class cJBUTFChars {
public:
  /// Borrows the characters of `str` through `env` (null: the default
  /// environment). Throws what cJBJNI::GetStringUTFChars throws; a null `str`
  /// is refused with cJBExceptJNIFailure "GetStringUTFChars".
  cJBUTFChars(JNIEnv* env, jstring str)
      : m_hJNI(env != nullptr ? env : cJBJNI::m_hJNI),
        m_str(str),
        m_chars(cJBJNI::GetStringUTFChars(m_hJNI, str, nullptr, "cJBUTFChars")) {
    if (m_chars == nullptr) throw cJBExceptJNIFailureStd("GetStringUTFChars");
  }
  /// Gives the characters back; never throws, and leaves a pending Java
  /// exception pending.
  ~cJBUTFChars() {
    if (m_chars != nullptr) cJBBorrowed::giveBack(m_hJNI, m_str, m_chars);
  }
  cJBUTFChars(const cJBUTFChars&) = delete;
  cJBUTFChars& operator=(const cJBUTFChars&) = delete;
  /// Takes over what `other` borrowed; `other` then holds nothing.
  cJBUTFChars(cJBUTFChars&& other) noexcept
      : m_hJNI(other.m_hJNI), m_str(other.m_str), m_chars(std::exchange(other.m_chars, nullptr)) {}
  cJBUTFChars& operator=(cJBUTFChars&&) = delete;

  /// The zero-terminated characters, owned by the guard (null once moved from).
  const char* get() const noexcept { return m_chars; }
  /// The characters without their terminator.
  std::string_view view() const noexcept {
    return m_chars != nullptr ? std::string_view(m_chars) : std::string_view();
  }

private:
  JNIEnv* m_hJNI;
  jstring m_str;
  const char* m_chars;
};

/// Addition: the UTF-16 characters of a Java string (cJBJNI::GetStringChars)
/// with their length, for the extent of a scope. Not zero-terminated.
class cJBStringChars {
public:
  /// Borrows the characters of `str` through `env` (null: the default
  /// environment) and asks for their length (cJBJNI::GetStringLength). Throws
  /// what those wrappers throw, the characters then given back already; a
  /// null `str` is refused with cJBExceptJNIFailure "GetStringChars".
  cJBStringChars(JNIEnv* env, jstring str)
      : m_hJNI(env != nullptr ? env : cJBJNI::m_hJNI),
        m_str(str),
        m_chars(cJBJNI::GetStringChars(m_hJNI, str, nullptr, "cJBStringChars")) {
    if (m_chars == nullptr) throw cJBExceptJNIFailureStd("GetStringChars");
    try {
      m_length = cJBJNI::GetStringLength(m_hJNI, str);
    } catch (...) {
      cJBBorrowed::giveBack(m_hJNI, m_str, m_chars);
      throw;
    }
  }
  /// Gives the characters back; never throws, and leaves a pending Java
  /// exception pending.
  ~cJBStringChars() {
    if (m_chars != nullptr) cJBBorrowed::giveBack(m_hJNI, m_str, m_chars);
  }
  cJBStringChars(const cJBStringChars&) = delete;
  cJBStringChars& operator=(const cJBStringChars&) = delete;
  /// Takes over what `other` borrowed; `other` then holds nothing.
  cJBStringChars(cJBStringChars&& other) noexcept
      : m_hJNI(other.m_hJNI),
        m_str(other.m_str),
        m_chars(std::exchange(other.m_chars, nullptr)),
        m_length(std::exchange(other.m_length, 0)) {}
  cJBStringChars& operator=(cJBStringChars&&) = delete;

  /// The UTF-16 units, owned by the guard (null once moved from).
  const jchar* get() const noexcept { return m_chars; }
  /// How many UTF-16 units there are.
  jsize length() const noexcept { return m_length; }
  /// The units as a view.
  std::u16string_view view() const noexcept {
    return std::u16string_view(reinterpret_cast<const char16_t*>(m_chars),
                               static_cast<std::size_t>(m_length));
  }

private:
  JNIEnv* m_hJNI;
  jstring m_str;
  const jchar* m_chars;
  jsize m_length = 0;
};

namespace zor_ebutil_detail {

// The array handle type and the guarded wrappers of each element type, for
// the templates written once over the eight types (the guards here, the
// critical guards, the typed array constructors and the vector conversions).
// They are functions, not pointers to the wrappers: the address of a function
// of a DLL is no constant for the compiler.
template <class T>
struct ElementsOf;
/// Internal to the header: ElementsOf for one of the eight primitive types.
#define ZOR_EBUTIL_ELEMENTS_OF(Name, Type, ArrayType)                                        \
  template <>                                                                                \
  struct ElementsOf<Type> {                                                                  \
    using Array = ArrayType;                                                                 \
    static Type* get(JNIEnv* env, ArrayType array, const char* label) {                      \
      return cJBJNI::Get##Name##ArrayElements(env, array, label);                            \
    }                                                                                        \
    static jobject newArray(JNIEnv* env, jsize length, int kind, const char* label) {        \
      return cJBJNI::New##Name##Array(env, length, kind, label);                             \
    }                                                                                        \
    static void getRegion(JNIEnv* env, ArrayType array, jsize start, jsize len, Type* buf) { \
      cJBJNI::Get##Name##ArrayRegion(env, array, start, len, buf);                           \
    }                                                                                        \
    static void setRegion(JNIEnv* env, ArrayType array, jsize start, jsize len,              \
                          const Type* buf, const char* label) {                              \
      /* The wrapper only reads the buffer. */                                               \
      cJBJNI::Set##Name##ArrayRegion(env, array, start, len, const_cast<Type*>(buf), label); \
    }                                                                                        \
  };
ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_ELEMENTS_OF)
#undef ZOR_EBUTIL_ELEMENTS_OF

// begin(), end() and size() of a guard over contiguous elements, written
// once for the guards that have them: `Guard` gives get() (null once it
// holds nothing) and size(), the number of elements. A guard that holds
// nothing is an empty range.
template <class Guard, class T>
class ContiguousRange {
public:
  /// The first element (null when the guard holds nothing).
  T* begin() const noexcept { return self().get(); }
  /// One past the last element.
  T* end() const {
    T* first = self().get();
    return first != nullptr ? first + self().size() : first;
  }

private:
  const Guard& self() const noexcept { return static_cast<const Guard&>(*this); }
};

}  // namespace zor_ebutil_detail

/// Addition: the elements of a primitive Java array
/// (cJBJNI::Get<T>ArrayElements) for the extent of a scope, `T` one of the
/// eight primitive types (`jint` for an `int[]`, a `jintArray`).
///
/// The destructor gives the elements back with the changes copied into the
/// array (release mode 0); abort() gives them back now with the changes
/// dropped (JNI_ABORT).
///
/// ```cpp
/// cJBArrayElements<jint> values(env, jvalues);
/// for (jsize i = 0; i < values.size(); ++i) values[i] *= 2;   // written back at the end
/// for (jint& v : values) v += 1;                                // or as a range
/// ```
///
/// `begin()` and `end()` make it a range of `T` (an empty one once the
/// elements were given back); `end()` asks for the size as size() does.
template <class T>
class cJBArrayElements : public zor_ebutil_detail::ContiguousRange<cJBArrayElements<T>, T> {
public:
  /// The Java array type of the elements (`jintArray` for `jint`).
  using Array = typename zor_ebutil_detail::ElementsOf<T>::Array;

  /// Borrows the elements of `array` through `env` (null: the default
  /// environment). Throws what Get<T>ArrayElements throws; a null `array` is
  /// refused by that wrapper.
  cJBArrayElements(JNIEnv* env, Array array)
      : m_hJNI(env != nullptr ? env : cJBJNI::m_hJNI),
        m_array(array),
        m_elems(zor_ebutil_detail::ElementsOf<T>::get(m_hJNI, array, "cJBArrayElements")) {}
  /// Gives the elements back with the changes copied into the array, unless
  /// abort() did already; never throws, and leaves a pending Java exception
  /// pending.
  ~cJBArrayElements() { giveBack(0); }
  cJBArrayElements(const cJBArrayElements&) = delete;
  cJBArrayElements& operator=(const cJBArrayElements&) = delete;
  /// Takes over what `other` borrowed; `other` then holds nothing.
  cJBArrayElements(cJBArrayElements&& other) noexcept
      : m_hJNI(other.m_hJNI),
        m_array(other.m_array),
        m_elems(std::exchange(other.m_elems, nullptr)),
        m_size(other.m_size) {}
  cJBArrayElements& operator=(cJBArrayElements&&) = delete;

  /// The elements, owned by the guard (null once given back).
  T* get() const noexcept { return m_elems; }
  /// The element at `i`, unchecked.
  T& operator[](jsize i) const noexcept { return m_elems[i]; }
  /// How many elements the array has: asked of the VM (cJBJNI::GetArrayLength)
  /// the first time, then remembered. Throws what GetArrayLength throws.
  jsize size() const {
    if (m_size < 0) m_size = cJBJNI::GetArrayLength(m_hJNI, m_array);
    return m_size;
  }
  /// Gives the elements back now with every change dropped (JNI_ABORT); the
  /// guard then holds nothing. Never throws.
  void abort() noexcept { giveBack(JNI_ABORT); }

private:
  void giveBack(jint mode) noexcept {
    if (m_elems != nullptr) {
      cJBBorrowed::giveBack(m_hJNI, m_array, std::exchange(m_elems, nullptr), mode,
                            "cJBArrayElements");
    }
  }

  JNIEnv* m_hJNI;
  Array m_array;
  T* m_elems;
  mutable jsize m_size = -1;
};

#endif
