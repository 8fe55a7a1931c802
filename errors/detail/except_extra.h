#ifndef ZOR_EBUTIL_ERRORS_DETAIL_EXCEPT_EXTRA_H
#define ZOR_EBUTIL_ERRORS_DETAIL_EXCEPT_EXTRA_H

// Internal to the library: what an exception of cJBExceptStd carries
// beyond the specified classes' one message.
//
// The Java exception is a global reference that each exception object owns
// (a copy makes its own), made and deleted by the JNI layer
// (jni/java_exception.cpp), through base/detail/java_throwable.h; the error
// model needs nothing of the JNI layer.
//
// The detail of a failure and the text of what() are made once and shared
// by the copies (a catch by value, std::exception_ptr): an ExceptExtra,
// made with the exception when it has a detail, else on the first what().

#include <jni.h>

#include <atomic>
#include <mutex>
#include <string>

#include "base/detail/java_throwable.h"

namespace zor_ebutil_detail {

struct ExceptExtra {
  explicit ExceptExtra(const char* detailText)
      : detail(detailText != nullptr ? detailText : ""), hasDetail(detailText != nullptr) {}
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

  // what(), made on its first call; copies on other threads may ask at once.
  std::mutex whatLock;
  bool whatMade = false;  // guarded by whatLock
  std::string what;       // guarded by whatLock until whatMade, then fixed
};

}  // namespace zor_ebutil_detail

#endif
