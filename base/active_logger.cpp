#include "base/detail/active_logger.h"

namespace zor_ebutil_detail {

namespace {

cJBLogger* g_logger = nullptr;

}  // namespace

cJBLogger* exchangeActiveLogger(cJBLogger* logger) {
  cJBLogger* previous = g_logger;
  g_logger = logger;
  return previous;
}

cJBLogger* activeLogger() { return g_logger; }

}  // namespace zor_ebutil_detail
