#ifndef ZOR_EBUTIL_CJBJNI_H
#define ZOR_EBUTIL_CJBJNI_H

#include <jni.h>

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "../zor_ebutil_export.h"
#include "../errors/cJBExcept.h"

/// \file
/// The guarded JNI calls (cJBJNI), the reference tracker, the local-frame
/// scope and the empty helper classes.

/// The eight primitive types of the wrapper families, always in this order:
/// `X(Name, value type, array handle type)`, from Boolean to Double. Applied to
/// a macro of the client's, it writes one line per type.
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
struct WrapperSteps;
struct TestAccess;
}

/// Told of every reference and buffer the library obtains or gives back. It
/// keeps no notes; it is the place where a debugging build would. The one
/// instance is cJBJNI's; none of its operations throws.
class ZOR_EBUTIL_API cJBJNIRefTracker {
public:
  /// An empty tracker.
  cJBJNIRefTracker();
  /// Nothing to release.
  virtual ~cJBJNIRefTracker();

  /// Told that `p` (a reference or buffer, named by the caller's `label`) was
  /// obtained. Records nothing.
  void trackReference(const void* p, const char* label);
  /// Told that `p` was given back. Records nothing.
  void untrackReference(const void* p, const char* label);
  /// Forgets every note (there are none).
  void reset();
  /// Writes "showHangingRefs\n" to standard output and flushes all streams.
  void showHangingRefs();
  /// Logs the references still held: nothing, as none are noted.
  void logHangingRefs();
};

/// Guarded JNI calls, each a static member named after the JNI function it
/// calls. Every wrapper:
/// 1. takes the environment it is given, else the default one from init();
///    with neither it reports "<name> Error: env=(nil)" and stops the process
///    on an assertion, in every build;
/// 2. calls the VM through the environment's function table;
/// 3. checks for a pending Java exception: it is cleared, shown to the
///    handler of registerExceptionHandler(), and thrown as
///    cJBExceptJavaException whose message is the wrapper's name (the V
///    form's name for the plain call forms);
/// 4. refuses a failed call (an empty result, an error status, a null handle
///    the VM would crash on) with cJBExceptJNIFailure under the wrapper's name;
/// 5. hands a new reference back in the kind asked for (`kind`): GLOBAL_REF and
///    WEAKGLOBAL_REF give a reference the caller owns and deletes (the VM's
///    local one is deleted); every other kind gives the local reference, which
///    the caller's JNI frame owns.
///
/// `label` arguments name the caller's use for the reference tracker; they
/// are never printed except where a member says so. The layer keeps its state
/// in process-wide statics, starts no thread and takes no lock; a `JNIEnv`
/// serves only its own thread.
class ZOR_EBUTIL_API cJBJNI {
public:
  /// \name Reference kinds
  /// Only GLOBAL_REF and WEAKGLOBAL_REF change the reference a wrapper
  /// returns; every other value yields the VM's local reference.
  ///@{
  static const int LOCAL_REF = 1;       ///< The VM's local reference.
  static const int GLOBAL_REF = 2;      ///< A global reference, the caller's to delete.
  static const int WEAKGLOBAL_REF = 3;  ///< A weak global reference, the caller's to delete.
  static const int STRING_REF = 4;      ///< A label of the tracker; yields the local reference.
  static const int ARRAY_REF = 5;       ///< A label of the tracker; yields the local reference.
  static const int MEMORY_REF = 6;      ///< A label of the tracker; yields the local reference.
  static const int CLIENT_REF = 7;      ///< A label of the tracker; yields the local reference.
  ///@}

  /// \name States of the exception check
  ///@{
  static int EXCEPTION_OK;                ///< 0: no exception was pending.
  static int EXCEPTION_INVALID;           ///< 1.
  static int EXCEPTION_PROCESSING_ERROR;  ///< 2.
  ///@}

  /// The default environment, used when a caller passes none; set by init(),
  /// null after cleanup(). Valid only on the thread it belongs to.
  static JNIEnv* m_hJNI;

  /// Copies nothing (the class has no instance data).
  cJBJNI(const cJBJNI&);
  /// Copies nothing; returns this object.
  cJBJNI& operator=(const cJBJNI&);

  // ---- call frame ----------------------------------------------------------
  /// Makes `env` the default environment, for calls given none. Never throws.
  static void init(JNIEnv* env);
  /// Forgets the default environment. Never throws.
  static void cleanup();
  /// Registers the handler that sees each Java exception before it is thrown
  /// as cJBExceptJavaException (null: none). The handler stays the caller's
  /// and must outlive its registration.
  static void registerExceptionHandler(cJBExceptionHandler* handler);
  /// Addition: the handler registered with registerExceptionHandler, or null.
  /// The client keeps owning it.
  static cJBExceptionHandler* getExceptionHandler();
  /// Registers the allocation callback of bridge memory (allocateMemory). A
  /// callback once set can be replaced but not removed: null is ignored.
  static void registerAllocateMemoryCB(char* (*cb)(int));
  /// Registers the free callback of bridge memory (freeMemory); null is
  /// ignored, as for registerAllocateMemoryCB().
  static void registerFreeMemoryCB(void (*cb)(char*));
  /// `size` bytes of bridge memory, from the registered callback, else from
  /// the global `operator new`; the caller owns them and gives them back with
  /// freeMemory(). Null when a callback yields none; `operator new` throws
  /// `std::bad_alloc` when it has no memory (a negative size too).
  static char* allocateMemory(int size);
  /// Gives back a buffer of allocateMemory() (or of a text answer of
  /// cJBReflUtil) through the registered callback, else `operator delete`.
  /// Null is given to the callback as it is.
  static void freeMemory(char* p);
  /// Turns the exception check off for the whole process: Java exceptions
  /// then stay pending for the caller (failed calls still throw).
  static void suspendExceptionChecking();
  /// Turns the check on again; one resume ends any number of suspends.
  static void resumeExceptionChecking();
  /// Tells the tracker of a reference or buffer of the client's.
  static void trackClientReference(void* p, const char* label);
  /// Tells the tracker that a client's reference or buffer was given back.
  static void untrackClientReference(void* p, const char* label);
  /// cJBJNIRefTracker::showHangingRefs(): writes "showHangingRefs\n".
  static void showHangingReferences();
  /// cJBJNIRefTracker::logHangingRefs().
  static void logHangingReferences();
  /// The name of a reference kind ("local", "global", "weakGlobal", "string",
  /// "array", "memory", "client"), or "*** unknown"; a static string.
  static const char* getTypeName(int kind);
  /// The VM's JNI version (`JNI_VERSION_1_8` is 0x00010008). Throws as every
  /// wrapper does.
  static int GetVersion(JNIEnv* env);

