#ifndef ZOR_EBUTIL_TYPED_DETAIL_CALLS_H
#define ZOR_EBUTIL_TYPED_DETAIL_CALLS_H

// Internal to the typed layer (installed because typed/cJBTyped.h includes
// it): how a typed handle passes its arguments and makes its call. Nothing
// here allocates or formats: a call is the VM's A-form entry with a jvalue
// array built on the stack, followed by the layer's own exception check.

#include <jni.h>

#include <cstring>
#include <type_traits>
#include <utility>

#include "../../jni/cJBJNI.h"
#include "../../jni/cJBRefs.h"
#include "descriptor.h"

namespace zor_ebutil_detail {

// A reference argument: the JNI reference itself (null included), or an owned
// reference of the C++ layer (anything whose get() gives one, but a weak
// one), which stays the caller's.
template <class Jni>
class RefArg {
public:
  RefArg(Jni ref) : m_ref(ref) {}  // NOLINT: implicit on purpose
  RefArg(std::nullptr_t) : m_ref(nullptr) {}
  template <class Owner,
            class = std::enable_if_t<std::is_convertible_v<
                decltype(std::declval<const Owner&>().get()), Jni>>>
  RefArg(const Owner& owner) : m_ref(owner.get()) {}
  // A weak reference's object may be gone by the time the VM reads it: pass
  // its toLocal(env) instead.
  template <class U>
  RefArg(const VmWideRef<U, WeakKind>&) = delete;

  Jni get() const { return m_ref; }

private:
  Jni m_ref;
};

// The C++ parameter type of a Java type: its primitive value, or a RefArg.
template <class T, bool = JavaType<T>::isReference>
struct ParamOf {
  using type = T;
};
template <class T>
struct ParamOf<T, true> {
  using type = RefArg<typename JavaType<T>::jni>;
};
template <class T>
using Param = typename ParamOf<T>::type;

// The C++ result of a Java type: nothing, the primitive value, or an owned
// local reference of its JNI type.
template <class T, bool = JavaType<T>::isReference>
struct ResultOf {
  using type = T;
};
template <class T>
struct ResultOf<T, true> {
  using type = cJBLocalRef<typename JavaType<T>::jni>;
};
template <class T>
using Result = typename ResultOf<T>::type;

// One argument as the A forms take it. A primitive is copied into the union's
// start, where its own member lies: every member of jvalue starts there.
template <class T>
inline jvalue toJvalue(const Param<T>& arg) {
  jvalue value{};
  if constexpr (JavaType<T>::isReference) {
    value.l = arg.get();
  } else {
    std::memcpy(&value, &arg, sizeof arg);
  }
  return value;
}

// Runs `call` with the arguments as a jvalue array (null for none).
template <class... Args, class Call>
inline decltype(auto) withArguments(Call&& call, const Param<Args>&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return std::forward<Call>(call)(static_cast<jvalue*>(nullptr));
  } else {
    jvalue values[] = {toJvalue<Args>(args)...};
    return std::forward<Call>(call)(values);
  }
}

// A new local reference from a wrapper, as the owned reference of its type,
// bound to `env` (null: the default environment, as the wrapper took it).
template <class T>
inline Result<T> adopt(JNIEnv* env, jobject ref) {
  return Result<T>(env, static_cast<typename JavaType<T>::jni>(ref));
}

// What a handle calls for one result or field type: the JNI table's own
// entries (member pointers, so the call is made inline) with the names of the
// wrappers that stand for them, and the wrappers themselves for the unusual
// course (no environment, a null target), which they report and refuse as
// they always do. The wrappers are forwarders rather than function pointers:
// the address of a function imported from a DLL is no constant.
template <class T>
struct PrimitiveCalls;

#define ZOR_EBUTIL_TYPED_FORWARD(member, wrapper)               \
  template <class... A>                                          \
  static auto member(A... args) {                                \
    return cJBJNI::wrapper(args...);                             \
  }
