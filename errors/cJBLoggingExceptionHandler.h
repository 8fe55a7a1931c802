#ifndef ZOR_EBUTIL_CJBLOGGINGEXCEPTIONHANDLER_H
#define ZOR_EBUTIL_CJBLOGGINGEXCEPTIONHANDLER_H

#include <jni.h>

#include "../zor_ebutil_export.h"
#include "cJBExcept.h"

// Addition: a ready-made exception handler. For each Java exception it
// reports through the active logger, at level SEVERE, one line with the
// exception's class and message, as Java prints them:
//   java.lang.NumberFormatException: For input string: "x"
// then its first stack frames ("\tat java.lang.Integer.parseInt(...)"), a line
// "\t... N more" for the frames left out, and "Caused by: <class>: <message>"
// for a cause. Register it with cJBJNI::registerExceptionHandler; it stays the
// client's.
class ZOR_EBUTIL_API cJBLoggingExceptionHandler : public cJBExceptionHandler {
public:
  // `env` names the VM (null: the VM of the default environment at the time
  // of each exception); each report uses the calling thread's environment of
  // that VM. At most `maxFrames` stack frames are shown (0: none).
  explicit cJBLoggingExceptionHandler(JNIEnv* env = nullptr, int maxFrames = 5);
  virtual ~cJBLoggingExceptionHandler();

  // Reports the throwable; never throws, and leaves no Java exception
  // pending. Without an environment it reports only that it has none.
  virtual void handleException(jthrowable throwable);

private:
  JavaVM* m_pJavaVM;
  int m_maxFrames;
};

#endif