  /// \name References
  /// These never throw and never look at a pending exception; a null
  /// reference makes no VM call, and a reference the VM does not make comes
  /// back null after a report.
  ///@{
  /// Deletes a local reference.
  static void DeleteLocalRef(JNIEnv* env, jobject ref, const char* label);
  /// Deletes a global reference.
  static void DeleteGlobalRef(JNIEnv* env, jobject ref, const char* label);
  /// Deletes a weak global reference.
  static void DeleteWeakGlobalRef(JNIEnv* env, jobject ref, const char* label);
  /// A new global reference to `ref`, owned by the caller (DeleteGlobalRef), or null.
  static jobject NewGlobalRef(JNIEnv* env, jobject ref, const char* label);
  /// A new weak global reference to `ref`, owned by the caller
  /// (DeleteWeakGlobalRef), or null.
  static jobject NewWeakGlobalRef(JNIEnv* env, jobject ref, const char* label);
  /// Stores a new global reference to `ref` in `*slot` (null for a null `ref`,
  /// or after a report when none is made). What the slot held is overwritten,
  /// not deleted.
  static void setGlobalReference(JNIEnv* env, jobject* slot, jobject ref, const char* label);
  /// setGlobalReference() for a weak global reference.
  static void setWeakGlobalReference(JNIEnv* env, jobject* slot, jobject ref, const char* label);
  /// Deletes the global reference in `*slot`, if any, and sets the slot to null.
  static void deleteGlobalReference(JNIEnv* env, jobject* slot, const char* label);
  /// deleteGlobalReference() for a weak global reference.
  static void deleteWeakGlobalReference(JNIEnv* env, jobject* slot, const char* label);
  /// A new weak global reference to `ref`, owned by the caller, or null
  /// (after a report when the VM makes none).
  static jobject copyReferenceToWeakReference(JNIEnv* env, jobject ref, const char* label);
  ///@}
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

  // ---- class loaders (additions) -------------------------------------------
  /// The one line of a native library's JNI_OnLoad:
  /// `return cJBJNI::onLoad(vm);`. Remembers the VM and learns the class
  /// loader of the class that loaded the library (the caller of
  /// System.loadLibrary), so that FindClass finds that loader's classes on
  /// threads native code attached too (see FindClass). Returns the JNI
  /// version to answer, JNI_VERSION_1_8. Never throws.
  static jint onLoad(JavaVM* vm);
  /// The one line of a native library's JNI_OnUnload: `cJBJNI::onUnload(vm);`.
  /// Releases what the library holds for loaders that are gone (the one
  /// being unloaded among them). Never throws.
  static void onUnload(JavaVM* vm);
  /// Adds `loader` (a java.lang.ClassLoader; null: nothing) to the loaders
  /// FindClass falls back on, after those learned before. Held by a weak
  /// reference: it does not keep the loader alive.
  static void useClassLoader(JNIEnv* env, jobject loader);
  /// What cJBNative calls on entry: the first time, learns the class loader
  /// of the class whose native method is running (unless it is the system
  /// loader, which FindClass uses anyway). Never throws.
  static void noteNativeCaller(JNIEnv* env) noexcept;

