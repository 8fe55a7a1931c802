#ifndef ZOR_EBUTIL_ERRORS_DETAIL_EXCEPT_EXTRA_H
#define ZOR_EBUTIL_ERRORS_DETAIL_EXCEPT_EXTRA_H

// Internal to the library: what an exception of cJBExceptStd shares with its
// copies. The specified exception classes own one message each and are
// copied with it; what the library's own exceptions carry beyond it (the
// detail of a failure, the Java exception, the text of what()) is made once
// and shared, so that copying one (as a catch by value or std::exception_ptr
// may) costs no JNI call and cannot fail.
//
// The Java exception is a global reference. It is made and deleted by the
// JNI layer (jni/java_exception.cpp defines the two functions below), as
// bridge memory is; the error model needs nothing of the JNI layer's header.

#include <jni.h>

#include <atomic>
#include <mutex>
#include <string>

namespace zor_ebutil_detail {

// Deletes the global reference `global` (null: nothing) on the calling
// thread, attaching it for the call if it must; gives it up when there is no
// VM left. Never throws.
void releaseThrowable(jobject global) noexcept;

// ": <class>" or ": <class>: <message>" of the Java exception `global`, for
// what(); empty when the calling thread has no environment or a Java
// exception is pending on it. May throw std::bad_alloc.
std::string javaPartOfWhat(jobject global);

struct ExceptExtra {
  ExceptExtra(const char* detailText, jobject global)
      : detail(detailText != nullptr ? detailText : ""),
        hasDetail(detailText != nullptr),
        throwable(global) {}
  ~ExceptExtra() { releaseThrowable(throwable); }
  ExceptExtra(const ExceptExtra&) = delete;
  ExceptExtra& operator=(const ExceptExtra&) = delete;

  // One more owner; the owner that drops the count to zero deletes it.
  static ExceptExtra* share(ExceptExtra* extra) noexcept {
    if (extra != nullptr) extra->owners.fetch_add(1, std::memory_order_relaxed);
    return extra;
  }
  static void drop(ExceptExtra* extra) noexcept {
    if (extra != nullptr && extra->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      delete extra;
    }
  }

  std::atomic<int> owners{1};
  const std::string detail;
  const bool hasDetail;
  const jobject throwable;  // a global reference, or null

  // what(), made on its first call; copies on other threads may ask at once.
  std::mutex whatLock;
  bool whatMade = false;  // guarded by whatLock
  std::string what;       // guarded by whatLock until whatMade, then fixed
};

}  // namespace zor_ebutil_detail

#endif