// A primitive field's wrapper takes no label.
#define ZOR_EBUTIL_TYPED_FORWARD_GET(member, wrapper, Target)                       \
  static auto member(JNIEnv* env, Target target, jfieldID id, const char*) {         \
    return cJBJNI::wrapper(env, target, id);                                         \
  }
#define ZOR_EBUTIL_TYPED_ENTRY(member, function)                                    \
  static constexpr auto member = &JNINativeInterface_::function;                     \
  static constexpr const char* member##Name = #function;
#define ZOR_EBUTIL_TYPED_CALLS(Name, Type, ArrayType)                              \
  template <>                                                                       \
  struct PrimitiveCalls<Type> {                                                     \
    ZOR_EBUTIL_TYPED_ENTRY(rawCall, Call##Name##MethodA)                            \
    ZOR_EBUTIL_TYPED_ENTRY(rawCallStatic, CallStatic##Name##MethodA)                \
    ZOR_EBUTIL_TYPED_ENTRY(rawGetField, Get##Name##Field)                           \
    ZOR_EBUTIL_TYPED_ENTRY(rawSetField, Set##Name##Field)                           \
    ZOR_EBUTIL_TYPED_ENTRY(rawGetStaticField, GetStatic##Name##Field)               \
    ZOR_EBUTIL_TYPED_ENTRY(rawSetStaticField, SetStatic##Name##Field)               \
    ZOR_EBUTIL_TYPED_FORWARD(call, Call##Name##MethodA)                             \
    ZOR_EBUTIL_TYPED_FORWARD(callStatic, CallStatic##Name##MethodA)                 \
    ZOR_EBUTIL_TYPED_FORWARD_GET(getField, Get##Name##Field, jobject)               \
    ZOR_EBUTIL_TYPED_FORWARD(setField, Set##Name##Field)                            \
    ZOR_EBUTIL_TYPED_FORWARD_GET(getStaticField, GetStatic##Name##Field, jclass)    \
    ZOR_EBUTIL_TYPED_FORWARD(setStaticField, SetStatic##Name##Field)                \
  };
ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_TYPED_CALLS)
#undef ZOR_EBUTIL_TYPED_CALLS
#undef ZOR_EBUTIL_TYPED_FORWARD_GET

// Void methods (no fields).
struct VoidCalls {
  ZOR_EBUTIL_TYPED_ENTRY(rawCall, CallVoidMethodA)
  ZOR_EBUTIL_TYPED_ENTRY(rawCallStatic, CallStaticVoidMethodA)
  ZOR_EBUTIL_TYPED_FORWARD(call, CallVoidMethodA)
  ZOR_EBUTIL_TYPED_FORWARD(callStatic, CallStaticVoidMethodA)
};

// Reference results and fields: the wrappers asked for local references.
struct ObjectCalls {
  ZOR_EBUTIL_TYPED_ENTRY(rawCall, CallObjectMethodA)
  ZOR_EBUTIL_TYPED_ENTRY(rawCallStatic, CallStaticObjectMethodA)
  ZOR_EBUTIL_TYPED_ENTRY(rawGetField, GetObjectField)
  ZOR_EBUTIL_TYPED_ENTRY(rawSetField, SetObjectField)
  ZOR_EBUTIL_TYPED_ENTRY(rawGetStaticField, GetStaticObjectField)
  ZOR_EBUTIL_TYPED_ENTRY(rawSetStaticField, SetStaticObjectField)
  static jobject call(JNIEnv* env, jobject target, jmethodID id, const char* label, jvalue* args) {
    return cJBJNI::CallObjectMethodA(env, target, id, cJBJNI::LOCAL_REF, label, args);
  }
  static jobject callStatic(JNIEnv* env, jclass target, jmethodID id, const char* label,
                            jvalue* args) {
    return cJBJNI::CallStaticObjectMethodA(env, target, id, cJBJNI::LOCAL_REF, label, args);
  }
  static jobject getField(JNIEnv* env, jobject target, jfieldID id, const char* label) {
    return cJBJNI::GetObjectField(env, target, id, cJBJNI::LOCAL_REF, label);
  }
  static jobject getStaticField(JNIEnv* env, jclass target, jfieldID id, const char* label) {
    return cJBJNI::GetStaticObjectField(env, target, id, cJBJNI::LOCAL_REF, label);
  }
  ZOR_EBUTIL_TYPED_FORWARD(setField, SetObjectField)
  ZOR_EBUTIL_TYPED_FORWARD(setStaticField, SetStaticObjectField)
};
#undef ZOR_EBUTIL_TYPED_ENTRY
#undef ZOR_EBUTIL_TYPED_FORWARD

template <class T, bool = std::is_void_v<T>, bool = JavaType<T>::isReference>
struct CallsOfType {
  using type = PrimitiveCalls<T>;
};
template <class T>
struct CallsOfType<T, true, false> {
  using type = VoidCalls;
};
template <class T>
struct CallsOfType<T, false, true> {
  using type = ObjectCalls;
};
template <class T>
using CallsOf = typename CallsOfType<T>::type;

#if defined(__GNUC__)
#  define ZOR_EBUTIL_TYPED_UNLIKELY(condition) __builtin_expect(!!(condition), 0)
#else
#  define ZOR_EBUTIL_TYPED_UNLIKELY(condition) (condition)
#endif

// The table entry of a static member's access or of an instance member's
// (their types differ in the target's).
template <bool Static, auto StaticEntry, auto InstanceEntry>
constexpr auto pick() {
  if constexpr (Static) {
    return StaticEntry;
  } else {
    return InstanceEntry;
  }
}

#if defined(__GNUC__)
#  define ZOR_EBUTIL_TYPED_OUT_OF_LINE __attribute__((noinline, cold))
#elif defined(_MSC_VER)
#  define ZOR_EBUTIL_TYPED_OUT_OF_LINE __declspec(noinline)
#else
#  define ZOR_EBUTIL_TYPED_OUT_OF_LINE
#endif

// The default environment, out of line: a call given its environment never
// loads it, and the compiler does not turn the choice into a conditional
// load on the way to every call's table.
ZOR_EBUTIL_TYPED_OUT_OF_LINE inline JNIEnv* defaultEnv() { return cJBJNI::m_hJNI; }

// The environment a call runs on: the caller's, else the default one; null
// when there is neither, and the wrapper then reports it as it always does.
inline JNIEnv* callEnv(JNIEnv* env) {
  return ZOR_EBUTIL_TYPED_UNLIKELY(env == nullptr) ? defaultEnv() : env;
}

// Whether a call or access takes the wrapper's course: without an
// environment, or with a null target. A static member's class is tested as
// well: its slot is emptied once the class is gone (cJBClassSlots).
template <class Target>
inline bool takesWrapper(JNIEnv* on, Target target) {
  return on == nullptr || target == nullptr;
}

// The exception check after a call the handle made itself. With nothing
// pending it is one ExceptionCheck: a wrapper's check also clears, a second
// VM transition, which its contract asks of the wrappers but not of this
// layer. A pending exception takes the wrappers' own course, out of line:
// cleared, shown to the handler, thrown as cJBExceptJavaException `name`
// (nothing when checking is suspended).
inline void checkCall(JNIEnv* env, const char* name) {
  if (ZOR_EBUTIL_TYPED_UNLIKELY(env->functions->ExceptionCheck(env))) {
    cJBJNI::checkPendingException(env, name);
  }
}

// The result of a call as the handle gives it back: a new local reference
// owned, bound to `env`; a primitive as it is.
template <class T, class Raw>
inline Result<T> asResult(JNIEnv* env, Raw raw) {
  if constexpr (JavaType<T>::isReference) {
    return adopt<T>(env, raw);
  } else {
    return raw;
  }
}

// A method call: instance (`target` the object) or static (the class). The
// VM's entry is called inline, then checked; without an environment, or with
// a null target, the wrapper of the same name takes the call, and refuses it
// as it always does.
template <class R, bool Static, class Target>
inline Result<R> callMethod(JNIEnv* env, Target target, jmethodID id, const char* label,
                            jvalue* args) {
  using Calls = CallsOf<R>;
  JNIEnv* const on = callEnv(env);
  if (ZOR_EBUTIL_TYPED_UNLIKELY(takesWrapper(on, target))) {
    const auto viaWrapper = [&] {
      if constexpr (Static) {
        return Calls::callStatic(env, target, id, label, args);
      } else {
        return Calls::call(env, target, id, label, args);
      }
    };
    if constexpr (std::is_void_v<R>) {
      viaWrapper();
      return;
    } else {
      return asResult<R>(env, viaWrapper());
    }
  }
  constexpr auto entry = pick<Static, Calls::rawCallStatic, Calls::rawCall>();
  const char* const name = Static ? Calls::rawCallStaticName : Calls::rawCallName;
  if constexpr (std::is_void_v<R>) {
    (on->functions->*entry)(on, target, id, args);
    checkCall(on, name);
  } else {
    const auto result = (on->functions->*entry)(on, target, id, args);
    checkCall(on, name);
    return asResult<R>(on, result);
  }
}

// A new object through NewObjectA, checked as a call; a constructor that
// gives no object without an exception is the wrapper's cJBExceptJNIFailure.
template <class T>
inline Result<T> newObject(JNIEnv* env, jclass clazz, jmethodID id, const char* label,
                           jvalue* args) {
  JNIEnv* const on = callEnv(env);
  if (ZOR_EBUTIL_TYPED_UNLIKELY(takesWrapper(on, clazz))) {
    return adopt<T>(env, cJBJNI::NewObjectA(env, clazz, id, cJBJNI::LOCAL_REF, label, args));
  }
  const jobject object = on->functions->NewObjectA(on, clazz, id, args);
  checkCall(on, "NewObjectA");
  if (ZOR_EBUTIL_TYPED_UNLIKELY(object == nullptr)) throw cJBExceptJNIFailure("NewObjectA");
  return adopt<T>(on, object);
}

// A field read: instance or static. JNI's field access raises no exception,
// so nothing is checked after it; without an environment, or with a null
// object, the wrapper takes the read and refuses it.
template <class T, bool Static, class Target>
inline Result<T> getField(JNIEnv* env, Target target, jfieldID id, const char* label) {
  using Calls = CallsOf<T>;
  JNIEnv* const on = callEnv(env);
  if (ZOR_EBUTIL_TYPED_UNLIKELY(takesWrapper(on, target))) {
    if constexpr (Static) {
      return asResult<T>(env, Calls::getStaticField(env, target, id, label));
    } else {
      return asResult<T>(env, Calls::getField(env, target, id, label));
    }
  }
  constexpr auto entry = pick<Static, Calls::rawGetStaticField, Calls::rawGetField>();
  return asResult<T>(on, (on->functions->*entry)(on, target, id));
}

// A field write: instance or static, unchecked as a read. A reference value
// stays the caller's.
template <class T, bool Static, class Target>
inline void setField(JNIEnv* env, Target target, jfieldID id, const Param<T>& value) {
  using Calls = CallsOf<T>;
  auto plain = [&] {
    if constexpr (JavaType<T>::isReference) {
      return value.get();
    } else {
      return value;
    }
  }();
  JNIEnv* const on = callEnv(env);
  if (ZOR_EBUTIL_TYPED_UNLIKELY(takesWrapper(on, target))) {
    if constexpr (Static) {
      Calls::setStaticField(env, target, id, plain);
    } else {
      Calls::setField(env, target, id, plain);
    }
    return;
  }
  constexpr auto entry = pick<Static, Calls::rawSetStaticField, Calls::rawSetField>();
  (on->functions->*entry)(on, target, id, plain);
}

#undef ZOR_EBUTIL_TYPED_UNLIKELY
#undef ZOR_EBUTIL_TYPED_OUT_OF_LINE

}  // namespace zor_ebutil_detail

#endif