  // ---- classes, members and objects ----------------------------------------
  /// Copies `name` into the caller's `*buffer` (at least strlen(name) + 1
  /// bytes) with every '.' turned into '/'; a null name leaves an empty name.
  static void createFullyQualifiedClassname(const char* name, char** buffer);
  /// The class of a dotted or slashed name, in the kind asked for. The
  /// caller's string is never changed. A null name, or an allocator that
  /// yields no buffer for the name's copy, is refused with cJBExceptJNIFailure
  /// "FindClass" before the VM is asked; a class the VM cannot find is
  /// cJBExceptJavaException "FindClass".
  static jclass FindClass(JNIEnv* env, const char* name, int kind, const char* label);
  /// An instance method's ID. The VM's `NoSuchMethodError` is cleared silently
  /// and ends in cJBExceptJNIFailure "getMethodID"; a null class is refused
  /// with cJBExceptJNIFailure before the VM is asked.
  static jmethodID GetMethodID(JNIEnv* env, jclass clazz, const char* name, const char* sig);
  /// A static method's ID; fails as GetMethodID() does.
  static jmethodID GetStaticMethodID(JNIEnv* env, jclass clazz, const char* name, const char* sig);
  /// An instance field's ID. The VM's `NoSuchFieldError` is cleared silently
  /// and ends in cJBExceptJNIFailure "getFieldID objectID=s NULL".
  static jfieldID GetFieldID(JNIEnv* env, jclass clazz, const char* name, const char* sig);
  /// A static field's ID; fails as GetFieldID() does.
  static jfieldID GetStaticFieldID(JNIEnv* env, jclass clazz, const char* name, const char* sig);
  /// A new object made by the constructor `ctor` with the arguments `args`,
  /// in the kind asked for. A null class is refused with cJBExceptJNIFailure
  /// "NewObjectA"; a throwing constructor is cJBExceptJavaException.
  static jobject NewObjectA(JNIEnv* env, jclass clazz, jmethodID ctor, int kind, const char* label,
                            jvalue* args);
  /// Addition: NewObjectA() with a `va_list`.
  static jobject NewObjectV(JNIEnv* env, jclass clazz, jmethodID ctor, int kind, const char* label,
                            va_list args);
  /// Addition: NewObjectA() with variable arguments. It reports a missing
  /// environment under its own name and from there on is NewObjectV().
  static jobject NewObject(JNIEnv* env, jclass clazz, jmethodID ctor, int kind, const char* label,
                           ...);
  /// The class of `obj`, in the kind asked for. A null object is refused with
  /// cJBExceptJNIFailure "GetObjectClass".
  static jclass GetObjectClass(JNIEnv* env, jobject obj, int kind, const char* label);
  /// Whether `obj` is an instance of `clazz` (a null object is an instance of
  /// every class). A null class is refused with cJBExceptJNIFailure.
  static bool IsInstanceOf(JNIEnv* env, jobject obj, jclass clazz);
  /// The named class as a local reference, the caller's to delete, when `obj`
  /// is an instance of it, else null. A null name is refused with
  /// cJBExceptJNIFailure "IsInstanceOf".
  static jclass IsInstanceOf(JNIEnv* env, jobject obj, const char* className);
  /// Raises `throwable` in the VM and leaves it pending (no exception check),
  /// for the Java caller of a native method. A null throwable, or one the VM
  /// refuses, is cJBExceptJNIFailure "Throw".
  static void Throw(JNIEnv* env, jthrowable throwable);
  /// Addition: raises a new `className` (dotted or slashed, found as
  /// FindClass() finds it) made with the standard UTF-8 `message` (null: no
  /// message) and leaves it pending, as Throw() does. A null or unknown class
  /// name throws what FindClass() throws; a class the VM cannot make the
  /// exception of (one that is no Throwable, or has no constructor taking a
  /// String) is cJBExceptJNIFailure "ThrowNew", with nothing pending; a
  /// constructor that throws is the failure of the call: its exception is
  /// cJBExceptJavaException "ThrowNew" (after the handler saw it).
  static void ThrowNew(JNIEnv* env, const char* className, const char* message);
  /// Asks the VM for room for `capacity` more local references; returns the
  /// VM's status (0 when granted). Addition: a negative capacity is refused
  /// with cJBExceptJNIFailure "EnsureLocalCapacity" before the VM is asked
  /// (under -Xcheck:jni the VM would stop the process on it).
  static int EnsureLocalCapacity(JNIEnv* env, int capacity);
  /// Registers one native method of `clazz`. A registration the VM refuses is
  /// cJBExceptJavaException "RegisterNative"; a null class cJBExceptJNIFailure.
  static void RegisterNative(JNIEnv* env, jclass clazz, JNINativeMethod method);

  // ---- strings -------------------------------------------------------------
  /// A new Java string of the modified UTF-8 `text`, in the kind asked for; a
  /// null text gives null at once, without an environment.
  static jstring NewStringUTF(JNIEnv* env, const char* text, int kind);
  /// A new Java string of `length` UTF-16 units, in the kind asked for; null
  /// `chars` give null at once.
  static jstring NewString(JNIEnv* env, const jchar* chars, int length, int kind);
  /// The UTF-16 units of `str` (not zero-terminated), lent by the VM until
  /// ReleaseStringChars(); null for a null string. Do not call a wrapper that
  /// may throw while they are lent without releasing them first.
  static const jchar* GetStringChars(JNIEnv* env, jstring str, jboolean* isCopy, const char* label);
  /// Gives back the units of GetStringChars(); null `chars` return at once.
  static void ReleaseStringChars(JNIEnv* env, jstring str, const jchar* chars, const char* label);
  /// The modified UTF-8 of `str`, zero-terminated, lent by the VM until
  /// ReleaseStringUTFChars(); null for a null string.
  static const char* GetStringUTFChars(JNIEnv* env, jstring str, jboolean* isCopy,
                                       const char* label);
  /// Gives back the text of GetStringUTFChars(); null `chars` return at once.
  static void ReleaseStringUTFChars(JNIEnv* env, jstring str, const char* chars, const char* label);
  /// Addition: the length of `str` in UTF-16 units. A null string is refused
  /// with cJBExceptJNIFailure "GetStringLength" before the VM is asked.
  static jsize GetStringLength(JNIEnv* env, jstring str);
  /// Addition: the length of `str` in bytes of modified UTF-8, without a
  /// terminator. A null string is refused with cJBExceptJNIFailure
  /// "GetStringUTFLength".
  static jsize GetStringUTFLength(JNIEnv* env, jstring str);

