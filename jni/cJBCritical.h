#ifndef ZOR_EBUTIL_CJBCRITICAL_H
#define ZOR_EBUTIL_CJBCRITICAL_H

/// \file
/// Additions: the elements of a primitive array and the characters of a
/// string in a critical region (cJBJNI::GetPrimitiveArrayCritical,
/// cJBJNI::GetStringCritical) for the extent of a C++ scope.
///
/// While a critical guard lives, the thread holds a critical region: the VM
/// may have stopped its garbage collector for it, so **no other JNI call may
/// run until the guard ends** (no cJBJNI wrapper, no typed call, no callback
/// into Java, no waiting for another thread that calls Java), and the region
/// should be short. Read or write the elements, then let the guard go. The
/// guards ask for the length before they enter the region, and give the
/// buffer back without any other call.

#include <jni.h>

#include <string_view>
#include <utility>

#include "cJBChars.h"
#include "cJBJNI.h"

/// Addition: the elements of a primitive Java array in a critical region, `T`
/// one of the eight primitive types (`jint` for a `jintArray`). Often the
/// VM's own elements, without a copy.
///
/// ```cpp
/// jlong sum = 0;
/// {
///   cJBCriticalArray<jint> values(env, jvalues);   // no JNI call from here ...
///   for (jint v : values) sum += v;
/// }                                               // ... to here
/// ```
///
/// The destructor gives the elements back with the changes copied into the
/// array (release mode 0); abort() gives them back now with the changes
/// dropped (JNI_ABORT).
template <class T>
class cJBCriticalArray
    : public zor_ebutil_detail::ContiguousRange<cJBCriticalArray<T>, T> {
public:
  /// The Java array type of the elements (`jintArray` for `jint`).
  using Array = typename zor_ebutil_detail::ElementsOf<T>::Array;

  /// Asks for the length of `array` (cJBJNI::GetArrayLength), then enters the
  /// region (cJBJNI::GetPrimitiveArrayCritical), through `env` (null: the
  /// default environment). Throws what those wrappers throw; a null `array`
  /// is refused with cJBExceptJNIFailure "GetPrimitiveArrayCritical".
  cJBCriticalArray(JNIEnv* env, Array array)
      : m_hJNI(env != nullptr ? env : cJBJNI::m_hJNI), m_array(array) {
    if (array == nullptr) throw cJBExceptJNIFailureStd("GetPrimitiveArrayCritical");
    m_size = cJBJNI::GetArrayLength(m_hJNI, array);
    m_elems = static_cast<T*>(
        cJBJNI::GetPrimitiveArrayCritical(m_hJNI, array, nullptr, "cJBCriticalArray"));
  }
  /// Leaves the region, the changes copied into the array, unless abort()
  /// did already; never throws, and leaves a pending Java exception pending.
  ~cJBCriticalArray() { giveBack(0); }
  cJBCriticalArray(const cJBCriticalArray&) = delete;
  cJBCriticalArray& operator=(const cJBCriticalArray&) = delete;
  /// Takes over the region of `other`; `other` then holds nothing.
  cJBCriticalArray(cJBCriticalArray&& other) noexcept
      : m_hJNI(other.m_hJNI),
        m_array(other.m_array),
        m_elems(std::exchange(other.m_elems, nullptr)),
        m_size(std::exchange(other.m_size, 0)) {}
  cJBCriticalArray& operator=(cJBCriticalArray&&) = delete;

  /// The elements (null once given back).
  T* get() const noexcept { return m_elems; }
  /// The element at `i`, unchecked.
  T& operator[](jsize i) const noexcept { return m_elems[i]; }
  /// How many elements the array has (asked before the region began; 0 once
  /// given back).
  jsize size() const noexcept { return m_elems != nullptr ? m_size : 0; }
  /// Leaves the region now with every change dropped (JNI_ABORT); the guard
  /// then holds nothing. Never throws.
  void abort() noexcept { giveBack(JNI_ABORT); }

private:
  void giveBack(jint mode) noexcept {
    if (m_elems != nullptr) {
      cJBBorrowed::giveBackCritical(m_hJNI, m_array, std::exchange(m_elems, nullptr), mode,
                                    "cJBCriticalArray");
    }
  }

  JNIEnv* m_hJNI;
  Array m_array;
  T* m_elems = nullptr;
  jsize m_size = 0;
};

/// Addition: the UTF-16 units of a Java string in a critical region
/// (cJBJNI::GetStringCritical), not zero-terminated; a range of `const jchar`.
class cJBCriticalString
    : public zor_ebutil_detail::ContiguousRange<cJBCriticalString, const jchar> {
public:
  /// Asks for the length of `str` (cJBJNI::GetStringLength), then enters the
  /// region, through `env` (null: the default environment). Throws what those
  /// wrappers throw; a null `str` is refused with cJBExceptJNIFailure
  /// "GetStringCritical".
  cJBCriticalString(JNIEnv* env, jstring str)
      : m_hJNI(env != nullptr ? env : cJBJNI::m_hJNI), m_str(str) {
    if (str == nullptr) throw cJBExceptJNIFailureStd("GetStringCritical");
    m_length = cJBJNI::GetStringLength(m_hJNI, str);
    m_chars = cJBJNI::GetStringCritical(m_hJNI, str, nullptr, "cJBCriticalString");
  }
  /// Leaves the region; never throws, and leaves a pending Java exception
  /// pending.
  ~cJBCriticalString() { giveBack(); }
  cJBCriticalString(const cJBCriticalString&) = delete;
  cJBCriticalString& operator=(const cJBCriticalString&) = delete;
  /// Takes over the region of `other`; `other` then holds nothing.
  cJBCriticalString(cJBCriticalString&& other) noexcept
      : m_hJNI(other.m_hJNI),
        m_str(other.m_str),
        m_chars(std::exchange(other.m_chars, nullptr)),
        m_length(std::exchange(other.m_length, 0)) {}
  cJBCriticalString& operator=(cJBCriticalString&&) = delete;

  /// The UTF-16 units (null once given back).
  const jchar* get() const noexcept { return m_chars; }
  /// How many UTF-16 units there are (0 once given back).
  jsize size() const noexcept { return m_chars != nullptr ? m_length : 0; }
  /// size(), as cJBStringChars names it.
  jsize length() const noexcept { return size(); }
  /// The units as a view.
  std::u16string_view view() const noexcept {
    return std::u16string_view(reinterpret_cast<const char16_t*>(m_chars),
                               static_cast<std::size_t>(size()));
  }
  /// Leaves the region now; the guard then holds nothing. Never throws.
  void release() noexcept { giveBack(); }

private:
  void giveBack() noexcept {
    if (m_chars != nullptr) {
      cJBBorrowed::giveBackCritical(m_hJNI, m_str, std::exchange(m_chars, nullptr),
                                    "cJBCriticalString");
    }
  }

  JNIEnv* m_hJNI;
  jstring m_str;
  const jchar* m_chars = nullptr;
  jsize m_length = 0;
};

#endif
