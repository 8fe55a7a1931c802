#ifndef ZORTEST_RELIABILITY_LOCAL_REFS_H
#define ZORTEST_RELIABILITY_LOCAL_REFS_H

#include <jni.h>
#include <jvmti.h>

namespace zortest {

// Counts the JNI local references the calling thread holds, exactly, through
// the VM's tool interface: every JNI local root of the thread, in all its
// frames. A reference deleted no longer counts.
class LocalRefCounter {
public:
  // False (with the reason in `why`) when the VM offers no such count.
  bool attach(JavaVM* vm, JNIEnv* env, const char** why);
  int count(JNIEnv* env) const;

private:
  jvmtiEnv* jvmti_ = nullptr;
};

}  // namespace zortest

#endif
