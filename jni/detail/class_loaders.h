#ifndef ZOR_EBUTIL_JNI_DETAIL_CLASS_LOADERS_H
#define ZOR_EBUTIL_JNI_DETAIL_CLASS_LOADERS_H

// Internal to the library: the class loaders cJBJNI::FindClass falls back on
// (jni/class_loaders.cpp).

#include <jni.h>

namespace zor_ebutil_detail {

// The class `name` (slashed, as the VM's FindClass takes it) as FindClass
// finds it, with the loaders the library has learned added: the VM's own
// FindClass alone while none is learned. Returns a new local reference, or
// null with whatever exception the lookup left pending (the VM's, when no
// learned loader knows the class either).
jclass findClass(JNIEnv* env, const char* name);

}  // namespace zor_ebutil_detail

#endif
