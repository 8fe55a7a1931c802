#ifndef ZORTEST_KINDS_H
#define ZORTEST_KINDS_H

#include <jni.h>

#include <cstdint>

#include "jni/cJBJNI.h"

// The reference kinds a caller may ask a creating wrapper for, with the JNI
// reference type each must give.

namespace zortest {

struct KindCase {
  int kind;
  jobjectRefType type;
};

// Only GLOBAL_REF and WEAKGLOBAL_REF change the reference; every other value,
// known or not, leaves the VM's local one.
inline const KindCase kKinds[] = {
    {cJBJNI::LOCAL_REF, JNILocalRefType},
    {cJBJNI::GLOBAL_REF, JNIGlobalRefType},
    {cJBJNI::WEAKGLOBAL_REF, JNIWeakGlobalRefType},
    {cJBJNI::STRING_REF, JNILocalRefType},
    {cJBJNI::ARRAY_REF, JNILocalRefType},
    {cJBJNI::MEMORY_REF, JNILocalRefType},
    {cJBJNI::CLIENT_REF, JNILocalRefType},
    {0, JNILocalRefType},
    {99, JNILocalRefType},
};

// Deletes a reference of any type with the matching JNI function.
inline void deleteAnyReference(JNIEnv* env, jobject ref) {
  switch (env->GetObjectRefType(ref)) {
    case JNIGlobalRefType: env->DeleteGlobalRef(ref); break;
    case JNIWeakGlobalRefType: env->DeleteWeakGlobalRef(ref); break;
    default: env->DeleteLocalRef(ref); break;
  }
}

// A pointer as the recording table keeps call arguments.
template <class P>
std::uintptr_t number(P* pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer);
}

}  // namespace zortest

#endif
