#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/detail/utf.h"

#include "jni/detail/class_loaders.h"
#include "jni/detail/wrapper_steps.h"
#include "jni/detail/simd.h"

using zor_ebutil_detail::checkedNewReference;
using zor_ebutil_detail::WrapperSteps;
using zor_ebutil_detail::functions;
using zor_ebutil_detail::resolveEnv;
using zor_ebutil_detail::throwJNIFailure;

namespace {

const char* orNull(const char* text) { return text != nullptr ? text : "<null>"; }

// The class-name copy that FindClass hands to the VM. It is given back
// explicitly before the exception check; the destructor only covers a native
// exception escaping the VM call, so that no outcome keeps the buffer. A
// destructor lets nothing out: a free callback that throws there is ignored,
// as the exception already on its way out is the one the caller needs.
class TemporaryName {
public:
  explicit TemporaryName(char* buffer) : buffer_(buffer) {}
  ~TemporaryName() {
    try {
      giveBack();
    } catch (...) {
    }
  }
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;

  char* get() const { return buffer_; }
  void giveBack() {
    // Forgotten first, so that a throwing free callback never sees it twice.
    char* buffer = buffer_;
    buffer_ = nullptr;
    if (buffer != nullptr) cJBJNI::freeMemory(buffer);
  }

private:
  char* buffer_;
};

// The method and field lookups differ only in their ID type, the two VM
// functions, the error class that means "no such member" and the refusal of a
// missing ID.
template <class ID,
          ID(JNICALL* JNINativeInterface_::*Instance)(JNIEnv*, jclass, const char*, const char*),
          ID(JNICALL* JNINativeInterface_::*Static)(JNIEnv*, jclass, const char*, const char*),
          void (*refuseMissing)(int, const char*, const char*)>
ID lookupMember(JNIEnv* env, const char* name, int isStatic, jclass clazz, const char* member,
                const char* sig, const char* expectedError) {
  env = resolveEnv(env, name);
  const auto lookup = isStatic != 0 ? Static : Instance;
  ID id = (functions(env).*lookup)(env, clazz, member, sig);
  // The missing-member error is accepted here: the empty ID says it all.
  WrapperSteps::check(env, expectedError, name);
  if (id == nullptr) refuseMissing(isStatic, member, sig);
  return id;
}

// NewObjectA and NewObjectV: the VM's function `New` with the constructor's
// arguments as they came. A null class is refused before the VM is asked.
template <auto New, class Arguments>
jobject newObject(JNIEnv* env, jclass clazz, jmethodID ctor, int kind, const char* label,
                  Arguments args, const char* name) {
  env = resolveEnv(env, name);
  if (clazz == nullptr) throwJNIFailure(name);
  jobject object = (functions(env).*New)(env, clazz, ctor, args);
  return checkedNewReference(env, object, kind, label, name);
}

// What a missing member's failure names beyond the lookup's own name: "no
// static method run with descriptor (I)V". Made without a call of the VM, so
// that the lookup's JNI calls stay those of the check.
template <std::size_t N>
const char* missingMember(char (&out)[N], const char* kind, int isStatic, const char* member,
                          const char* sig) {
  const int length = std::snprintf(out, N, "no %s%s %s with descriptor %s",
                                   isStatic != 0 ? "static " : "", kind, orNull(member),
                                   orNull(sig));
  if (length >= static_cast<int>(N)) out[zor_ebutil_detail::wholeCharacterEnd(out, N - 1)] = '\0';
  return out;
}

[[noreturn]] void refuseMissingMethod(int isStatic, const char* member, const char* sig) {
  char detail[1024];
  throw cJBExceptJNIFailureStd(
      cJBExceptStd::Detail{missingMember(detail, "method", isStatic, member, sig)}, "getMethodID");
}
[[noreturn]] void refuseMissingField(int isStatic, const char* member, const char* sig) {
  char detail[1024];
  throw cJBExceptJNIFailureStd(
      cJBExceptStd::Detail{missingMember(detail, "field", isStatic, member, sig)},
      "%s objectID=s NULL", "getFieldID");
}

// Copies the `length` bytes of `name` to `out` with every '.' turned into '/',
// and terminates the copy: one pass, sixteen bytes at a time where it can.
void copySlashed(const char* name, size_t length, char* out) {
  size_t i = 0;
#if defined(ZOR_EBUTIL_SSE2)
  const __m128i dot = _mm_set1_epi8('.');
  const __m128i slash = _mm_set1_epi8('/');
  for (; length - i >= 16; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name + i));
    const __m128i isDot = _mm_cmpeq_epi8(bytes, dot);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_or_si128(_mm_andnot_si128(isDot, bytes), _mm_and_si128(isDot, slash)));
  }
#endif
  for (; i < length; ++i) out[i] = name[i] == '.' ? '/' : name[i];
  out[length] = '\0';
}

}  // namespace

