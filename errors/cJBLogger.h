#ifndef ZOR_EBUTIL_CJBLOGGER_H
#define ZOR_EBUTIL_CJBLOGGER_H

#include <cstdarg>
#include <cstdio>

#include "../zor_ebutil_export.h"

/// \file
/// The levelled logger through which the library reports.

/// A levelled logger that composes one line per message (optional time of
/// day, optional level tag, the message) and writes it to a stream, to a
/// callback, or to both. The library's reports go to the active logger
/// (setActiveLogger) at level SEVERE; while no logger is active they are
/// dropped. Set the public fields, then make the logger active. It allocates
/// nothing and takes no lock.
class ZOR_EBUTIL_API cJBLogger {
public:
  static const int OFF = 0;          ///< As a threshold: nothing is written.
  static const int FINEST = 2;       ///< Level "FINEST".
  static const int FINER = 4;        ///< Level "FINER".
  static const int FINE = 5;         ///< Level "FINE".
  static const int CONFIGFINE = 6;   ///< Level "CONFIGFINE".
  static const int CONFIG = 7;       ///< Level "CONFIG".
  static const int INFO = 8;         ///< Level "INFO".
  static const int WARNING = 9;      ///< Level "WARNING".
  static const int SEVERE = 10;      ///< Level "SEVERE", that of every report of the library.
  static const int ALL = 11;         ///< As a message's level: passes every threshold but OFF.

  FILE* m_file = nullptr;  ///< Stream lines are written to (and flushed); may be null. Not owned: never opened or closed.
  void (*m_pfCallback)(const char* line) = nullptr;  ///< Receives each line, valid during the call only; may be null.
  bool m_bTimestamp = false;       ///< Puts the local time of day, "hh:mm:ss.mmm : ", in front of the line.
  bool m_bEnabled = false;         ///< Master switch: false writes nothing.
  bool m_bFileOutput = false;      ///< Writes lines to #m_file.
  bool m_bCallbackOutput = false;  ///< Hands lines to #m_pfCallback (after the file).
  bool m_bLevelTag = false;        ///< Puts "<LEVEL>:" in front of the message.
  int m_threshold = OFF;           ///< Lowest level written; OFF writes nothing.

  /// Writes one line for `level` if the switches and the threshold let it
  /// pass: the message formatted from the printf-style `fmt` and `args`, cut
  /// to 1024 bytes (between UTF-8 characters, keeping a final line break), with
  /// the prefixes the switches ask for. Adds no line break. Never throws.
  void logV(int level, const char* fmt, va_list args);

  /// The level's name ("SEVERE", "CONFIGFINE", ...), or "<error>" for a value
  /// without a name; a static string.
  static const char* getLevelName(int level);

  /// Makes `logger` the active logger (null empties the slot) and returns the
  /// one that was active. The logger stays the caller's and must outlive its
  /// time as the active one; the library never installs or deletes a logger.
  static cJBLogger* setActiveLogger(cJBLogger* logger);
  /// The active logger, or null.
  static cJBLogger* getActiveLogger();
};

#endif
