#ifndef ZOR_EBUTIL_ERRORS_DETAIL_BRIDGE_MEMORY_H
#define ZOR_EBUTIL_ERRORS_DETAIL_BRIDGE_MEMORY_H

// Internal to the library: bridge memory as the error model takes it for
// exception messages. These are cJBJNI::allocateMemory and
// cJBJNI::freeMemory (the client's callbacks once registered, else operator
// new and delete, with the tracker's notes); they are declared here so that
// the error model needs nothing of the JNI layer's header, which builds on
// the error model's. The JNI layer's call frame (jni/frame.cpp) defines them.

namespace zor_ebutil_detail {

// A buffer of `size` bytes, or null from a client's callback that gives none.
char* allocateBridgeMemory(int size);

// Gives back a buffer of allocateBridgeMemory (null included).
void freeBridgeMemory(char* p);

}  // namespace zor_ebutil_detail

#endif
