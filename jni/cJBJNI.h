#ifndef ZOR_EBUTIL_CJBJNI_H
#define ZOR_EBUTIL_CJBJNI_H

#include <jni.h>

#include <cstdarg>
#include <string>
#include <string_view>

#include "../zor_ebutil_export.h"
#include "../errors/cJBExcept.h"

// The eight primitive types of the wrapper families, always in this order:
// X(Name, value type, array handle type).
#define ZOR_EBUTIL_JNI_PRIMITIVES(X)           \
  X(Boolean, jboolean, jbooleanArray)          \
  X(Byte, jbyte, jbyteArray)                   \
  X(Char, jchar, jcharArray)                   \
  X(Short, jshort, jshortArray)                \
  X(Int, jint, jintArray)                      \
  X(Long, jlong, jlongArray)                   \
  X(Float, jfloat, jfloatArray)                \
  X(Double, jdouble, jdoubleArray)

namespace zor_ebutil_detail {
struct Frame;
}

// Told of every reference and buffer the library obtains or gives back. It
// keeps no notes; it is the place where a debugging build would.
class ZOR_EBUTIL_API cJBJNIRefTracker {
public:
  cJBJNIRefTracker();
  virtual ~cJBJNIRefTracker();

  void trackReference(const void* p, const char* label);
  void untrackReference(const void* p, const char* label);
  void reset();
  // Writes "showHangingRefs\n" to standard output and flushes all streams.
  void showHangingRefs();
  void logHangingRefs();
};

// Guarded JNI calls. Every wrapper picks the environment (the caller's, else
// the default one from init), calls the VM, turns a pending Java exception
// into cJBExceptJavaException and a failed call into cJBExceptJNIFailure, and
// hands new references back in the kind the caller asks for.
class ZOR_EBUTIL_API cJBJNI {
public:
  // Reference kinds. Only GLOBAL_REF and WEAKGLOBAL_REF change the reference a
  // wrapper returns; every other value yields the VM's local reference.
  static const int LOCAL_REF = 1;
  static const int GLOBAL_REF = 2;
  static const int WEAKGLOBAL_REF = 3;
  static const int STRING_REF = 4;
  static const int ARRAY_REF = 5;
  static const int MEMORY_REF = 6;
  static const int CLIENT_REF = 7;

  // States of the exception check.
  static int EXCEPTION_OK;
  static int EXCEPTION_INVALID;
  static int EXCEPTION_PROCESSING_ERROR;

  // The default environment, used when a caller passes none.
  static JNIEnv* m_hJNI;

  cJBJNI(const cJBJNI&);
  cJBJNI& operator=(const cJBJNI&);

  // ---- call frame ----------------------------------------------------------
  static void init(JNIEnv* env);
  static void cleanup();
  static void registerExceptionHandler(cJBExceptionHandler* handler);
  /// Addition: the handler registered with registerExceptionHandler, or null.
  /// The client keeps owning it.
  static cJBExceptionHandler* getExceptionHandler();
  // A callback once set can be replaced but not removed: null is ignored.
  static void registerAllocateMemoryCB(char* (*cb)(int));
  static void registerFreeMemoryCB(void (*cb)(char*));
  static char* allocateMemory(int size);
  static void freeMemory(char* p);
  // One resume ends any number of suspends.
  static void suspendExceptionChecking();
  static void resumeExceptionChecking();
  static void trackClientReference(void* p, const char* label);
  static void untrackClientReference(void* p, const char* label);
  static void showHangingReferences();
  static void logHangingReferences();
  static const char* getTypeName(int kind);
  static int GetVersion(JNIEnv* env);

  // ---- references (never throw; a reference that cannot be made is null) ---
  static void DeleteLocalRef(JNIEnv* env, jobject ref, const char* label);
  static void DeleteGlobalRef(JNIEnv* env, jobject ref, const char* label);
  static void DeleteWeakGlobalRef(JNIEnv* env, jobject ref, const char* label);
  static jobject NewGlobalRef(JNIEnv* env, jobject ref, const char* label);
  static jobject NewWeakGlobalRef(JNIEnv* env, jobject ref, const char* label);
  static void setGlobalReference(JNIEnv* env, jobject* slot, jobject ref, const char* label);
  static void setWeakGlobalReference(JNIEnv* env, jobject* slot, jobject ref, const char* label);
  static void deleteGlobalReference(JNIEnv* env, jobject* slot, const char* label);
  static void deleteWeakGlobalReference(JNIEnv* env, jobject* slot, const char* label);
  static jobject copyReferenceToWeakReference(JNIEnv* env, jobject ref, const char* label);
  /// Addition: a new local reference to the object of `ref` (a local, global
  /// or weak global reference), noted under `label`; null for a null `ref`
  /// (without a VM call) and for a weak reference whose object was collected.
  /// Never throws, like the other reference operations.
  static jobject NewLocalRef(JNIEnv* env, jobject ref, const char* label);