void cJBJNI::createFullyQualifiedClassname(const char* name, char** buffer) {
  char* out = *buffer;
  if (name == nullptr) {
    out[0] = '\0';  // nothing to copy: the buffer holds an empty name
    return;
  }
  copySlashed(name, std::strlen(name), out);
}

jclass cJBJNI::FindClass(JNIEnv* env, const char* name, int kind, const char* label) {
  env = resolveEnv(env, "FindClass");
  // A null name, a name too long for the allocator's int size, or an allocator
  // that yields nothing is refused before the VM is asked.
  if (name == nullptr) throwJNIFailure("FindClass");
  const size_t length = std::strlen(name);
  if (length >= static_cast<size_t>(INT_MAX)) throwJNIFailure("FindClass");
  TemporaryName vmName(allocateMemory(static_cast<int>(length + 1)));
  if (vmName.get() == nullptr) throwJNIFailure("FindClass");
  copySlashed(name, length, vmName.get());

  // The VM's FindClass, and the class loaders learned where it would use the
  // system loader or finds nothing (jni/class_loaders.cpp).
  jclass clazz = zor_ebutil_detail::findClass(env, vmName.get());
  try {
    vmName.giveBack();
  } catch (...) {
    // A free callback that throws ends the lookup with its own exception; the
    // VM's answer is given up with it, so that no Java exception (such as
    // the class-not-found error) stays pending behind the C++ one. With
    // checking suspended the caller handles pending exceptions itself.
    if (clazz != nullptr) functions(env).DeleteLocalRef(env, clazz);
    if (m_bCheckExceptions) functions(env).ExceptionClear(env);
    throw;
  }
  return checkedNewReference(env, clazz, kind, label, "FindClass");
}

jmethodID cJBJNI::getMethodID(JNIEnv* env, int isStatic, jclass clazz, const char* name,
                              const char* sig) {
  return lookupMember<jmethodID, &JNINativeInterface_::GetMethodID,
                      &JNINativeInterface_::GetStaticMethodID, &refuseMissingMethod>(
      env, "getMethodID", isStatic, clazz, name, sig, "java/lang/NoSuchMethodError");
}

// The four member lookups refuse a null class under their own name: the VM
// reads the class before anything else, and crashes on a null one.
jmethodID cJBJNI::GetMethodID(JNIEnv* env, jclass clazz, const char* name, const char* sig) {
  env = resolveEnv(env, "GetMethodID");
  if (clazz == nullptr) throwJNIFailure("GetMethodID");
  return getMethodID(env, 0, clazz, name, sig);
}

jmethodID cJBJNI::GetStaticMethodID(JNIEnv* env, jclass clazz, const char* name,
                                    const char* sig) {
  env = resolveEnv(env, "GetStaticMethodID");
  if (clazz == nullptr) throwJNIFailure("GetStaticMethodID");
  return getMethodID(env, 1, clazz, name, sig);
}

jfieldID cJBJNI::getFieldID(JNIEnv* env, int isStatic, jclass clazz, const char* name,
                            const char* sig) {
  return lookupMember<jfieldID, &JNINativeInterface_::GetFieldID,
                      &JNINativeInterface_::GetStaticFieldID, &refuseMissingField>(
      env, "getFieldID", isStatic, clazz, name, sig, "java/lang/NoSuchFieldError");
}

jfieldID cJBJNI::GetFieldID(JNIEnv* env, jclass clazz, const char* name, const char* sig) {
  env = resolveEnv(env, "GetFieldID");
  if (clazz == nullptr) throwJNIFailure("GetFieldID");
  return getFieldID(env, 0, clazz, name, sig);
}

jfieldID cJBJNI::GetStaticFieldID(JNIEnv* env, jclass clazz, const char* name,
                                  const char* sig) {
  env = resolveEnv(env, "GetStaticFieldID");
  if (clazz == nullptr) throwJNIFailure("GetStaticFieldID");
  return getFieldID(env, 1, clazz, name, sig);
}

jobject cJBJNI::NewObjectA(JNIEnv* env, jclass clazz, jmethodID ctor, int kind,
                           const char* label, jvalue* args) {
  return newObject<&JNINativeInterface_::NewObjectA>(env, clazz, ctor, kind, label, args,
                                                     "NewObjectA");
}

jobject cJBJNI::NewObjectV(JNIEnv* env, jclass clazz, jmethodID ctor, int kind,
                           const char* label, va_list args) {
  return newObject<&JNINativeInterface_::NewObjectV>(env, clazz, ctor, kind, label, args,
                                                     "NewObjectV");
}

jobject cJBJNI::NewObject(JNIEnv* env, jclass clazz, jmethodID ctor, int kind, const char* label,
                          ...) {
  env = resolveEnv(env, "NewObject");
  jobject object = nullptr;
  ZOR_EBUTIL_WITH_VA_LIST(label, object = newObject<&JNINativeInterface_::NewObjectV>(
                                     env, clazz, ctor, kind, label, args, "NewObjectV"));
  return object;
}

