#include "base/detail/java_throwable.h"

namespace zor_ebutil_detail {

namespace {

JavaThrowableOps g_ops;

}  // namespace

void bindJavaThrowable(const JavaThrowableOps& ops) { g_ops = ops; }

void releaseThrowable(jobject global) noexcept {
  if (g_ops.release != nullptr) g_ops.release(global);
}

jobject copyThrowable(jobject global) noexcept {
  return g_ops.copy != nullptr ? g_ops.copy(global) : nullptr;
}

std::string javaPartOfWhat(jobject global) {
  return g_ops.javaPartOfWhat != nullptr ? g_ops.javaPartOfWhat(global) : std::string();
}

}  // namespace zor_ebutil_detail
