#include "errors/report.h"
#include "jni/detail/wrapper_steps.h"

using zor_ebutil_detail::WrapperSteps;
using zor_ebutil_detail::resolveEnv;

namespace {

const char* orNull(const char* text) { return text != nullptr ? text : "<null>"; }

// The three deletions differ only in the VM function they call.
template <void(JNICALL* JNINativeInterface_::*Delete)(JNIEnv*, jobject)>
void deleteReference(JNIEnv* env, jobject ref, const char* label) {
  if (ref == nullptr) return;
  WrapperSteps::noteUntrack(ref, label);
  (env->functions->*Delete)(env, ref);
}

template <jobject(JNICALL* JNINativeInterface_::*Create)(JNIEnv*, jobject)>
jobject createReference(JNIEnv* env, jobject ref, const char* label) {
  jobject result = ref != nullptr ? (env->functions->*Create)(env, ref) : nullptr;
  WrapperSteps::noteTrack(result, label);
  return result;
}

}  // namespace


void cJBJNI::DeleteLocalRef(JNIEnv* env, jobject ref, const char* label) {
  env = resolveEnv(env, "DeleteLocalRef");
  deleteReference<&JNINativeInterface_::DeleteLocalRef>(env, ref, label);
}

void cJBJNI::DeleteGlobalRef(JNIEnv* env, jobject ref, const char* label) {
  env = resolveEnv(env, "DeleteGlobalRef");
  deleteReference<&JNINativeInterface_::DeleteGlobalRef>(env, ref, label);
}

void cJBJNI::DeleteWeakGlobalRef(JNIEnv* env, jobject ref, const char* label) {
  env = resolveEnv(env, "DeleteWeakGlobalRef");
  deleteReference<&JNINativeInterface_::DeleteWeakGlobalRef>(env, ref, label);
}

jobject cJBJNI::NewGlobalRef(JNIEnv* env, jobject ref, const char* label) {
  env = resolveEnv(env, "NewGlobalRef");
  return createReference<&JNINativeInterface_::NewGlobalRef>(env, ref, label);
}

jobject cJBJNI::NewWeakGlobalRef(JNIEnv* env, jobject ref, const char* label) {
  env = resolveEnv(env, "NewWeakGlobalRef");
  return createReference<&JNINativeInterface_::NewWeakGlobalRef>(env, ref, label);
}

jobject cJBJNI::NewLocalRef(JNIEnv* env, jobject ref, const char* label) {
  env = resolveEnv(env, "NewLocalRef");
  return createReference<&JNINativeInterface_::NewLocalRef>(env, ref, label);
}

void cJBJNI::setGlobalReference(JNIEnv* env, jobject* slot, jobject ref, const char* label) {
  env = resolveEnv(env, "setGlobalReference");
  *slot = nullptr;  // what the slot held is overwritten, not deleted
  if (ref == nullptr) return;
  *slot = NewGlobalRef(env, ref, label);
  if (*slot == nullptr) reportError("ERR -cJBJNI::%s error creating GlobalRef\n", "setGlobalReference");
}

void cJBJNI::setWeakGlobalReference(JNIEnv* env, jobject* slot, jobject ref, const char* label) {
  env = resolveEnv(env, "setWeakGlobalReference");
  *slot = nullptr;
  if (ref == nullptr) return;
  *slot = NewWeakGlobalRef(env, ref, label);
  if (*slot == nullptr) {
    reportError("ERR -cJBJNI::%s error creating WeakGlobalRef\n", "setWeakGlobalReference");
  }
}

void cJBJNI::deleteGlobalReference(JNIEnv* env, jobject* slot, const char* label) {
  env = resolveEnv(env, "deleteGlobalReference");
  // With the slot nulled afterwards, a second call on it deletes nothing.
  if (*slot != nullptr) DeleteGlobalRef(env, *slot, label);
  *slot = nullptr;
}

void cJBJNI::deleteWeakGlobalReference(JNIEnv* env, jobject* slot, const char* label) {
  env = resolveEnv(env, "deleteWeakGlobalReference");
  if (*slot != nullptr) DeleteWeakGlobalRef(env, *slot, label);
  *slot = nullptr;
}

jobject cJBJNI::copyReferenceToWeakReference(JNIEnv* env, jobject ref, const char* label) {
  env = resolveEnv(env, "copyReferenceToWeakReference");
  if (ref == nullptr) return nullptr;
  jobject weak = nullptr;
  // `ref` stays the caller's. A failure is reported twice, there without the label and here with
  // it.
  setWeakGlobalReference(env, &weak, ref, label);
  if (weak == nullptr) reportError("ERR %s: error creating WeakGlobalRef\n", orNull(label));
  return weak;
}

jobject cJBJNI::convertReference(JNIEnv* env, jobject* out, jobject ref, int kind,
                                 const char* label, const char* opName) {
  env = resolveEnv(env, "convertReference");
  *out = nullptr;
  if (ref == nullptr) return nullptr;
  WrapperSteps::noteTrack(ref, label);
  if (kind == GLOBAL_REF) {
    setGlobalReference(env, out, ref, label);
    DeleteLocalRef(env, ref, label);
    if (*out == nullptr) reportError("ERR %s: error creating GlobalRef\n", orNull(opName));
    return *out;
  }
  if (kind == WEAKGLOBAL_REF) {
    setWeakGlobalReference(env, out, ref, label);
    DeleteLocalRef(env, ref, label);
    if (*out == nullptr) reportError("ERR %s: error creating WeakGlobalRef\n", orNull(opName));
    return *out;
  }
  *out = ref;
  return ref;
}
