#include "errors/cJBLogger.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <sys/time.h>
#endif

#include "base/detail/active_logger.h"
#include "base/detail/utf.h"
#include "errors/report.h"

const int cJBLogger::OFF;
const int cJBLogger::FINEST;
const int cJBLogger::FINER;
const int cJBLogger::FINE;
const int cJBLogger::CONFIGFINE;
const int cJBLogger::CONFIG;
const int cJBLogger::INFO;
const int cJBLogger::WARNING;
const int cJBLogger::SEVERE;
const int cJBLogger::ALL;

namespace {

// Fills `out` with "hh:mm:ss.mmm : " in local time; leaves it empty when the
// time cannot be converted.
void formatTimePrefix(char* out, size_t size) {
  out[0] = '\0';
#if defined(_WIN32)
  SYSTEMTIME now;
  GetLocalTime(&now);
  snprintf(out, size, "%2.2d:%2.2d:%2.2d.%3.3d : ", now.wHour, now.wMinute, now.wSecond,
           now.wMilliseconds);
#else
  struct timeval now;
  if (gettimeofday(&now, nullptr) != 0) return;
  struct tm local;
  time_t seconds = now.tv_sec;
  if (localtime_r(&seconds, &local) == nullptr) return;
  snprintf(out, size, "%2.2d:%2.2d:%2.2d.%3.3d : ", local.tm_hour, local.tm_min, local.tm_sec,
           static_cast<int>(now.tv_usec / 1000));
#endif
}

// Whether a message cut from `fmt` keeps a line end: when the format's own
// text ends in one, so does every message it makes. A line break that only an
// argument brings is not seen (the message is cut without it); telling that
// would mean forming the whole text, and the logger keeps to its stack.
bool formatEndsLine(const char* fmt) {
  const size_t n = strlen(fmt);
  return n > 0 && fmt[n - 1] == '\n';
}

}  // namespace

void cJBLogger::logV(int level, const char* fmt, va_list args) {
  if (!m_bEnabled) return;
  if (m_threshold == OFF || level < m_threshold) return;

  char message[1025];
  const int full = vsnprintf(message, sizeof message, fmt, args);  // cuts at 1024, terminated
  if (full >= static_cast<int>(sizeof message)) {
    // A report is one line: cut, it keeps its line end, or the next report
    // would be glued onto it. The cut falls between characters: a line of
    // UTF-8 stays UTF-8.
    const bool keepsLineEnd = formatEndsLine(fmt);
    std::size_t end = zor_ebutil_detail::wholeCharacterEnd(message, sizeof message - (keepsLineEnd ? 2 : 1));
    if (keepsLineEnd) message[end++] = '\n';
    message[end] = '\0';
  }

  char timePrefix[32] = "";
  if (m_bTimestamp) formatTimePrefix(timePrefix, sizeof timePrefix);

  char levelTag[32] = "";
  if (m_bLevelTag) snprintf(levelTag, sizeof levelTag, "<%s>:", getLevelName(level));

  char line[sizeof timePrefix + sizeof levelTag + sizeof message];
  int length = snprintf(line, sizeof line, "%s%s%s", timePrefix, levelTag, message);
  if (length < 0) return;

  if (m_bFileOutput && m_file != nullptr) {
    // Written as plain bytes: a percent sign in the message stays as it is.
    fwrite(line, 1, static_cast<size_t>(length), m_file);
    fflush(m_file);
  }
  if (m_bCallbackOutput && m_pfCallback != nullptr) m_pfCallback(line);
}

const char* cJBLogger::getLevelName(int level) {
  switch (level) {
    case OFF: return "OFF";
    case FINEST: return "FINEST";
    case FINER: return "FINER";
    case FINE: return "FINE";
    case CONFIGFINE: return "CONFIGFINE";
    case CONFIG: return "CONFIG";
    case INFO: return "INFO";
    case WARNING: return "WARNING";
    case SEVERE: return "SEVERE";
    case ALL: return "ALL";
    default: return "<error>";
  }
}

cJBLogger* cJBLogger::setActiveLogger(cJBLogger* logger) {
  return zor_ebutil_detail::exchangeActiveLogger(logger);
}

cJBLogger* cJBLogger::getActiveLogger() { return zor_ebutil_detail::activeLogger(); }

void reportError(const char* fmt, ...) {
  cJBLogger* logger = zor_ebutil_detail::activeLogger();
  if (logger == nullptr) return;
  va_list args;
  va_start(args, fmt);
  // A report never changes what an operation does: not even a client
  // callback that throws may escape from here.
  try {
    logger->logV(cJBLogger::SEVERE, fmt, args);
  } catch (...) {
  }
  va_end(args);
}
