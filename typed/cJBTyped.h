#ifndef ZOR_EBUTIL_TYPED_CJBTYPED_H
#define ZOR_EBUTIL_TYPED_CJBTYPED_H

/// @file
/// Addition: typed calls. Handles of Java methods, constructors and fields
/// whose JNI descriptor the compiler computes from their C++ signature, so
/// that no descriptor is ever written by hand. A handle finds its class and
/// its member ID on first use (thread-safe, no lock) and then calls the VM's
/// function of its result type inline, followed by one ExceptionCheck (a
/// field access by none: JNI's field access raises no exception); a pending
/// exception takes the wrappers' own course (cJBJNI::checkPendingException),
/// so exceptions and the exception handler behave as for every wrapper.
///
/// @code
/// ZOR_EBUTIL_JAVA_CLASS(Integer, "java/lang/Integer");
/// static const cJBStaticMethod<Integer, jint(jstring)> parseInt("parseInt");
/// jint n = parseInt(env, text);  // descriptor (Ljava/lang/String;)I
/// @endcode
///
/// Java types in a signature:
/// - the primitives jboolean, jbyte, jchar, jshort, jint, jlong, jfloat,
///   jdouble, and void as a result;
/// - jstring, jclass, jthrowable and jobject (java.lang.String, Class,
///   Throwable and Object);
/// - the primitive array handles jbooleanArray .. jdoubleArray, and
///   jobjectArray (Object[]);
/// - any class through a tag (ZOR_EBUTIL_JAVA_CLASS), whose values are
///   jobject;
/// - cJBArrayOf<E>, an array of E (any of the above but void, arrays
///   included), whose values are jobjectArray (a primitive array handle for a
///   primitive E).
///
/// Anything else (bool, int*, a class without a binary name) does not compile.
/// Arguments of reference types take the JNI reference or an owned local or
/// global reference (cJBLocalRef, cJBGlobalRef; a cJBWeakRef passes as its
/// toLocal(env)); results of reference types come back as owned local
/// references (cJBLocalRef). Handles are meant to be static: they keep what
/// they found as long as the class lives. The class is held by a weak global
/// reference, so that its class loader (and the native library it loaded)
/// can still be unloaded; cJBJNI::onUnload empties the handles whose classes
/// are gone.

#include <jni.h>

#include <atomic>

#include "../jni/cJBJNI.h"
#include "../jni/cJBRefs.h"
#include "detail/calls.h"
#include "detail/descriptor.h"
#include "detail/lookup.h"

/// Addition: declares `Name`, a tag for the Java class whose binary name is
/// `binary` ("java/util/Map$Entry"; the dotted form "java.util.Map$Entry" is
/// accepted too), at namespace or class scope (a class local to a function
/// cannot hold the name). A tag is an empty type that names a class in a
/// typed signature; its values are jobject. A struct of one's own is a tag too when it has a
/// `static constexpr const char binaryName[]` (or `const char*`) member, and
/// it may name another JNI type for its values with `using jniType = ...;`
/// (for instance jthrowable for an exception class).
#define ZOR_EBUTIL_JAVA_CLASS(Name, binary)             \
  struct Name {                                         \
    /** The class's binary name. */                     \
    static constexpr const char binaryName[] = binary;  \
  }

/// Addition: the Java array type whose elements are `Element`, for typed
/// signatures: cJBArrayOf<Point> is Point[] ("[Lpkg/Point;"), and
/// cJBArrayOf<cJBArrayOf<jint>> is int[][]. Its values are jobjectArray, or
/// the primitive array handle when `Element` is a primitive. Never made as an
/// object.
template <class Element>
struct cJBArrayOf {
  cJBArrayOf() = delete;
};

/// Addition: the C++ type in which the typed handles take a value of the Java
/// type `T` (a signature's parameter, a call's target, a field's new value).
/// For a primitive it is `T` itself (`cJBParam<jint>` is jint); for a reference
/// type (jstring, jclass, jthrowable, jobject, a tag, an array type) it is a
/// small argument that accepts the JNI reference of that type (or of a
/// subtype: a jstring for jobject), null, or an owned cJBLocalRef or
/// cJBGlobalRef of it, which stays the caller's; a cJBWeakRef does not convert
/// (pass its toLocal(env)). It is what functions written around the handles
/// (such as the accessors of `zor-reflect gen`) take to accept the same
/// arguments as the handles; it owns nothing and is meant to be passed by
/// value.
template <class T>
using cJBParam = zor_ebutil_detail::Param<T>;