  // ---- conversions (additions) ---------------------------------------------
  /// The text of `str` as standard UTF-8 (RFC 3629): a character beyond the
  /// BMP is one four-byte sequence, U+0000 the byte 0, an unpaired surrogate
  /// U+FFFD. Borrows the characters with the VM's GetStringUTFChars and gives
  /// them back before it returns, also when it throws; text without U+0000
  /// and surrogates is copied as it stands. A null `str` is refused with
  /// cJBExceptJNIFailure "toStdString"; otherwise throws what the VM's
  /// GetStringUTFChars raises (cJBExceptJavaException "GetStringUTFChars",
  /// cJBExceptJNIFailure of that name when it gives nothing and raises
  /// nothing), and std::bad_alloc.
  static std::string toStdString(JNIEnv* env, jstring str);
  /// The UTF-16 text of `str`, unit for unit (GetStringChars). A null `str`
  /// is refused with cJBExceptJNIFailure "toStdU16String"; otherwise throws
  /// what GetStringChars and GetStringLength throw, and std::bad_alloc.
  static std::u16string toStdU16String(JNIEnv* env, jstring str);
  /// A new Java string of the standard UTF-8 `text`, in the reference kind
  /// `kind` (the caller owns a global or weak one). A malformed sequence
  /// becomes U+FFFD, one for each maximal ill-formed part, as Java's own
  /// decoder reads it; a zero byte is U+0000. ASCII goes to NewStringUTF as
  /// it stands (a view of fewer than 1024 bytes by way of a copy on the
  /// stack, for its terminator); any other text is decoded here and made with
  /// NewString. Throws what the VM call raises (cJBExceptJavaException
  /// "NewStringUTF" or "NewString"; cJBExceptJNIFailure of that name when it
  /// gives nothing and raises nothing); a text of more than 2^31 - 1 bytes is
  /// refused with cJBExceptJNIFailure "toJavaString".
  static jstring toJavaString(JNIEnv* env, std::string_view text, int kind);
  /// Addition: as the std::string_view form, for text that carries its
  /// terminator, so that ASCII goes to NewStringUTF without a copy, at any
  /// length.
  static jstring toJavaString(JNIEnv* env, const std::string& text, int kind);
  /// Addition: as the std::string form, for a zero-terminated `text`; a null
  /// `text` is refused with cJBExceptJNIFailure "toJavaString".
  static jstring toJavaString(JNIEnv* env, const char* text, int kind);
  /// A new Java string of the UTF-16 `text`, unit for unit (NewString; lone
  /// surrogates stay as they are), in the reference kind `kind`. Throws what
  /// NewString throws; a text of more than 2^31 - 1 units is refused with
  /// cJBExceptJNIFailure "toJavaString".
  static jstring toJavaString(JNIEnv* env, std::u16string_view text, int kind);

  // ---- the C++ layer's own exception check (addition) ----------------------
  /// Addition: the rest of the exception check for a JNI call that the
  /// caller made itself and whose ExceptionCheck said an exception is
  /// pending: what every wrapper's check does then, with `name` as the
  /// wrapper's name. The exception is cleared, shown to the registered
  /// handler and thrown as cJBExceptJavaException `name`; nothing is done
  /// while checking is suspended, or when nothing is pending after all. The
  /// typed handles and the conversions call it, so that a call of theirs with
  /// nothing pending costs one ExceptionCheck and no ExceptionClear. `env`
  /// null: the default environment.
  static void checkPendingException(JNIEnv* env, const char* name);

  // ---- local frames (additions) --------------------------------------------
  /// Addition: a new frame for at least `capacity` local references. A frame
  /// the VM refuses, and a negative capacity (refused before the VM is
  /// asked), is cJBExceptJNIFailure "PushLocalFrame" (cJBExceptJavaException
  /// if the VM raised an exception), and there is then nothing to pop.
  static void PushLocalFrame(JNIEnv* env, int capacity);
  /// Addition: ends the innermost frame, freeing its local references.
  /// `result` (one of them, or null) comes back as a new reference of the
  /// enclosing frame in the kind asked for; null gives null.
  static jobject PopLocalFrame(JNIEnv* env, jobject result, int kind, const char* label);

  // ---- method invocation ---------------------------------------------------
  /// \name Method calls of the eight primitive types
///@{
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
  /// `Call<T>Method{A,V,}` call an instance method of `obj`,
  /// `CallStatic<T>Method{A,V,}` a static method of `clazz`, with the
  /// arguments as a `jvalue` array (A), a `va_list` (V) or variable arguments
  /// (following C's promotions: a `jfloat` arrives as a `float` parameter).
  /// Each returns the method's result exactly as the VM gives it. A null
  /// target is refused with cJBExceptJNIFailure before the VM is asked; a
  /// throwing method is cJBExceptJavaException under the A or V form's name.
  /// A plain form reports a missing environment under its own name.
    ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DECLARE_CALLS)
