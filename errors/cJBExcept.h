#ifndef ZOR_EBUTIL_CJBEXCEPT_H
#define ZOR_EBUTIL_CJBEXCEPT_H

#include <jni.h>

#include <cstdarg>

#include "../zor_ebutil_export.h"

/// \file
/// The exceptions the library throws, and the client's exception handler.

/// Root of the exceptions the library throws (it never throws the root class
/// itself; clients may). Each object owns one formatted message held in bridge
/// memory (cJBJNI::allocateMemory / cJBJNI::freeMemory), and every printf-style
/// construction reports the message once ("EXCEPTION <type> : <message>\n"
/// through the active cJBLogger). Thrown by value; catch by reference.
class ZOR_EBUTIL_API cJBExcept {
public:
  /// An exception with a null message; reports nothing.
  cJBExcept();
  /// Formats the message from the printf-style `fmt` and its arguments (at
  /// most 1023 characters are kept) and reports it. If the allocator yields no
  /// buffer the message stays null.
  cJBExcept(const char* fmt, ...);
  /// Copies `other`'s message into a buffer of its own; reports nothing.
  cJBExcept(const cJBExcept& other);
  /// Gives its own message back and copies `other`'s (nothing on
  /// self-assignment); reports nothing. Returns this object.
  cJBExcept& operator=(const cJBExcept& other);
  /// Gives the message back through cJBJNI::freeMemory. Never throws, even if
  /// a client's free callback does.
  virtual ~cJBExcept();

  /// The message, or null. The object keeps ownership: the pointer is valid
  /// as long as the object is and must not be freed.
  const char* getErrorMessage();
  /// Addition: getErrorMessage() for a `const` exception
  /// (`catch (const cJBExcept& e)`).
  const char* getErrorMessage() const;
  /// The name of the exception's class ("cJBExcept", "cJBExceptJNIFailure",
  /// ...), a static string.
  virtual const char* getExceptionType();
  /// Reports "EXCEPTION <type> : <message>\n" through the active logger, each
  /// part "<null>" when null.
  void printException();

protected:
  /// Formats the message from an argument list already started and reports it
  /// under the dynamic type's name. A null format leaves the message null.
  void init(const char* fmt, va_list args);

  /// The message in bridge memory, owned by the object, or null.
  char* m_errorMessage;
};

/// A JNI call failed (a null result, an error status, a refused argument), or
/// a Java exception was pending without a throwable to show. The message is
/// the wrapper's name ("FindClass", "CallStaticIntMethodV", ...).
class ZOR_EBUTIL_API cJBExceptJNIFailure : public virtual cJBExcept {
public:
  /// Formats and reports the message as cJBExcept(const char*, ...) does,
  /// under this class's name.
  cJBExceptJNIFailure(const char* fmt, ...);
  /// Copies the message as cJBExcept's copy constructor does.
  cJBExceptJNIFailure(const cJBExceptJNIFailure& other);
  /// Assigns the message as cJBExcept::operator= does. Returns this object.
  cJBExceptJNIFailure& operator=(const cJBExceptJNIFailure& other);
  /// Gives the message back.
  virtual ~cJBExceptJNIFailure();

protected:
  /// "cJBExceptJNIFailure".
  virtual const char* getExceptionType();
};

/// The reflection helper could not bind its Java classes and method IDs
/// (cJBReflUtil::Instance): "JNI error initializing native IDs".
class ZOR_EBUTIL_API cJBExceptJBFatal : public virtual cJBExcept {
public:
  /// Formats and reports the message as cJBExcept(const char*, ...) does,
  /// under this class's name.
  cJBExceptJBFatal(const char* fmt, ...);
  /// Copies the message as cJBExcept's copy constructor does.
  cJBExceptJBFatal(const cJBExceptJBFatal& other);
  /// Assigns the message as cJBExcept::operator= does. Returns this object.
  cJBExceptJBFatal& operator=(const cJBExceptJBFatal& other);
  /// Gives the message back.
  virtual ~cJBExceptJBFatal();

protected:
  /// "cJBExceptJBFatal".
  virtual const char* getExceptionType();
};

/// A Java exception was pending after a JNI call; it has been cleared and shown
/// to the registered cJBExceptionHandler. The message is the wrapper's name.
class ZOR_EBUTIL_API cJBExceptJavaException : public virtual cJBExcept {
public:
  /// Formats and reports the message as cJBExcept(const char*, ...) does,
  /// under this class's name.
  cJBExceptJavaException(const char* fmt, ...);
  /// Copies the message as cJBExcept's copy constructor does.
  cJBExceptJavaException(const cJBExceptJavaException& other);
  /// Assigns the message as cJBExcept::operator= does. Returns this object.
  cJBExceptJavaException& operator=(const cJBExceptJavaException& other);
  /// Gives the message back.
  virtual ~cJBExceptJavaException();

protected:
  /// "cJBExceptJavaException".
  virtual const char* getExceptionType();
};

/// Told of each Java exception before it becomes a cJBExceptJavaException.
/// A client derives from it and registers an instance with
/// cJBJNI::registerExceptionHandler. The client owns the handler; the library
/// keeps only a pointer and never deletes it. Its virtual slots are the
/// destructor, then handleException.
class ZOR_EBUTIL_API cJBExceptionHandler {
protected:
  /// For derived classes.
  cJBExceptionHandler() {}
  /// Protected: the library never deletes a handler.
  virtual ~cJBExceptionHandler() {}

public:
  /// Copies nothing (the class has no data).
  cJBExceptionHandler(const cJBExceptionHandler&) {}
  /// Copies nothing; returns this object.
  cJBExceptionHandler& operator=(const cJBExceptionHandler&) { return *this; }
  /// Called with the pending throwable, already cleared, on the thread of the
  /// failed call; the throwable is a local reference valid until the caller's
  /// JNI frame ends. It should not throw; its result is not used.
  virtual void handleException(jthrowable throwable) = 0;
};

#endif