/// Addition: the JNI descriptor of a type, computed at compile time: for a
/// Java type (`cJBDescriptor<jint>::value` is "I",
/// `cJBDescriptor<jstring>::value` "Ljava/lang/String;") or a method's C++
/// signature (`cJBDescriptor<jint(jstring, jint)>::value` is
/// "(Ljava/lang/String;I)I"). The text is a constant of the binary.
template <class T>
struct cJBDescriptor {
  static_assert(zor_ebutil_detail::JavaType<T>::known && !std::is_void_v<T>,
                "not a Java type");
  /// Whether `T` is a Java type (always true: any other does not compile).
  static constexpr bool valid = true;
  /// The descriptor, a zero-terminated constant.
  static constexpr const char* value = zor_ebutil_detail::JavaType<T>::descriptor.chars;
};

/// The descriptor of a method of that signature ("(" parameters ")" result).
template <class R, class... Args>
struct cJBDescriptor<R(Args...)> {
  /// Whether the signature is made of Java types (always true: any other does
  /// not compile).
  static constexpr bool valid = zor_ebutil_detail::MethodDescriptor<R, Args...>::valid;
  /// The descriptor, a zero-terminated constant.
  static constexpr const char* value = zor_ebutil_detail::MethodDescriptor<R, Args...>::value.chars;
};

/// Addition: the class that a tag (or jstring, jclass, jthrowable, jobject, or
/// an array type) names, as a weak global reference found once.
template <class Class>
class cJBClass {
  static_assert(zor_ebutil_detail::JavaType<Class>::isReference,
                "cJBClass takes a class tag, jstring, jclass, jthrowable, jobject or an array type");

public:
  cJBClass() = delete;

  /// The name FindClass is given for it ("java/lang/String", "[I").
  static constexpr const char* name() { return zor_ebutil_detail::JavaType<Class>::className.chars; }

  /// The class, found with cJBJNI::FindClass on first use (with `env`, null
  /// meaning the default environment) and kept as a weak global reference
  /// that the typed layer owns (usable as a jclass in any JNI call; never to
  /// be deleted by the caller); later calls only load it. Safe on
  /// several threads at once, without a lock. A class
  /// that cannot be found throws what FindClass threw (cJBExceptJavaException
  /// after the exception handler saw the VM's error, or cJBExceptJNIFailure),
  /// with a message naming the class.
  static jclass get(JNIEnv* env) {
    const zor_ebutil_detail::MemberName member{zor_ebutil_detail::MemberKind::Class, name(), "",
                                               ""};
    return zor_ebutil_detail::classOf(env, zor_ebutil_detail::ClassSlot<Class>::value, member);
  }
};

/// Addition: what every typed handle (cJBMethod, cJBStaticMethod,
/// cJBConstructor, cJBField, cJBStaticField) has: its member's name and
/// descriptor, and the ID found on first use. A handle is not copied.
template <class ID, zor_ebutil_detail::MemberKind Kind, class Class, class Descriptor>
class cJBMemberHandle {
  static_assert(zor_ebutil_detail::JavaType<Class>::isReference,
                "a handle's class is a class tag, jstring, jclass, jthrowable, jobject or an "
                "array type");
  // Checks the signature before the handle's members are declared with it.
  static_assert(Descriptor::valid, "not a Java signature");

public:
  cJBMemberHandle(const cJBMemberHandle&) = delete;
  cJBMemberHandle& operator=(const cJBMemberHandle&) = delete;

  /// The member's JNI descriptor, a constant.
  static constexpr const char* descriptor() { return Descriptor::value; }

  /// The member's Java name ("<init>" for a constructor).
  const char* name() const { return m_name; }

  /// The member's ID, looked up on first use (cJBJNI::FindClass for the
  /// class, then the guarded ID lookup) with `env` (null: the default
  /// environment). A missing member is cJBExceptJNIFailure whose message
  /// names the class, the member and its descriptor; a class that cannot be
  /// found, or whose initialiser throws, is the exception the wrapper threw
  /// (cJBExceptJavaException or cJBExceptJNIFailure) with such a message.
  /// Nothing is kept from a failed lookup: the next use tries again.
  ID id(JNIEnv* env) const {
    const ID id = m_id.load(std::memory_order_acquire);
    return id != nullptr
               ? id
               : zor_ebutil_detail::lookUpMember(env, zor_ebutil_detail::ClassSlot<Class>::value,
                                                 m_id, member());
  }

protected:
  /// A handle of the member `name` (a constant that outlives the handle).
  constexpr explicit cJBMemberHandle(const char* name) noexcept : m_name(name) {}
  /// Nothing to release: the class reference is shared by the handles.
  ~cJBMemberHandle() = default;

