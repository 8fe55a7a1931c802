#ifndef ZOR_EBUTIL_CJBKEEPINGEXCEPTIONHANDLER_H
#define ZOR_EBUTIL_CJBKEEPINGEXCEPTIONHANDLER_H

/// \file
/// Addition: cJBKeepingExceptionHandler, the handler that keeps each thread's
/// last Java exception.

#include <jni.h>

#include "../errors/cJBExcept.h"
#include "../zor_ebutil_export.h"
#include "cJBRefs.h"

/// Addition: an exception handler that keeps the Java exception.
///
/// A throwable shown to a handler is a local reference that lives only until
/// the JNI frame (or the cJBLocalFrame) it was raised in ends. This handler
/// keeps, for each thread, a global reference to the last throwable it was
/// shown, replacing the one before, so the throwable outlives every local
/// frame; lastThrowable() and takeLastThrowable() hand it back as an owned
/// reference. Each throwable is then passed on to the `next` handler, if any
/// (for instance a cJBLoggingExceptionHandler).
///
/// The cJBExceptJavaException that the library throws carries its Java
/// exception itself, and cJBNative sends that one back to a Java caller with
/// no handler registered; registered with cJBJNI::registerExceptionHandler,
/// this handler also lets cJBNative send a cJBExceptJavaException made by
/// hand (which carries none) as the thread's last Java exception. The client
/// owns the handler and keeps it alive while it is registered.
///
/// ```cpp
/// static cJBLoggingExceptionHandler logging(env);
/// static cJBKeepingExceptionHandler keeping(&logging);   // keeps, then logs
/// cJBJNI::registerExceptionHandler(&keeping);
/// try {
///   cJBJNI::CallVoidMethod(env, task, run, "run");
/// } catch (cJBExceptJavaException&) {
///   cJBGlobalRef<jthrowable> thrown = keeping.takeLastThrowable();
///   // ... thrown.get() is the Java exception, valid in any frame and thread
/// }
/// ```
class ZOR_EBUTIL_API cJBKeepingExceptionHandler : public cJBExceptionHandler {
public:
  /// A handler that passes each throwable on to `next` (null: to none); the
  /// client keeps owning `next`.
  explicit cJBKeepingExceptionHandler(cJBExceptionHandler* next = nullptr);
  /// Deletes every throwable still kept (on any thread: the calling thread is
  /// attached for it if it must be). Unregister the handler first.
  virtual ~cJBKeepingExceptionHandler();
  cJBKeepingExceptionHandler(const cJBKeepingExceptionHandler&) = delete;
  cJBKeepingExceptionHandler& operator=(const cJBKeepingExceptionHandler&) = delete;

  /// Keeps a global reference to `throwable` as the calling thread's last one
  /// (deleting the one kept before), then passes `throwable` to the next
  /// handler. Never throws; when no global reference can be made the thread
  /// keeps none, and the next handler is still called.
  virtual void handleException(jthrowable throwable);

  /// A new global reference to the calling thread's last kept throwable
  /// (empty if none); the handler keeps its own. The caller owns the result.
  /// Throws cJBExceptJNIFailure when the calling thread cannot be attached.
  cJBGlobalRef<jthrowable> lastThrowable() const;
  /// Hands the calling thread's last kept throwable over to the caller (empty
  /// if none); the handler then keeps none for this thread. Never throws.
  cJBGlobalRef<jthrowable> takeLastThrowable();

  /// The registered handler (cJBJNI::getExceptionHandler) if it is a
  /// cJBKeepingExceptionHandler, else null.
  static cJBKeepingExceptionHandler* registered();

private:
  struct Kept;  // the throwables of each thread, behind a lock

  cJBExceptionHandler* m_pNext;
  Kept* m_pKept;
};

#endif