#undef ZOR_EBUTIL_DECLARE_CALLS
  ///@}

  /// \name Void and object method calls
  /// As the primitive calls above. The object forms return the result in the
  /// kind asked for (null stays null). The V and plain forms of the void calls
  /// and of CallObjectMethodA are additions; like CallStaticObjectMethod, each
  /// plain form reports a missing environment under its own name and from
  /// there on is its V form.
  ///@{
  /// Calls a void instance method of `obj` with `args`.
  static void CallVoidMethodA(JNIEnv* env, jobject obj, jmethodID methodID, const char* label,
                              jvalue* args);
  /// Calls a void static method of `clazz` with `args`.
  static void CallStaticVoidMethodA(JNIEnv* env, jclass clazz, jmethodID methodID,
                                    const char* label, jvalue* args);
  /// Calls an instance method of `obj` that returns an object; the result in `kind`.
  static jobject CallObjectMethodA(JNIEnv* env, jobject obj, jmethodID methodID, int kind,
                                   const char* label, jvalue* args);
  /// Calls a static method of `clazz` that returns an object; the result in `kind`.
  static jobject CallStaticObjectMethodA(JNIEnv* env, jclass clazz, jmethodID methodID, int kind,
                                         const char* label, jvalue* args);
  /// CallStaticObjectMethodA() with a `va_list`.
  static jobject CallStaticObjectMethodV(JNIEnv* env, jclass clazz, jmethodID methodID, int kind,
                                         const char* label, va_list args);
  /// CallStaticObjectMethodA() with variable arguments.
  static jobject CallStaticObjectMethod(JNIEnv* env, jclass clazz, jmethodID methodID, int kind,
                                        const char* label, ...);
  /// Addition: CallVoidMethodA() with a `va_list`.
  static void CallVoidMethodV(JNIEnv* env, jobject obj, jmethodID methodID, const char* label,
                              va_list args);
  /// Addition: CallVoidMethodA() with variable arguments.
  static void CallVoidMethod(JNIEnv* env, jobject obj, jmethodID methodID, const char* label,
                             ...);
  /// Addition: CallStaticVoidMethodA() with a `va_list`.
  static void CallStaticVoidMethodV(JNIEnv* env, jclass clazz, jmethodID methodID,
                                    const char* label, va_list args);
  /// Addition: CallStaticVoidMethodA() with variable arguments.
  static void CallStaticVoidMethod(JNIEnv* env, jclass clazz, jmethodID methodID,
                                   const char* label, ...);
  /// Addition: CallObjectMethodA() with a `va_list`.
  static jobject CallObjectMethodV(JNIEnv* env, jobject obj, jmethodID methodID, int kind,
                                   const char* label, va_list args);
  /// Addition: CallObjectMethodA() with variable arguments.
  static jobject CallObjectMethod(JNIEnv* env, jobject obj, jmethodID methodID, int kind,
                                  const char* label, ...);
  ///@}

  // ---- arrays --------------------------------------------------------------
  /// \name Primitive arrays
///@{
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
  /// For each of the eight types: `Get<T>ArrayRegion` copies `len` elements
  /// from `start` into the caller's `buf` (it zeroes `buf[0]` first, so a
  /// non-null buffer needs room for one element); `Set<T>ArrayRegion` copies
  /// them in; `New<T>Array` makes an array of `length` in the kind asked for;
  /// `Get<T>ArrayElements` lends the elements until `Release<T>ArrayElements`,
  /// which copies changes back (mode 0); `Get<T>Array` reads the whole array
  /// into `buf` (size it with GetArrayLength). A null array is refused with
  /// cJBExceptJNIFailure under the wrapper's name; an index out of range is
  /// the VM's `ArrayIndexOutOfBoundsException`, as cJBExceptJavaException.
    ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DECLARE_ARRAYS)
#undef ZOR_EBUTIL_DECLARE_ARRAYS
  ///@}

  /// The number of elements of `array`. A null array is refused with
  /// cJBExceptJNIFailure "GetArrayLength".
  static jsize GetArrayLength(JNIEnv* env, jarray array);
  /// A new array of `length` null elements of `elementClass`, in the kind
  /// asked for. A null element class is refused with cJBExceptJNIFailure.
  static jobjectArray NewObjectArray(JNIEnv* env, jsize length, jclass elementClass, int kind,
                                     const char* label);
  /// The element at `index`, in the kind asked for (null stays null). A null
  /// array is refused with cJBExceptJNIFailure; a bad index is
  /// cJBExceptJavaException.
  static jobject GetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index, int kind,
                                       const char* label);
  /// Stores `value` at `index`. A null array is refused with
  /// cJBExceptJNIFailure; a bad index or a value of the wrong class is
  /// cJBExceptJavaException.
  static void SetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index, jobject value,
                                    const char* label);

  // ---- fields --------------------------------------------------------------
  /// \name Primitive fields
///@{
#define ZOR_EBUTIL_DECLARE_FIELDS(Name, Type, ArrayType)                                        \
  static Type Get##Name##Field(JNIEnv* env, jobject obj, jfieldID fieldID);                     \
  static void Set##Name##Field(JNIEnv* env, jobject obj, jfieldID fieldID, Type value);         \
  static Type GetStatic##Name##Field(JNIEnv* env, jclass clazz, jfieldID fieldID);              \
  static void SetStatic##Name##Field(JNIEnv* env, jclass clazz, jfieldID fieldID, Type value);
  /// For each of the eight types: `Get<T>Field` and `Set<T>Field` read and
  /// write a field of `obj`, `GetStatic<T>Field` and `SetStatic<T>Field` a
  /// static field of `clazz`; values cross unchanged. A null object is refused
  /// with cJBExceptJNIFailure under the wrapper's name.
    ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DECLARE_FIELDS)
