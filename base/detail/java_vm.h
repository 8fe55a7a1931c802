#ifndef ZOR_EBUTIL_BASE_DETAIL_JAVA_VM_H
#define ZOR_EBUTIL_BASE_DETAIL_JAVA_VM_H

// Internal to the library: the process's Java VM. The JNI layer keeps the VM
// it works with (cJBThreadScope::javaVM, set by cJBJNI::setJavaVM or learnt
// from the environments it is given) and tells this unit how to ask for it
// and teach it, once the library is loaded (bindKnownJavaVM); the error
// model, below the JNI layer, asks here. How a VM is found in the process is here too.

#include <jni.h>

namespace zor_ebutil_detail {

// The first VM the JVM library lists (JNI_GetCreatedJavaVMs of the JVM
// library already loaded into the process; HotSpot runs at most one per
// process), or null when there is none.
JavaVM* createdJavaVM();

// Names the functions behind knownJavaVM() and learnJavaVM(); called once,
// as the library is loaded.
void bindKnownJavaVM(JavaVM* (*known)(), void (*learn)(JNIEnv* env));

// The VM the library works with, or null when there is none (before the
// library's load has bound it: the first VM the JVM library lists). Never
// attaches the thread.
JavaVM* knownJavaVM();

// Has the library remember the VM of `env` unless it knows one already;
// called on the thread `env` belongs to (before the load's binding: nothing).
void learnJavaVM(JNIEnv* env);

}  // namespace zor_ebutil_detail

#endif
