#include "local_refs.h"

namespace zortest {
namespace {

struct Tally {
  jlong thread;
  int count;
};

jint JNICALL onReference(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo* info, jlong,
                         jlong, jlong, jlong*, jlong*, jint, void* data) {
  auto* tally = static_cast<Tally*>(data);
  if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL && info->jni_local.thread_id == tally->thread) {
    ++tally->count;
  }
  return 0;  // the roots are all that is counted: follow nothing
}

// java.lang.Thread.currentThread().getId(), as the tool interface names threads.
jlong currentThreadId(JNIEnv* env) {
  if (env->PushLocalFrame(8) != 0) return -1;
  jclass threadClass = env->FindClass("java/lang/Thread");
  jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
  jmethodID getId = env->GetMethodID(threadClass, "getId", "()J");
  jobject thread = env->CallStaticObjectMethod(threadClass, current);
  env->ExceptionCheck();  // -Xcheck:jni wants every call that can throw checked
  const jlong id = env->CallLongMethod(thread, getId);
  env->ExceptionCheck();
  env->PopLocalFrame(nullptr);
  return id;
}

}  // namespace

bool LocalRefCounter::attach(JavaVM* vm, JNIEnv*, const char** why) {
  if (vm->GetEnv(reinterpret_cast<void**>(&jvmti_), JVMTI_VERSION_1_2) != JNI_OK) {
    *why = "no JVMTI environment";
    return false;
  }
  jvmtiCapabilities capabilities{};
  capabilities.can_tag_objects = 1;
  if (jvmti_->AddCapabilities(&capabilities) != JVMTI_ERROR_NONE) {
    *why = "the VM does not grant can_tag_objects";
    return false;
  }
  return true;
}

int LocalRefCounter::count(JNIEnv* env) const {
  Tally tally{currentThreadId(env), 0};
  jvmtiHeapCallbacks callbacks{};
  callbacks.heap_reference_callback = &onReference;
  if (jvmti_->FollowReferences(0, nullptr, nullptr, &callbacks, &tally) != JVMTI_ERROR_NONE) {
    return -1;
  }
  return tally.count;
}

}  // namespace zortest