#undef ZOR_EBUTIL_DECLARE_FIELDS
  ///@}

  /// \name Object fields
  /// As the primitive fields; the Get forms return the value in the kind asked
  /// for (null stays null).
  ///@{
  /// The object field of `obj`, in `kind`.
  static jobject GetObjectField(JNIEnv* env, jobject obj, jfieldID fieldID, int kind,
                                const char* label);
  /// The static object field of `clazz`, in `kind`.
  static jobject GetStaticObjectField(JNIEnv* env, jclass clazz, jfieldID fieldID, int kind,
                                      const char* label);
  /// Stores `value` in the object field of `obj`.
  static void SetObjectField(JNIEnv* env, jobject obj, jfieldID fieldID, jobject value);
  /// Stores `value` in the static object field of `clazz`.
  static void SetStaticObjectField(JNIEnv* env, jclass clazz, jfieldID fieldID, jobject value);
  ///@}

  // ---- the rest of the JNI surface (additions) -------------------------------
  // Each wrapper below keeps the frame of the others: the environment given,
  // else the default one; the exception check under the wrapper's name; a
  // null handle the VM would read refused with cJBExceptJNIFailure under that
  // name before the VM is asked; a failed call (an error status, an empty
  // result) refused with cJBExceptJNIFailure; new references in the kind
  // asked for.

  /// \name Objects (additions)
  ///@{
  /// Addition: whether `a` and `b` refer to the same object (two nulls do; a
  /// weak reference whose object was collected is the same as null).
  static bool IsSameObject(JNIEnv* env, jobject a, jobject b);
  /// Addition: the kind of the reference `obj` (JNILocalRefType,
  /// JNIGlobalRefType, JNIWeakGlobalRefType, or JNIInvalidRefType, which null
  /// is).
  static jobjectRefType GetObjectRefType(JNIEnv* env, jobject obj);
  /// Addition: a new object of `clazz` whose constructor is not run (fields
  /// zero), in the kind asked for. A null class is refused; an abstract class
  /// or an interface is the VM's `InstantiationException`, as
  /// cJBExceptJavaException "AllocObject".
  static jobject AllocObject(JNIEnv* env, jclass clazz, int kind, const char* label);
  /// Addition: enters the monitor of `obj` (Java's `synchronized`), waiting
  /// for it as long as it takes. A null object is refused; a status the VM
  /// reports as failed is cJBExceptJNIFailure "MonitorEnter". Prefer the
  /// scoped cJBMonitor, which always exits.
  static void MonitorEnter(JNIEnv* env, jobject obj);
  /// Addition: exits the monitor of `obj` entered through JNI. A monitor the
  /// thread does not own is the VM's `IllegalMonitorStateException`, as
  /// cJBExceptJavaException "MonitorExit"; a null object is refused.
  static void MonitorExit(JNIEnv* env, jobject obj);
  ///@}

  /// \name Direct buffers (additions)
  ///@{
  /// Addition: a new direct `java.nio.ByteBuffer` over the caller's
  /// `capacity` bytes at `address` (which stay the caller's and must outlive
  /// the buffer), in the kind asked for. A null address, or a capacity that
  /// is negative or beyond a buffer's int range (the VM would cut it), is
  /// refused with cJBExceptJNIFailure "NewDirectByteBuffer" before the VM is
  /// asked, as is a VM without direct buffers (a null result).
  static jobject NewDirectByteBuffer(JNIEnv* env, void* address, jlong capacity, int kind,
                                     const char* label);
  /// Addition: the memory of the direct buffer `buf`. A null `buf` is refused;
  /// an object that is not a direct buffer is cJBExceptJNIFailure
  /// "GetDirectBufferAddress".
  static void* GetDirectBufferAddress(JNIEnv* env, jobject buf);
  /// Addition: the capacity in bytes of the direct buffer `buf`. A null `buf`
  /// is refused; an object that is not a direct buffer is cJBExceptJNIFailure
  /// "GetDirectBufferCapacity".
  static jlong GetDirectBufferCapacity(JNIEnv* env, jobject buf);
  ///@}

  /// \name Critical regions and string regions (additions)
  /// While elements or characters of a Get...Critical are held, the thread
  /// is in a critical region: no other JNI call may run (no wrapper, no
  /// callback into Java, no blocking on another Java thread) until the
  /// matching Release. So the Get forms make no exception check when they
  /// succeed; the scoped cJBCriticalArray and cJBCriticalString ask for the
  /// length before they enter the region.
  ///@{
  /// Addition: the elements of the primitive array `array`, possibly without
  /// a copy, until ReleasePrimitiveArrayCritical. A null array is refused; a
  /// VM that hands out none is cJBExceptJNIFailure
  /// "GetPrimitiveArrayCritical" (after the exception check).
  static void* GetPrimitiveArrayCritical(JNIEnv* env, jarray array, jboolean* isCopy,
                                         const char* label);
  /// Addition: gives back the elements of GetPrimitiveArrayCritical with the
  /// release `mode` (0: copied back and freed, JNI_COMMIT: copied back,
  /// JNI_ABORT: dropped), then makes the exception check. A null array is
  /// refused; null `elems` return at once.
  static void ReleasePrimitiveArrayCritical(JNIEnv* env, jarray array, void* elems, jint mode,
                                            const char* label);
  /// Addition: the UTF-16 units of `str` (not zero-terminated), possibly
  /// without a copy, until ReleaseStringCritical. A null string is refused;
  /// a VM that hands out none is cJBExceptJNIFailure "GetStringCritical".
  static const jchar* GetStringCritical(JNIEnv* env, jstring str, jboolean* isCopy,
                                        const char* label);
  /// Addition: gives back the units of GetStringCritical, then makes the
  /// exception check. A null string is refused; null `chars` return at once.
  static void ReleaseStringCritical(JNIEnv* env, jstring str, const jchar* chars,
                                    const char* label);
  /// Addition: copies the `len` UTF-16 units of `str` from `start` into
  /// `buf`. A null string, or a null `buf` for a `len` other than 0, is
  /// refused; a region outside the string is the VM's
  /// `StringIndexOutOfBoundsException`, as cJBExceptJavaException.
  static void GetStringRegion(JNIEnv* env, jstring str, jsize start, jsize len, jchar* buf);
  /// Addition: the `len` UTF-16 units of `str` from `start` as modified
  /// UTF-8 into `buf`, zero-terminated (room for 3 * len + 1 bytes always
  /// suffices; GetStringUTFLength sizes a whole string). Refuses and fails as
  /// GetStringRegion.
  static void GetStringUTFRegion(JNIEnv* env, jstring str, jsize start, jsize len, char* buf);
  ///@}

  /// \name Classes, reflection, natives and the VM (additions)
  ///@{
  /// Addition: the superclass of `clazz` in the kind asked for, or null for
  /// java.lang.Object, an interface or a primitive type. A null class is
  /// refused.
  static jclass GetSuperclass(JNIEnv* env, jclass clazz, int kind, const char* label);
  /// Addition: whether a value of class `sub` can be assigned to `sup` (Java's
  /// `sup.isAssignableFrom(sub)`). A null class on either side is refused.
  static bool IsAssignableFrom(JNIEnv* env, jclass sub, jclass sup);
  /// Addition: the module of `clazz` (a `java.lang.Module`, JNI 9 and later)
  /// in the kind asked for. A VM of an older JNI version has no such
  /// function: it is refused with cJBExceptJNIFailure "GetModule" without
  /// being asked, as is a null class.
  static jobject GetModule(JNIEnv* env, jclass clazz, int kind, const char* label);
  /// Addition: the method ID of the `java.lang.reflect.Method` or
  /// `Constructor` `method`. A null method is refused; a VM that gives no ID
  /// is cJBExceptJNIFailure "FromReflectedMethod".
  static jmethodID FromReflectedMethod(JNIEnv* env, jobject method);
  /// Addition: the field ID of the `java.lang.reflect.Field` `field`; refused
  /// and failing as FromReflectedMethod.
  static jfieldID FromReflectedField(JNIEnv* env, jobject field);
  /// Addition: the `java.lang.reflect.Method` (or `Constructor`) of the
  /// method `methodID` of `clazz`, static or not as `isStatic` says, in the
  /// kind asked for. A null class is refused; an empty result is
  /// cJBExceptJNIFailure "ToReflectedMethod".
  static jobject ToReflectedMethod(JNIEnv* env, jclass clazz, jmethodID methodID, bool isStatic,
                                   int kind, const char* label);
  /// Addition: the `java.lang.reflect.Field` of `fieldID`; as
  /// ToReflectedMethod.
  static jobject ToReflectedField(JNIEnv* env, jclass clazz, jfieldID fieldID, bool isStatic,
                                  int kind, const char* label);
  /// Addition: the VM of the environment. A status the VM reports as failed
  /// is cJBExceptJNIFailure "GetJavaVM".
  static JavaVM* GetJavaVM(JNIEnv* env);
  /// Addition: registers the `count` native methods of `methods` for `clazz`
  /// in one call (cJBNativeMethod makes a table entry from a name and a C++
  /// function). A method the class does not declare native is the VM's
  /// `NoSuchMethodError`, as cJBExceptJavaException "RegisterNatives"; a null
  /// class, a null table of a count other than 0, a negative count, or an
  /// entry without a name, a descriptor or a function is refused before the
  /// VM is asked, and so is an error status.
  static void RegisterNatives(JNIEnv* env, jclass clazz, const JNINativeMethod* methods,
                              jint count);
  /// Addition: RegisterNatives() of a whole table, its length counted by the
  /// compiler.
  template <std::size_t N>
  static void RegisterNatives(JNIEnv* env, jclass clazz, const JNINativeMethod (&methods)[N]) {
    static_assert(N <= 0x7FFFFFFF, "a table of more than 2^31 - 1 methods");
    RegisterNatives(env, clazz, methods, static_cast<jint>(N));
  }
  /// Addition: unbinds every native method registered for `clazz` (they
  /// are linked again by name on their next call). A null class is refused; an
  /// error status is cJBExceptJNIFailure "UnregisterNatives".
  static void UnregisterNatives(JNIEnv* env, jclass clazz);
  ///@}

  /// \name Non-virtual calls (additions)
  /// `CallNonvirtual<T>Method{A,V,}` call the method `methodID` of `clazz`
  /// on `obj` whatever class `obj` overrides it in (Java's `super.m()`), for
  /// the eight primitive types, void, and objects (the result in the kind
  /// asked for). They keep every rule of the other call forms; a null object
  /// or a null class is refused, and each plain form reports a missing
  /// environment under its own name and from there on is its V form.
  ///@{
