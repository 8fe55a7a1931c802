#ifndef ZOR_EBUTIL_TYPED_DETAIL_CALLS_H
#define ZOR_EBUTIL_TYPED_DETAIL_CALLS_H

// Internal to the typed layer (installed because typed/cJBTyped.h includes
// it): how a typed handle passes its arguments and reaches the guarded
// wrapper of its result type. Nothing here allocates or formats: a call is
// the A-form wrapper with a jvalue array built on the stack.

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

// The wrappers of one primitive type. Forwarders rather than function
// pointers: the address of a function imported from a DLL is no constant.
template <class T>
struct PrimitiveCalls;

#define ZOR_EBUTIL_TYPED_FORWARD(member, wrapper)               \
  template <class... A>                                          \
  static auto member(A... args) {                                \
    return cJBJNI::wrapper(args...);                             \
  }
#define ZOR_EBUTIL_TYPED_CALLS(Name, Type, ArrayType)                              \
  template <>                                                                       \
  struct PrimitiveCalls<Type> {                                                     \
    ZOR_EBUTIL_TYPED_FORWARD(call, Call##Name##MethodA)                             \
    ZOR_EBUTIL_TYPED_FORWARD(callStatic, CallStatic##Name##MethodA)                 \
    ZOR_EBUTIL_TYPED_FORWARD(getField, Get##Name##Field)                            \
    ZOR_EBUTIL_TYPED_FORWARD(setField, Set##Name##Field)                            \
    ZOR_EBUTIL_TYPED_FORWARD(getStaticField, GetStatic##Name##Field)                \
    ZOR_EBUTIL_TYPED_FORWARD(setStaticField, SetStatic##Name##Field)                \
  };
ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_TYPED_CALLS)
#undef ZOR_EBUTIL_TYPED_CALLS
#undef ZOR_EBUTIL_TYPED_FORWARD

// A method call: instance (`target` the object) or static (the class).
template <class R, bool Static, class Target>
inline Result<R> callMethod(JNIEnv* env, Target target, jmethodID id, const char* label,
                            jvalue* args) {
  if constexpr (std::is_void_v<R>) {
    if constexpr (Static) {
      cJBJNI::CallStaticVoidMethodA(env, target, id, label, args);
    } else {
      cJBJNI::CallVoidMethodA(env, target, id, label, args);
    }
  } else if constexpr (JavaType<R>::isReference) {
    if constexpr (Static) {
      return adopt<R>(env, cJBJNI::CallStaticObjectMethodA(env, target, id,
                                                                  cJBJNI::LOCAL_REF, label, args));
    } else {
      return adopt<R>(env,
                      cJBJNI::CallObjectMethodA(env, target, id, cJBJNI::LOCAL_REF, label, args));
    }
  } else if constexpr (Static) {
    return PrimitiveCalls<R>::callStatic(env, target, id, label, args);
  } else {
    return PrimitiveCalls<R>::call(env, target, id, label, args);
  }
}

// A field read: instance or static.
template <class T, bool Static, class Target>
inline Result<T> getField(JNIEnv* env, Target target, jfieldID id, const char* label) {
  if constexpr (JavaType<T>::isReference) {
    if constexpr (Static) {
      return adopt<T>(env,
                      cJBJNI::GetStaticObjectField(env, target, id, cJBJNI::LOCAL_REF, label));
    } else {
      return adopt<T>(env, cJBJNI::GetObjectField(env, target, id, cJBJNI::LOCAL_REF, label));
    }
  } else if constexpr (Static) {
    return PrimitiveCalls<T>::getStaticField(env, target, id);
  } else {
    return PrimitiveCalls<T>::getField(env, target, id);
  }
}

// A field write: instance or static. A reference value stays the caller's.
template <class T, bool Static, class Target>
inline void setField(JNIEnv* env, Target target, jfieldID id, const Param<T>& value) {
  if constexpr (JavaType<T>::isReference) {
    if constexpr (Static) {
      cJBJNI::SetStaticObjectField(env, target, id, value.get());
    } else {
      cJBJNI::SetObjectField(env, target, id, value.get());
    }
  } else if constexpr (Static) {
    PrimitiveCalls<T>::setStaticField(env, target, id, value);
  } else {
    PrimitiveCalls<T>::setField(env, target, id, value);
  }
}

}  // namespace zor_ebutil_detail

#endif