  // ---- threads (additions) -------------------------------------------------
  /// The calling thread's environment of the VM the library works with (see
  /// cJBThreadScope), or null when the thread is not attached or there is no
  /// VM. Never attaches the thread and never throws.
  static JNIEnv* currentEnv();
  /// Names the VM the library works with, for a process where the library
  /// could not find it itself; null is ignored. Call it once, before any
  /// thread needs the VM.
  static void setJavaVM(JavaVM* vm);

  // ---- classes, members and objects ----------------------------------------
  // Copies `name` into *buffer (at least strlen(name) + 1 bytes) with every
  // '.' turned into '/'; a null name leaves an empty name.
  static void createFullyQualifiedClassname(const char* name, char** buffer);
  // Accepts dotted and slashed names. A null name, or an allocator that yields
  // no buffer for the name's copy, is refused with cJBExceptJNIFailure
  // "FindClass" before the VM is asked.
  static jclass FindClass(JNIEnv* env, const char* name, int kind, const char* label);
  static jmethodID GetMethodID(JNIEnv* env, jclass clazz, const char* name, const char* sig);
  static jmethodID GetStaticMethodID(JNIEnv* env, jclass clazz, const char* name, const char* sig);
  static jfieldID GetFieldID(JNIEnv* env, jclass clazz, const char* name, const char* sig);
  static jfieldID GetStaticFieldID(JNIEnv* env, jclass clazz, const char* name, const char* sig);
  static jobject NewObjectA(JNIEnv* env, jclass clazz, jmethodID ctor, int kind, const char* label,
                            jvalue* args);
  // Additions: the V and plain forms of NewObjectA. The plain form reports a
  // missing environment under its own name and from there on is NewObjectV.
  static jobject NewObjectV(JNIEnv* env, jclass clazz, jmethodID ctor, int kind, const char* label,
                            va_list args);
  static jobject NewObject(JNIEnv* env, jclass clazz, jmethodID ctor, int kind, const char* label,
                           ...);
  static jclass GetObjectClass(JNIEnv* env, jobject obj, int kind, const char* label);
  static bool IsInstanceOf(JNIEnv* env, jobject obj, jclass clazz);
  // The named class as a local reference when `obj` is an instance of it,
  // else null. A null name is refused with cJBExceptJNIFailure "IsInstanceOf".
  static jclass IsInstanceOf(JNIEnv* env, jobject obj, const char* className);
  static void Throw(JNIEnv* env, jthrowable throwable);
  static int EnsureLocalCapacity(JNIEnv* env, int capacity);
  static void RegisterNative(JNIEnv* env, jclass clazz, JNINativeMethod method);

  // ---- strings -------------------------------------------------------------
  static jstring NewStringUTF(JNIEnv* env, const char* text, int kind);
  static jstring NewString(JNIEnv* env, const jchar* chars, int length, int kind);
  static const jchar* GetStringChars(JNIEnv* env, jstring str, jboolean* isCopy, const char* label);
  static void ReleaseStringChars(JNIEnv* env, jstring str, const jchar* chars, const char* label);
  static const char* GetStringUTFChars(JNIEnv* env, jstring str, jboolean* isCopy,
                                       const char* label);
  static void ReleaseStringUTFChars(JNIEnv* env, jstring str, const char* chars, const char* label);
  // Additions. The length in UTF-16 units, and in bytes of modified UTF-8
  // without a terminator. A null string is refused with cJBExceptJNIFailure
  // under the wrapper's name before the VM is asked.
  static jsize GetStringLength(JNIEnv* env, jstring str);
  static jsize GetStringUTFLength(JNIEnv* env, jstring str);