#define ZOR_EBUTIL_DECLARE_NONVIRTUAL_CALLS(Name, Type, ArrayType)                             \
  static Type CallNonvirtual##Name##MethodA(JNIEnv* env, jobject obj, jclass clazz,             \
                                            jmethodID methodID, const char* label,              \
                                            jvalue* args);                                      \
  static Type CallNonvirtual##Name##MethodV(JNIEnv* env, jobject obj, jclass clazz,             \
                                            jmethodID methodID, const char* label,              \
                                            va_list args);                                      \
  static Type CallNonvirtual##Name##Method(JNIEnv* env, jobject obj, jclass clazz,              \
                                           jmethodID methodID, const char* label, ...);
  ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DECLARE_NONVIRTUAL_CALLS)
#undef ZOR_EBUTIL_DECLARE_NONVIRTUAL_CALLS
  /// Addition: calls the void method `methodID` of `clazz` on `obj` with `args`.
  static void CallNonvirtualVoidMethodA(JNIEnv* env, jobject obj, jclass clazz,
                                        jmethodID methodID, const char* label, jvalue* args);
  /// Addition: CallNonvirtualVoidMethodA() with a `va_list`.
  static void CallNonvirtualVoidMethodV(JNIEnv* env, jobject obj, jclass clazz,
                                        jmethodID methodID, const char* label, va_list args);
  /// Addition: CallNonvirtualVoidMethodA() with variable arguments.
  static void CallNonvirtualVoidMethod(JNIEnv* env, jobject obj, jclass clazz,
                                       jmethodID methodID, const char* label, ...);
  /// Addition: calls the method `methodID` of `clazz` that returns an object
  /// on `obj`; the result in `kind`.
  static jobject CallNonvirtualObjectMethodA(JNIEnv* env, jobject obj, jclass clazz,
                                             jmethodID methodID, int kind, const char* label,
                                             jvalue* args);
  /// Addition: CallNonvirtualObjectMethodA() with a `va_list`.
  static jobject CallNonvirtualObjectMethodV(JNIEnv* env, jobject obj, jclass clazz,
                                             jmethodID methodID, int kind, const char* label,
                                             va_list args);
  /// Addition: CallNonvirtualObjectMethodA() with variable arguments.
  static jobject CallNonvirtualObjectMethod(JNIEnv* env, jobject obj, jclass clazz,
                                            jmethodID methodID, int kind, const char* label, ...);
  ///@}

  /// \name Arrays and vectors (additions)
  ///@{
