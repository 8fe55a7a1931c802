/*
 * Reports a failed assertion through the C library's own routine where one is known, otherwise on
 * stderr, and ends the process either way.
 */
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "errors/report.h"

#if defined(__GLIBC__)
extern "C" void __assert_fail(const char* assertion, const char* file, unsigned int line,
                              const char* function) noexcept __attribute__((noreturn));
#endif

namespace zor_ebutil_detail {

void assertionFailed(const char* expression, const char* source, unsigned line) {
#if defined(_WIN32)
  _assert(expression, source, line);
#elif defined(__GLIBC__)
  // The same facility as assert(), which NDEBUG would switch off.
  __assert_fail(expression, source, line, nullptr);
#else
  fprintf(stderr, "%s:%u: Assertion `%s' failed.\n", source, line, expression);
  // Flushed by hand, since abort() need not flush open streams.
  fflush(stderr);
#endif
  // Ends the branches that can return; with glibc, __assert_fail has already done so.
  std::abort();
}

}  // namespace zor_ebutil_detail
