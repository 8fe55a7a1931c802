#ifndef ZOR_EBUTIL_CJBLOGGER_H
#define ZOR_EBUTIL_CJBLOGGER_H

#include <cstdarg>
#include <cstdio>

#include "../zor_ebutil_export.h"

// A levelled logger that composes one line per message (optional time of
// day, optional level tag, the message) and writes it to a stream, to a
// callback, or to both. The library's reports go to the active logger at
// level SEVERE; while no logger is active they are dropped.
class ZOR_EBUTIL_API cJBLogger {
public:
  static const int OFF = 0;
  static const int FINEST = 2;
  static const int FINER = 4;
  static const int FINE = 5;
  static const int CONFIGFINE = 6;
  static const int CONFIG = 7;
  static const int INFO = 8;
  static const int WARNING = 9;
  static const int SEVERE = 10;
  static const int ALL = 11;

  FILE* m_file = nullptr;                            // not owned
  void (*m_pfCallback)(const char* line) = nullptr;  // line valid during the call only
  bool m_bTimestamp = false;
  bool m_bEnabled = false;
  bool m_bFileOutput = false;
  bool m_bCallbackOutput = false;
  bool m_bLevelTag = false;
  int m_threshold = OFF;

  // Writes one line for `level` if the switches and the threshold let it pass.
  void logV(int level, const char* fmt, va_list args);

  // "SEVERE", "CONFIGFINE", ... or "<error>" for a value without a name.
  static const char* getLevelName(int level);

  // Makes `logger` the active logger (null empties the slot) and returns the
  // one that was active. The library never installs or deletes a logger.
  static cJBLogger* setActiveLogger(cJBLogger* logger);
  static cJBLogger* getActiveLogger();
};

#endif