#define ZOR_EBUTIL_DECLARE_CONTAINERS(Name, Type, ArrayType)                                   \
  static ArrayType toJavaArray(JNIEnv* env, const std::vector<Type>& values,                    \
                               int kind = LOCAL_REF);                                           \
  static std::vector<Type> toStdVector(JNIEnv* env, ArrayType array);
  /// For each of the eight types: `toJavaArray` makes a new Java array of
  /// the elements of `values` (New<T>Array, then Set<T>ArrayRegion), in the
  /// kind asked for (a local reference by default); `toStdVector` copies the
  /// whole of `array` into a vector (GetArrayLength, then Get<T>ArrayRegion).
  /// A vector longer than a Java array can be (2^31 - 1) is refused with
  /// cJBExceptJNIFailure "toJavaArray", a null array with "toStdVector";
  /// otherwise they throw what those wrappers throw, and std::bad_alloc.
  ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_DECLARE_CONTAINERS)
#undef ZOR_EBUTIL_DECLARE_CONTAINERS
  ///@}

private:
  friend struct zor_ebutil_detail::WrapperSteps;
  friend struct zor_ebutil_detail::TestAccess;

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
  // The client's bridge-memory callbacks, null until registered; the
  // allocator below the JNI layer (base/bridge_memory.cpp) reads them here.
  static char* (*m_pfAllocateMemory)(int);
  static void (*m_pfFreeMemory)(char*);
  static cJBJNIRefTracker g_referenceTracker;
};

/// Addition: a local frame for the extent of a C++ scope. The constructor
/// pushes it (cJBJNI::PushLocalFrame, null env: the default one), the
/// destructor pops it unless pop() already did, also while an exception
/// unwinds. The destructor neither checks for nor clears a pending Java
/// exception, so one raised on purpose (with cJBJNI::Throw, for the Java
/// caller of a native method) stays pending.
class ZOR_EBUTIL_API cJBLocalFrame {
public:
  /// Pushes a frame for at least `capacity` local references; throws as
  /// cJBJNI::PushLocalFrame does (and then nothing is popped).
  explicit cJBLocalFrame(JNIEnv* env, int capacity = 16);
  /// Pops the frame unless pop() already did. Never throws.
  ~cJBLocalFrame();
  cJBLocalFrame(const cJBLocalFrame&) = delete;             ///< Not copyable.
  cJBLocalFrame& operator=(const cJBLocalFrame&) = delete;  ///< Not copyable.

  /// Ends the frame now, keeping `result` as cJBJNI::PopLocalFrame does. A
  /// frame already popped is refused with cJBExceptJNIFailure "PopLocalFrame".
  jobject pop(jobject result, int kind, const char* label);

private:
  JNIEnv* m_hJNI;
  bool m_bPushed;
};

/// An empty helper class kept for the bridge's clients: it has no instances
/// of its own (its destructor is private).
class ZOR_EBUTIL_API cJBJNIUtil {
public:
  /// Copies nothing.
  cJBJNIUtil(const cJBJNIUtil&);
  /// Copies nothing; returns this object.
  cJBJNIUtil& operator=(const cJBJNIUtil&);

private:
  virtual ~cJBJNIUtil();
};

/// An empty helper class kept for the bridge's clients.
class ZOR_EBUTIL_API cJBFPE {
public:
  /// Copies nothing; returns this object.
  cJBFPE& operator=(const cJBFPE&);
};

#endif
