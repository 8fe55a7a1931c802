#ifndef ZOR_EBUTIL_TYPED_DETAIL_LOOKUP_H
#define ZOR_EBUTIL_TYPED_DETAIL_LOOKUP_H

// Internal to the typed layer (installed because typed/cJBTyped.h includes
// it): the first-use lookups of a handle's class and member ID.
//
// A lookup takes no lock. Threads that race on a first use each ask the VM
// (the VM answers every one of them with the same ID) and publish the answer
// with a release store; a racer's spare global class reference is deleted
// again. A lock held across FindClass could deadlock: the VM runs the class's
// static initialiser inside FindClass, and that initialiser may call native
// code that uses the same handle, on this thread or on one the initialiser
// waits for.

#include <jni.h>

#include <atomic>
#include <type_traits>

#include "../../jni/cJBClassSlots.h"
#include "../../jni/cJBJNI.h"

#if defined(__GNUC__)
#  define ZOR_EBUTIL_TYPED_COLD __attribute__((noinline, cold))
#elif defined(_MSC_VER)
#  define ZOR_EBUTIL_TYPED_COLD __declspec(noinline)
#else
#  define ZOR_EBUTIL_TYPED_COLD
#endif

namespace zor_ebutil_detail {

// What a handle names, for the lookup and for the message of a failed one.
enum class MemberKind { Class, Method, StaticMethod, Constructor, Field, StaticField };

inline const char* memberKindName(MemberKind kind) {
  switch (kind) {
    case MemberKind::Class:
      return "class";
    case MemberKind::Method:
      return "method";
    case MemberKind::StaticMethod:
      return "static method";
    case MemberKind::Constructor:
      return "constructor";
    case MemberKind::Field:
      return "field";
    case MemberKind::StaticField:
      return "static field";
  }
  return "member";
}

// The member a lookup is for: its kind, name and descriptor, and the class
// that declares it as FindClass names it.
struct MemberName {
  MemberKind kind;
  const char* className;
  const char* name;
  const char* descriptor;
};

// A failed step of a lookup, thrown again as the same kind of exception
// with a message that names the member: a Java exception (`java`) stays a
// cJBExceptJavaException that carries the same Java object.
[[noreturn]] inline void rethrowFor(const MemberName& member, const char* step,
                                    const cJBExceptJavaException* java) {
  if (member.kind == MemberKind::Class) {
    if (java) throw cJBExceptJavaExceptionStd(*java, "%s failed for class %s", step, member.className);
    throw cJBExceptJNIFailureStd("%s failed for class %s", step, member.className);
  }
  const char* format = "%s failed for %s %s with descriptor %s in class %s";
  if (java) {
    throw cJBExceptJavaExceptionStd(*java, format, step, memberKindName(member.kind), member.name,
                                    member.descriptor, member.className);
  }
  throw cJBExceptJNIFailureStd(format, step, memberKindName(member.kind), member.name,
                               member.descriptor, member.className);
}

// The message of a failed step: the wrapper's name.
inline const char* messageOf(const cJBExcept& e) {
  const char* message = e.getErrorMessage();
  return message != nullptr ? message : "a JNI call";
}

// The class, found once and held by a weak global reference: a global one
// would keep the class's loader alive for good, and with it the native
// library that loader loaded, which could then never be unloaded and loaded
// again. A class cannot go while its loader lives, and code that can still
// call through a handle keeps its loader alive. `slot` holds it once found.
ZOR_EBUTIL_TYPED_COLD inline jclass lookUpClass(JNIEnv* env, std::atomic<jclass>& slot,
                                                const MemberName& member) {
  jclass found = nullptr;
  try {
    found = cJBJNI::FindClass(env, member.className, cJBJNI::WEAKGLOBAL_REF, member.className);
  } catch (cJBExceptJavaException& e) {
    rethrowFor(member, messageOf(e), &e);
  } catch (cJBExceptJNIFailure& e) {
    rethrowFor(member, messageOf(e), nullptr);
  }
  // FindClass found the class but the VM would not make a weak reference
  // (FindClass has reported it).
  if (found == nullptr) rethrowFor(member, "NewWeakGlobalRef", nullptr);
  jclass expected = nullptr;
  if (slot.compare_exchange_strong(expected, found, std::memory_order_acq_rel,
                                   std::memory_order_acquire)) {
    cJBClassSlots::noteClass(&slot, found);
    return found;
  }
  // Another thread was first; its reference is the one kept.
  cJBJNI::DeleteWeakGlobalRef(env, found, member.className);
  return expected;
}

// The class's reference: a load on every use after the first.
inline jclass classOf(JNIEnv* env, std::atomic<jclass>& slot, const MemberName& member) {
  jclass clazz = slot.load(std::memory_order_acquire);
  return clazz != nullptr ? clazz : lookUpClass(env, slot, member);
}

// The ID of a method or field of `clazz` through the guarded lookups; a
// missing member is cJBExceptJNIFailure naming class, member and descriptor.
template <class ID>
ID lookUpID(JNIEnv* env, jclass clazz, const MemberName& member) {
  const bool isStatic =
      member.kind == MemberKind::StaticMethod || member.kind == MemberKind::StaticField;
  try {
    if constexpr (std::is_same_v<ID, jfieldID>) {
      return isStatic ? cJBJNI::GetStaticFieldID(env, clazz, member.name, member.descriptor)
                      : cJBJNI::GetFieldID(env, clazz, member.name, member.descriptor);
    } else {
      return isStatic ? cJBJNI::GetStaticMethodID(env, clazz, member.name, member.descriptor)
                      : cJBJNI::GetMethodID(env, clazz, member.name, member.descriptor);
    }
  } catch (cJBExceptJavaException& e) {
    // Looking a member up initialises its class; its initialiser threw.
    rethrowFor(member, messageOf(e), &e);
  } catch (cJBExceptJNIFailure&) {
    throw cJBExceptJNIFailureStd("class %s has no %s %s with descriptor %s", member.className,
                              memberKindName(member.kind), member.name, member.descriptor);
  }
}

// The weak global reference of each class a handle names, shared by all the
// handles of that class (each shared library that uses the typed layer may
// have its own, when it keeps its inline symbols hidden).
template <class Class>
struct ClassSlot {
  static inline std::atomic<jclass> value{nullptr};
};

// A handle's first use: the class (shared by every handle of that class),
// then the member's ID, published for the next uses.
template <class ID>
ZOR_EBUTIL_TYPED_COLD ID lookUpMember(JNIEnv* env, std::atomic<jclass>& classSlot,
                                      std::atomic<ID>& idSlot, const MemberName& member) {
  const jclass clazz = classOf(env, classSlot, member);
  const ID id = lookUpID<ID>(env, clazz, member);
  idSlot.store(id, std::memory_order_release);
  cJBClassSlots::noteID(&idSlot, id, clazz);
  return id;
}

}  // namespace zor_ebutil_detail

#endif