jclass cJBJNI::GetObjectClass(JNIEnv* env, jobject obj, int kind, const char* label) {
  env = resolveEnv(env, "GetObjectClass");
  if (obj == nullptr) throwJNIFailure("GetObjectClass");  // the VM would crash on it
  jclass clazz = functions(env).GetObjectClass(env, obj);
  return checkedNewReference(env, clazz, kind, label, "GetObjectClass");
}

// A null object is an instance of every class (JNI's own answer); a null
// class is refused, as the VM crashes on it.
bool cJBJNI::IsInstanceOf(JNIEnv* env, jobject obj, jclass clazz) {
  env = resolveEnv(env, "IsInstanceOf");
  if (clazz == nullptr) throwJNIFailure("IsInstanceOf");
  return functions(env).IsInstanceOf(env, obj, clazz) == JNI_TRUE;
}

jclass cJBJNI::IsInstanceOf(JNIEnv* env, jobject obj, const char* className) {
  env = resolveEnv(env, "IsInstanceOf");
  if (className == nullptr) throwJNIFailure("IsInstanceOf");
  jclass clazz = FindClass(env, className, LOCAL_REF, "IsInstanceOf");
  env = resolveEnv(env, "IsInstanceOf");
  if (functions(env).IsInstanceOf(env, obj, clazz) == JNI_TRUE) return clazz;
  DeleteLocalRef(env, clazz, "IsInstanceOf");
  return nullptr;
}

void cJBJNI::Throw(JNIEnv* env, jthrowable throwable) {
  env = resolveEnv(env, "Throw");
  if (throwable == nullptr) throwJNIFailure("Throw");  // the VM would crash on it
  // No exception check: the thrown exception is meant to stay pending.
  if (functions(env).Throw(env, throwable) != 0) throwJNIFailure("Throw");
}

void cJBJNI::ThrowNew(JNIEnv* env, const char* className, const char* message) {
  env = resolveEnv(env, "ThrowNew");
  jclass clazz = FindClass(env, className, LOCAL_REF, "ThrowNew");
  // The VM takes modified UTF-8, in which U+0000 and the characters beyond
  // the BMP differ from the standard form the caller gives.
  std::string vmMessage;
  if (message != nullptr) {
    zor_ebutil_detail::Utf16 units;
    zor_ebutil_detail::utf8ToUtf16(message, std::strlen(message), units);
    vmMessage = zor_ebutil_detail::utf16ToModifiedUtf8(units.data(), units.size());
  }
  // The VM refuses a class that is no Throwable (a fatal error under
  // -Xcheck:jni), so that is asked first; and a class without a constructor
  // taking a String, for which the VM would raise its own NoSuchMethodError.
  jclass throwable = functions(env).FindClass(env, "java/lang/Throwable");
  const bool isThrowable =
      throwable != nullptr && functions(env).IsAssignableFrom(env, clazz, throwable) == JNI_TRUE;
  if (throwable != nullptr) functions(env).DeleteLocalRef(env, throwable);
  const bool canBeMade =
      isThrowable &&
      functions(env).GetMethodID(env, clazz, "<init>", "(Ljava/lang/String;)V") != nullptr;
  functions(env).ExceptionClear(env);  // the lookup's NoSuchMethodError
  bool raised = canBeMade && functions(env).ThrowNew(env, clazz, message != nullptr
                                                                     ? vmMessage.c_str()
                                                                     : nullptr) == 0;
  // A constructor that throws leaves its own exception pending instead (the
  // VM still reports success). The VM takes no other call while it is
  // pending, so it is cleared, looked at and raised again: the new object
  // stays pending, and the constructor's exception is the failure of this
  // call, as any Java exception after a wrapper's call is.
  bool refused = false;
  if (raised) {
    jthrowable pending = functions(env).ExceptionOccurred(env);
    functions(env).ExceptionClear(env);
    raised = pending != nullptr && functions(env).IsInstanceOf(env, pending, clazz) == JNI_TRUE;
    refused = pending != nullptr && !raised;
    if (pending != nullptr && functions(env).Throw(env, pending) != 0) raised = refused = false;
    if (pending != nullptr) functions(env).DeleteLocalRef(env, pending);
  }
  functions(env).DeleteLocalRef(env, clazz);
  if (raised) return;
  // With checking suspended it stays pending, as the VM's own ThrowNew leaves it.
  if (refused) return WrapperSteps::check(env, "ThrowNew");
  functions(env).ExceptionClear(env);
  throwJNIFailure("ThrowNew");
}

void cJBJNI::RegisterNative(JNIEnv* env, jclass clazz, JNINativeMethod method) {
  env = resolveEnv(env, "RegisterNative");
  if (clazz == nullptr) throwJNIFailure("RegisterNative");  // the VM would crash on it
  // The VM reports a failed registration with a pending exception, which the
  // check turns into cJBExceptJavaException; the status adds nothing.
  functions(env).RegisterNatives(env, clazz, &method, 1);
  WrapperSteps::check(env, "RegisterNative");
}