  /// The class, once id() has answered.
  static jclass clazz() {
    return zor_ebutil_detail::ClassSlot<Class>::value.load(std::memory_order_acquire);
  }

private:
  zor_ebutil_detail::MemberName member() const {
    return {Kind, zor_ebutil_detail::JavaType<Class>::className.chars, m_name, Descriptor::value};
  }

  const char* m_name;
  mutable std::atomic<ID> m_id{nullptr};
};

namespace zor_ebutil_detail {
template <class ID, MemberKind Kind, class Class, class Descriptor>
using MemberHandle = cJBMemberHandle<ID, Kind, Class, Descriptor>;
template <class Class, class Signature>
using MethodBase = MemberHandle<jmethodID, MemberKind::Method, Class, cJBDescriptor<Signature>>;
template <class Class, class Signature>
using StaticMethodBase =
    MemberHandle<jmethodID, MemberKind::StaticMethod, Class, cJBDescriptor<Signature>>;
template <class Class, class Signature>
using ConstructorBase =
    MemberHandle<jmethodID, MemberKind::Constructor, Class, cJBDescriptor<Signature>>;
template <class Class, class T>
using FieldBase = MemberHandle<jfieldID, MemberKind::Field, Class, cJBDescriptor<T>>;
template <class Class, class T>
using StaticFieldBase = MemberHandle<jfieldID, MemberKind::StaticField, Class, cJBDescriptor<T>>;
}  // namespace zor_ebutil_detail

/// Addition: a handle of an instance method of `Class` (a tag, or jstring,
/// jclass, jthrowable, jobject) with the C++ signature `R(Args...)`, for
/// instance `cJBMethod<jstring, jint(jstring, jint)> indexOf("indexOf")`.
template <class Class, class Signature>
class cJBMethod;

/// An instance method `R name(Args...)` of `Class`.
template <class Class, class R, class... Args>
class cJBMethod<Class, R(Args...)> : public zor_ebutil_detail::MethodBase<Class, R(Args...)> {
public:
  /// The method called `name` (a string that outlives the handle, as a
  /// literal does). Nothing is looked up before the first call.
  constexpr explicit cJBMethod(const char* name) noexcept
      : zor_ebutil_detail::MethodBase<Class, R(Args...)>(name) {}

  /// Calls the method on `target` with `args` through the VM's function of
  /// the result type (Call<T>MethodA, CallVoidMethodA or CallObjectMethodA)
  /// and checks it as the wrapper of that name does, with `env` (null: the
  /// default environment). Throws what the lookup (id()) and the wrapper
  /// throw: a Java exception is cJBExceptJavaException under the wrapper's
  /// name, a null target cJBExceptJNIFailure. A reference result is an owned local reference,
  /// the caller's (empty when Java returned null).
  zor_ebutil_detail::Result<R> operator()(JNIEnv* env, cJBParam<Class> target,
                                          cJBParam<Args>... args) const {
    // The arguments go to the stack first, the ID is fetched last: the hot
    // path keeps nothing in registers across the first-use branch.
    return zor_ebutil_detail::withArguments<Args...>(
        [&](jvalue* values) {
          return zor_ebutil_detail::callMethod<R, false>(env, target.get(), this->id(env),
                                                         this->name(), values);
        },
        args...);
  }
};

/// Addition: a handle of a static method of `Class` with the C++ signature
/// `R(Args...)`, for instance
/// `cJBStaticMethod<Math, jdouble(jdouble)> sqrt("sqrt")`.
template <class Class, class Signature>
class cJBStaticMethod;

/// A static method `static R name(Args...)` of `Class`.
template <class Class, class R, class... Args>
class cJBStaticMethod<Class, R(Args...)>
    : public zor_ebutil_detail::StaticMethodBase<Class, R(Args...)> {
public:
  /// The static method called `name` (a string that outlives the handle).
  constexpr explicit cJBStaticMethod(const char* name) noexcept
      : zor_ebutil_detail::StaticMethodBase<Class, R(Args...)>(name) {}

  /// Calls the method with `args` through the VM's function of the result
  /// type (CallStatic<T>MethodA, CallStaticVoidMethodA or
  /// CallStaticObjectMethodA), checked as the wrapper of that name checks,
  /// with `env` (null: the default environment).
  /// Throws what the lookup (id()) and the wrapper throw. A reference result
  /// is an owned local reference, the caller's.
  zor_ebutil_detail::Result<R> operator()(JNIEnv* env, cJBParam<Args>... args) const {
    return zor_ebutil_detail::withArguments<Args...>(
        [&](jvalue* values) {
          const jmethodID method = this->id(env);  // before the class: it finds it
          return zor_ebutil_detail::callMethod<R, true>(env, this->clazz(), method, this->name(),
                                                        values);
        },
        args...);
  }
};

