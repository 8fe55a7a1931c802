#ifndef ZOR_EBUTIL_CJBEXCEPT_H
#define ZOR_EBUTIL_CJBEXCEPT_H

#include <jni.h>

#include <cstdarg>

#include "../zor_ebutil_export.h"

// Root of the exceptions the library throws. Each object owns one formatted
// message held in bridge memory (cJBJNI::allocateMemory / freeMemory), and
// every printf-style construction reports the message once.
class ZOR_EBUTIL_API cJBExcept {
public:
  cJBExcept();
  cJBExcept(const char* fmt, ...);
  cJBExcept(const cJBExcept& other);
  cJBExcept& operator=(const cJBExcept& other);
  virtual ~cJBExcept();

  // The message, or null; valid as long as the object is.
  const char* getErrorMessage();
  // Addition: the same for a const object.
  const char* getErrorMessage() const;
  virtual const char* getExceptionType();
  // Reports "EXCEPTION <type> : <message>".
  void printException();

protected:
  // Formats the message from an argument list already started and reports it
  // under the dynamic type's name. A null format leaves the message null.
  void init(const char* fmt, va_list args);

  char* m_errorMessage;
};

// A JNI call failed, or an exception was pending without a throwable to show.
class ZOR_EBUTIL_API cJBExceptJNIFailure : public virtual cJBExcept {
public:
  cJBExceptJNIFailure(const char* fmt, ...);
  cJBExceptJNIFailure(const cJBExceptJNIFailure& other);
  cJBExceptJNIFailure& operator=(const cJBExceptJNIFailure& other);
  virtual ~cJBExceptJNIFailure();

protected:
  virtual const char* getExceptionType();
};

// The bridge could not bind its Java classes and method IDs.
class ZOR_EBUTIL_API cJBExceptJBFatal : public virtual cJBExcept {
public:
  cJBExceptJBFatal(const char* fmt, ...);
  cJBExceptJBFatal(const cJBExceptJBFatal& other);
  cJBExceptJBFatal& operator=(const cJBExceptJBFatal& other);
  virtual ~cJBExceptJBFatal();

protected:
  virtual const char* getExceptionType();
};

// A Java exception was pending after a JNI call; it has been cleared and shown
// to the registered cJBExceptionHandler.
class ZOR_EBUTIL_API cJBExceptJavaException : public virtual cJBExcept {
public:
  cJBExceptJavaException(const char* fmt, ...);
  cJBExceptJavaException(const cJBExceptJavaException& other);
  cJBExceptJavaException& operator=(const cJBExceptJavaException& other);
  virtual ~cJBExceptJavaException();

protected:
  virtual const char* getExceptionType();
};

// Told of each Java exception before it becomes a cJBExceptJavaException.
// The client owns the handler; the library never deletes it.
// Its virtual slots are the destructor, then handleException.
class ZOR_EBUTIL_API cJBExceptionHandler {
protected:
  cJBExceptionHandler() {}
  virtual ~cJBExceptionHandler() {}

public:
  cJBExceptionHandler(const cJBExceptionHandler&) {}
  cJBExceptionHandler& operator=(const cJBExceptionHandler&) { return *this; }
  virtual void handleException(jthrowable throwable) = 0;
};

#endif
