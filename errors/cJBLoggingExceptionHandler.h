#ifndef ZOR_EBUTIL_CJBLOGGINGEXCEPTIONHANDLER_H
#define ZOR_EBUTIL_CJBLOGGINGEXCEPTIONHANDLER_H

#include <jni.h>

#include "../zor_ebutil_export.h"
#include "cJBExcept.h"

/// \file
/// Addition: a ready-made exception handler that logs each Java exception.

/// Addition: a ready-made exception handler. For each Java exception it
/// reports through the active logger, at level SEVERE, one line with the
/// exception's class and message, as Java prints them
/// (`java.lang.NumberFormatException: For input string: "x"`), then its first
/// stack frames ("\tat java.lang.Integer.parseInt(...)"), a line
/// "\t... N more" for the frames left out, and "Caused by: <class>: <message>"
/// for a cause. Register it with cJBJNI::registerExceptionHandler; it stays the
/// client's, and must outlive its registration.
class ZOR_EBUTIL_API cJBLoggingExceptionHandler : public cJBExceptionHandler {
public:
  /// `env` names the VM (null: the environment of the failed wrapper call, or
  /// the calling thread's of the VM the library works with, which such a call
  /// makes known); each report uses the calling thread's environment of that VM. At most `maxFrames` stack
  /// frames are shown (0: none). Never throws.
  explicit cJBLoggingExceptionHandler(JNIEnv* env = nullptr, int maxFrames = 5);
  /// Nothing to release.
  virtual ~cJBLoggingExceptionHandler();

  /// Reports the throwable; calls the VM directly (never through the
  /// wrappers), frees every local reference it makes, never throws, and
  /// leaves no Java exception pending. Without an environment it reports only
  /// "Java exception (no JNI environment to describe it)".
  virtual void handleException(jthrowable throwable);

private:
  JavaVM* m_pJavaVM;
  int m_maxFrames;
};

#endif
