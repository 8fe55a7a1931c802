#ifndef ZOR_EBUTIL_BASE_DETAIL_JAVA_THROWABLE_H
#define ZOR_EBUTIL_BASE_DETAIL_JAVA_THROWABLE_H

// Internal to the library: the Java exception that a cJBExceptJavaException
// carries, as the error model handles it (a global reference to delete, to
// copy, to describe in what()). Handling it takes the calling thread's
// environment, attaching the thread if it must, which only the JNI layer
// does: it binds its functions here as the library is loaded
// (bindJavaThrowable, from jni/java_exception.cpp). Unbound, a throwable is
// given up, copied as none and described as nothing.

#include <jni.h>

#include <string>

namespace zor_ebutil_detail {

struct JavaThrowableOps {
  void (*release)(jobject global) noexcept = nullptr;
  jobject (*copy)(jobject global) noexcept = nullptr;
  std::string (*javaPartOfWhat)(jobject global) = nullptr;
};

// Binds the JNI layer's functions; called once, as the library is loaded.
void bindJavaThrowable(const JavaThrowableOps& ops);

// Deletes the global reference `global` (null: nothing) on the calling
// thread, attaching it for the call if it must; gives it up when there is no
// VM left. Never throws.
void releaseThrowable(jobject global) noexcept;

// A new global reference to the object of the global reference `global`,
// made on the calling thread (attached for the call if it must be); null for
// null, or when none can be made. Never throws.
jobject copyThrowable(jobject global) noexcept;

// ": <class>" or ": <class>: <message>" of the Java exception `global`, for
// what(), read with the calling thread's environment (attached for the call if
// it must be); empty when there is no VM. A Java exception pending on the
// thread stays as it was. May throw std::bad_alloc.
std::string javaPartOfWhat(jobject global);

}  // namespace zor_ebutil_detail

#endif