  // ---- conversions (additions) ---------------------------------------------
  /// The text of `str` as standard UTF-8 (RFC 3629): a character beyond the
  /// BMP is one four-byte sequence, U+0000 the byte 0, an unpaired surrogate
  /// U+FFFD. Borrows the characters with GetStringUTFChars and gives them back
  /// before it returns, also when it throws. A null `str` is refused with
  /// cJBExceptJNIFailure "toStdString"; otherwise throws what
  /// GetStringUTFChars throws, and std::bad_alloc.
  static std::string toStdString(JNIEnv* env, jstring str);
  /// The UTF-16 text of `str`, unit for unit (GetStringChars). A null `str`
  /// is refused with cJBExceptJNIFailure "toStdU16String"; otherwise throws
  /// what GetStringChars and GetStringLength throw, and std::bad_alloc.
  static std::u16string toStdU16String(JNIEnv* env, jstring str);
  /// A new Java string of the standard UTF-8 `text`, in the reference kind
  /// `kind` (the caller owns a global or weak one). A malformed sequence
  /// becomes U+FFFD, one for each maximal ill-formed part, as Java's own
  /// decoder reads it; a zero byte is U+0000. Throws what NewString throws;
  /// a text of more than 2^31 - 1 bytes is refused with cJBExceptJNIFailure
  /// "toJavaString".
  static jstring toJavaString(JNIEnv* env, std::string_view text, int kind);
  /// A new Java string of the UTF-16 `text`, unit for unit (NewString; lone
  /// surrogates stay as they are), in the reference kind `kind`. Throws what
  /// NewString throws; a text of more than 2^31 - 1 units is refused with
  /// cJBExceptJNIFailure "toJavaString".
  static jstring toJavaString(JNIEnv* env, std::u16string_view text, int kind);

  // ---- local frames (additions) --------------------------------------------
  // A new frame for at least `capacity` local references. A frame the VM
  // refuses is cJBExceptJNIFailure "PushLocalFrame" (cJBExceptJavaException if
  // the VM raised an exception), and there is then nothing to pop.
  static void PushLocalFrame(JNIEnv* env, int capacity);
  // Ends the innermost frame, freeing its local references. `result` (one of
  // them, or null) comes back as a new reference of the enclosing frame in the
  // kind asked for; null gives null.
  static jobject PopLocalFrame(JNIEnv* env, jobject result, int kind, const char* label);

  // ---- method invocation ---------------------------------------------------
#define ZOR_EBUTIL_DECLARE_CALLS(Name, Type, ArrayType)                                         \
  static Type Call##Name##MethodA(JNIEnv* env, jobject obj, jmethodID methodID,                 \
                                  const char* label, jvalue* args);                             \
  static Type Call##Name##MethodV(JNIEnv* env, jobject obj, jmethodID methodID,                 \
                                  const char* label, va_list args);                             \
  static Type Call##Name##Method(JNIEnv* env, jobject obj, jmethodID methodID,                  \
                                 const char* label, ...);                                       \
  static Type CallStatic##Name##MethodA(JNIEnv* env, jclass clazz, jmethodID methodID,          \
                                        const char* label, jvalue* args);                       \
  static Type CallStatic##Name##MethodV(JNIEnv* env, jclass clazz, jmethodID methodID,          \
                                        const char* label, va_list args);                       \
  static Type CallStatic##Name##Method(JNIEnv* env, jclass clazz, jmethodID methodID,           \
                                       const char* label, ...);
  ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DECLARE_CALLS)
#undef ZOR_EBUTIL_DECLARE_CALLS

  static void CallVoidMethodA(JNIEnv* env, jobject obj, jmethodID methodID, const char* label,
                              jvalue* args);
  static void CallStaticVoidMethodA(JNIEnv* env, jclass clazz, jmethodID methodID,
                                    const char* label, jvalue* args);
  static jobject CallObjectMethodA(JNIEnv* env, jobject obj, jmethodID methodID, int kind,
                                   const char* label, jvalue* args);
  static jobject CallStaticObjectMethodA(JNIEnv* env, jclass clazz, jmethodID methodID, int kind,
                                         const char* label, jvalue* args);
  static jobject CallStaticObjectMethodV(JNIEnv* env, jclass clazz, jmethodID methodID, int kind,
                                         const char* label, va_list args);
  static jobject CallStaticObjectMethod(JNIEnv* env, jclass clazz, jmethodID methodID, int kind,
                                        const char* label, ...);
  // Additions: the V and plain forms of the void and instance object calls.
  // Like CallStaticObjectMethod, each plain form reports a missing
  // environment under its own name and from there on is its V form.
  static void CallVoidMethodV(JNIEnv* env, jobject obj, jmethodID methodID, const char* label,
                              va_list args);
  static void CallVoidMethod(JNIEnv* env, jobject obj, jmethodID methodID, const char* label,
                             ...);
  static void CallStaticVoidMethodV(JNIEnv* env, jclass clazz, jmethodID methodID,
                                    const char* label, va_list args);
  static void CallStaticVoidMethod(JNIEnv* env, jclass clazz, jmethodID methodID,
                                   const char* label, ...);
  static jobject CallObjectMethodV(JNIEnv* env, jobject obj, jmethodID methodID, int kind,
                                   const char* label, va_list args);
  static jobject CallObjectMethod(JNIEnv* env, jobject obj, jmethodID methodID, int kind,
                                  const char* label, ...);

  // ---- arrays --------------------------------------------------------------
