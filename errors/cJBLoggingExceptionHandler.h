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
  // `env` names the VM; each report uses the calling thread's environment of
  // that VM. With a null `env`, a report uses the environment of the wrapper
  // call that failed (on its own thread), and the handler called from
  // elsewhere uses the calling thread's environment of the VM it has seen such
  // a call on. No environment is ever used on another thread. At most
  // `maxFrames` stack frames are shown (0: none).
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