/// Addition: a handle of the constructor of `Class` that takes `Args...`,
/// for instance `cJBConstructor<Point, jint, jint> newPoint;`.
template <class Class, class... Args>
class cJBConstructor : public zor_ebutil_detail::ConstructorBase<Class, void(Args...)> {
public:
  /// The constructor; nothing is looked up before the first call.
  constexpr cJBConstructor() noexcept
      : zor_ebutil_detail::ConstructorBase<Class, void(Args...)>("<init>") {}

  /// A new object made with `args` through the VM's NewObjectA, checked as
  /// the wrapper of that name checks, with `env` (null: the default
  /// environment), as an owned local reference of the
  /// class's JNI type, the caller's. Throws what the lookup (id()) and
  /// NewObjectA throw (a Java exception from the constructor is
  /// cJBExceptJavaException "NewObjectA").
  zor_ebutil_detail::Result<Class> operator()(JNIEnv* env, cJBParam<Args>... args) const {
    return zor_ebutil_detail::withArguments<Args...>(
        [&](jvalue* values) {
          const jmethodID ctor = this->id(env);  // before the class: it finds it
          return zor_ebutil_detail::newObject<Class>(env, this->clazz(), ctor,
                                                     cJBClass<Class>::name(), values);
        },
        args...);
  }
};

/// Addition: a handle of an instance field of `Class` whose Java type is `T`,
/// for instance `cJBField<Point, jint> x("x")`.
template <class Class, class T>
class cJBField : public zor_ebutil_detail::FieldBase<Class, T> {
public:
  /// The field called `name` (a string that outlives the handle).
  constexpr explicit cJBField(const char* name) noexcept
      : zor_ebutil_detail::FieldBase<Class, T>(name) {}

  /// The field's value in `target`, through the VM's Get<T>Field or
  /// GetObjectField (an owned local reference, the caller's; empty when the
  /// field holds null); unchecked, as JNI's field access raises no exception.
  /// Throws what the lookup (id()) throws, and a null `target` is the
  /// wrapper's cJBExceptJNIFailure.
  zor_ebutil_detail::Result<T> get(JNIEnv* env, cJBParam<Class> target) const {
    const jfieldID field = this->id(env);
    return zor_ebutil_detail::getField<T, false>(env, target.get(), field, this->name());
  }

  /// Stores `value` into the field of `target`, through the VM's Set<T>Field
  /// or SetObjectField; a reference stays the caller's. Throws what the
  /// lookup (id()) and the wrapper throw.
  void set(JNIEnv* env, cJBParam<Class> target, cJBParam<T> value) const {
    const jfieldID field = this->id(env);
    zor_ebutil_detail::setField<T, false>(env, target.get(), field, value);
  }
};

/// Addition: a handle of a static field of `Class` whose Java type is `T`,
/// for instance `cJBStaticField<Integer, jint> maxValue("MAX_VALUE")`.
template <class Class, class T>
class cJBStaticField : public zor_ebutil_detail::StaticFieldBase<Class, T> {
public:
  /// The static field called `name` (a string that outlives the handle).
  constexpr explicit cJBStaticField(const char* name) noexcept
      : zor_ebutil_detail::StaticFieldBase<Class, T>(name) {}

  /// The field's value, through the VM's GetStatic<T>Field or
  /// GetStaticObjectField (an owned local reference, the caller's). Throws
  /// what the lookup (id()) and the wrapper throw.
  zor_ebutil_detail::Result<T> get(JNIEnv* env) const {
    const jfieldID field = this->id(env);
    return zor_ebutil_detail::getField<T, true>(env, this->clazz(), field, this->name());
  }

  /// Stores `value` into the field, through the VM's SetStatic<T>Field or
  /// SetStaticObjectField; a reference stays the caller's. Throws what the
  /// lookup (id()) and the wrapper throw.
  void set(JNIEnv* env, cJBParam<T> value) const {
    const jfieldID field = this->id(env);
    zor_ebutil_detail::setField<T, true>(env, this->clazz(), field, value);
  }
};

#endif