#define ZOR_EBUTIL_DECLARE_ARRAYS(Name, Type, ArrayType)                                        \
  static void Get##Name##ArrayRegion(JNIEnv* env, ArrayType array, jsize start, jsize len,      \
                                     Type* buf);                                                \
  static void Set##Name##ArrayRegion(JNIEnv* env, ArrayType array, int start, int len,          \
                                     Type* buf, const char* label);                             \
  static jobject New##Name##Array(JNIEnv* env, int length, int kind, const char* label);        \
  static Type* Get##Name##ArrayElements(JNIEnv* env, ArrayType array, const char* label);       \
  static void Release##Name##ArrayElements(JNIEnv* env, ArrayType array, Type* elems,           \
                                           const char* label);                                  \
  static void Get##Name##Array(JNIEnv* env, ArrayType array, Type* buf);
  ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DECLARE_ARRAYS)
#undef ZOR_EBUTIL_DECLARE_ARRAYS

  static jsize GetArrayLength(JNIEnv* env, jarray array);
  static jobjectArray NewObjectArray(JNIEnv* env, jsize length, jclass elementClass, int kind,
                                     const char* label);
  static jobject GetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index, int kind,
                                       const char* label);
  static void SetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index, jobject value,
                                    const char* label);

  // ---- fields --------------------------------------------------------------
#define ZOR_EBUTIL_DECLARE_FIELDS(Name, Type, ArrayType)                                        \
  static Type Get##Name##Field(JNIEnv* env, jobject obj, jfieldID fieldID);                     \
  static void Set##Name##Field(JNIEnv* env, jobject obj, jfieldID fieldID, Type value);         \
  static Type GetStatic##Name##Field(JNIEnv* env, jclass clazz, jfieldID fieldID);              \
  static void SetStatic##Name##Field(JNIEnv* env, jclass clazz, jfieldID fieldID, Type value);
  ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DECLARE_FIELDS)
#undef ZOR_EBUTIL_DECLARE_FIELDS

  static jobject GetObjectField(JNIEnv* env, jobject obj, jfieldID fieldID, int kind,
                                const char* label);
  static jobject GetStaticObjectField(JNIEnv* env, jclass clazz, jfieldID fieldID, int kind,
                                      const char* label);
  static void SetObjectField(JNIEnv* env, jobject obj, jfieldID fieldID, jobject value);
  static void SetStaticObjectField(JNIEnv* env, jclass clazz, jfieldID fieldID, jobject value);

private:
  friend struct zor_ebutil_detail::Frame;

  virtual ~cJBJNI();

  static void checkForException(JNIEnv* env, const char* expectedClassName, const char* label);
  static jobject convertReference(JNIEnv* env, jobject* out, jobject ref, int kind,
                                  const char* label, const char* opName);
  static jmethodID getMethodID(JNIEnv* env, int isStatic, jclass clazz, const char* name,
                               const char* sig);
  static jfieldID getFieldID(JNIEnv* env, int isStatic, jclass clazz, const char* name,
                             const char* sig);
  // Hooks around JNI calls; nothing calls them.
  static void preJNICall();
  static void postJNICall();

  static bool m_bCheckExceptions;
  static cJBExceptionHandler* m_exceptionHandler;
  static char* (*m_pfAllocateMemory)(int);
  static void (*m_pfFreeMemory)(char*);
  static cJBJNIRefTracker g_referenceTracker;
};

// Addition: a local frame for the extent of a C++ scope. The constructor
// pushes it (cJBJNI::PushLocalFrame, null env: the default one), the
// destructor pops it unless pop() already did. The destructor neither checks
// for nor clears a pending Java exception, so one raised on purpose (with
// cJBJNI::Throw, for the Java caller of a native method) stays pending.
class ZOR_EBUTIL_API cJBLocalFrame {
public:
  explicit cJBLocalFrame(JNIEnv* env, int capacity = 16);
  ~cJBLocalFrame();
  cJBLocalFrame(const cJBLocalFrame&) = delete;
  cJBLocalFrame& operator=(const cJBLocalFrame&) = delete;

  // Ends the frame now, keeping `result` as cJBJNI::PopLocalFrame does. A
  // frame already popped is refused with cJBExceptJNIFailure "PopLocalFrame".
  jobject pop(jobject result, int kind, const char* label);

private:
  JNIEnv* m_hJNI;
  bool m_bPushed;
};

// Empty helper classes kept for the bridge's clients.
class ZOR_EBUTIL_API cJBJNIUtil {
public:
  cJBJNIUtil(const cJBJNIUtil&);
  cJBJNIUtil& operator=(const cJBJNIUtil&);

private:
  virtual ~cJBJNIUtil();
};

class ZOR_EBUTIL_API cJBFPE {
public:
  cJBFPE& operator=(const cJBFPE&);
};

#endif
