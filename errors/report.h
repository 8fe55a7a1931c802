#ifndef ZOR_EBUTIL_ERRORS_REPORT_H
#define ZOR_EBUTIL_ERRORS_REPORT_H

// Internal to the library: the error-report routine and the assertion that
// stays active in every build.

#if defined(__GNUC__)
#  define ZOR_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#  define ZOR_PRINTF_LIKE(f, a)
#endif

// Hands a report to the active logger at level SEVERE; dropped without one.
void reportError(const char* fmt, ...) ZOR_PRINTF_LIKE(1, 2);

namespace zor_ebutil_detail {
// Sends a failed precondition to the platform's assertion facility with the
// expression, the source name and the line, then stops the process.
[[noreturn]] void assertionFailed(const char* expression, const char* source, unsigned line);
}

// Checks `expr` whatever NDEBUG says; `source` and `line` name the check.
#define ZOR_ASSERT_AT(expr, source, line)                                         \
  do {                                                                            \
    if (!(expr)) ::zor_ebutil_detail::assertionFailed(#expr, source, line);       \
  } while (0)

#endif
