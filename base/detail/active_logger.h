#ifndef ZOR_EBUTIL_BASE_DETAIL_ACTIVE_LOGGER_H
#define ZOR_EBUTIL_BASE_DETAIL_ACTIVE_LOGGER_H

// Internal to the library: the process's active logger, the one every error
// report goes to. cJBLogger::setActiveLogger and getActiveLogger are its
// public face; it is empty at load, and nothing in the library fills it.

class cJBLogger;

namespace zor_ebutil_detail {

// Makes `logger` (null: none) the active logger; the one active before.
cJBLogger* exchangeActiveLogger(cJBLogger* logger);

// The active logger, or null.
cJBLogger* activeLogger();

}  // namespace zor_ebutil_detail

#endif
