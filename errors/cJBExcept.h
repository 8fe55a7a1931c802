#ifndef ZOR_EBUTIL_CJBEXCEPT_H
#define ZOR_EBUTIL_CJBEXCEPT_H

#include <jni.h>

#include <atomic>
#include <cstdarg>
#include <exception>
#include <string>

#include "../zor_ebutil_export.h"

namespace zor_ebutil_detail {
// Selects the constructor of a subclass that leaves the message to the
// derived class being built (which formats it with init, once).
struct NoMessage {};
// Selects the constructor that takes over a global reference to a throwable.
struct AdoptThrowable {
  jobject global;
};
// What an exception of cJBExceptStd shares with its copies.
struct ExceptExtra;
}  // namespace zor_ebutil_detail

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
  /// Addition: getExceptionType() for a `const` exception, and through any
  /// class of the family (the subclasses declare their override protected).
  /// A name of its own, so that `&cJBExcept::getExceptionType` still names
  /// the one virtual operation.
  const char* exceptionType() const;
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
  /// Addition: for a derived class that formats the message itself (with
  /// init, so that it is reported once): the message stays null and nothing
  /// is reported.
  explicit cJBExceptJNIFailure(zor_ebutil_detail::NoMessage);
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
  /// Addition: for a derived class that formats the message itself (with
  /// init, so that it is reported once): the message stays null and nothing
  /// is reported.
  explicit cJBExceptJBFatal(zor_ebutil_detail::NoMessage);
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

  /// Addition: the Java exception itself, a global reference that the
  /// exception (and every copy of it) owns and that serves every thread; null
  /// when it carries none (an exception made by a client with a format only).
  /// Valid as long as the exception is; the caller must not delete it.
  jthrowable throwable() const;
  /// Addition: the binary name of the Java exception's class
  /// ("java.lang.NumberFormatException"), as standard UTF-8; empty when the
  /// exception carries no throwable. Uses the calling thread's environment
  /// (attaching the thread for the call if it must); empty when there is no
  /// VM. Leaves a Java exception pending on the thread as it was, and adds
  /// none. May throw std::bad_alloc.
  std::string javaClassName() const;
  /// Addition: Throwable.getMessage() of the Java exception, as standard
  /// UTF-8; empty for none. As javaClassName() otherwise.
  std::string javaMessage() const;
  /// Addition: the stack trace as Throwable.printStackTrace() writes it
  /// (the headline, the frames, the causes), as standard UTF-8. As
  /// javaClassName() otherwise.
  std::string javaStackTrace() const;

protected:
  /// "cJBExceptJavaException".
  virtual const char* getExceptionType();
  /// Addition: for a derived class that formats the message itself (with
  /// init, so that it is reported once): the message stays null and nothing
  /// is reported.
  explicit cJBExceptJavaException(zor_ebutil_detail::NoMessage);
};

/// Addition: the std::exception side of every exception the library throws.
///
/// The library throws cJBExceptJNIFailureStd, cJBExceptJBFatalStd and
/// cJBExceptJavaExceptionStd: each is one of the three classes above (caught
/// as it, as cJBExcept, or by value as either, with the same message, type
/// name and report) and also a std::exception. A copy refers to the same Java
/// exception (with a global reference of its own) and shares the detail;
/// copying never throws.
class ZOR_EBUTIL_API cJBExceptStd : public std::exception {
public:
  /// The detail of a failure that names what it failed on, beyond the
  /// wrapper's name that the message is: for a missing method or field
  /// "no method run with descriptor (I)V in class java.lang.Thread". Built by
  /// the library; clients build one with cJBExceptStd::Detail.
  struct Detail {
    /// The text, copied by the constructor it is given to; null for none.
    const char* text;
  };

  /// "<type>: <message>", then ": <detail>" when there is one, and for a Java
  /// exception ": <Java class>: <Java message>" (the class alone without a
  /// message). A null message reads "<type>". Made on the first call (a Java
  /// exception's part with the calling thread's environment) and kept; never
  /// throws: without memory it is the type name alone.
  const char* what() const noexcept override;
  /// The detail, or null.
  const char* detail() const noexcept;
  /// Deletes its global reference; the last copy gives back the shared parts.
  ~cJBExceptStd() override;

protected:
  /// Shares nothing yet: no detail, no Java exception.
  cJBExceptStd() noexcept;
  /// Carries a copy of `detail`'s text (none without memory for it) and takes
  /// over `throwable`, a global reference (null: none).
  cJBExceptStd(Detail detail, jobject throwable) noexcept;
  /// Refers to the Java exception of `other` and shares its detail.
  cJBExceptStd(const cJBExceptStd& other) noexcept;
  /// Gives up what it carried and carries what `other` does, as a copy.
  cJBExceptStd& operator=(const cJBExceptStd& other) noexcept;

  /// The type name and message of the cJBExcept part, for what().
  virtual const cJBExcept& except() const noexcept = 0;

private:
  friend class cJBExceptJavaException;
  // The Java exception, a global reference of this object's own, or null.
  jobject m_throwable;
  // The detail and the text of what(), shared by the copies; null until
  // what() is first asked for one without a detail.
  mutable std::atomic<zor_ebutil_detail::ExceptExtra*> m_pExtra;
};

/// Addition: the cJBExceptJNIFailure that the library throws, also a
/// std::exception (cJBExceptStd).
class ZOR_EBUTIL_API cJBExceptJNIFailureStd : public cJBExceptJNIFailure, public cJBExceptStd {
public:
  /// Formats and reports the message as cJBExceptJNIFailure(const char*, ...).
  cJBExceptJNIFailureStd(const char* fmt, ...);
  /// The same, with a detail that names what failed (cJBExceptStd::detail).
  cJBExceptJNIFailureStd(Detail detail, const char* fmt, ...);
  /// Copies the message; shares the detail.
  cJBExceptJNIFailureStd(const cJBExceptJNIFailureStd& other);
  /// Assigns the message as cJBExcept::operator= does, and the detail as a
  /// copy has it. Returns this object.
  cJBExceptJNIFailureStd& operator=(const cJBExceptJNIFailureStd& other);
  /// Gives back the message and the detail.
  ~cJBExceptJNIFailureStd() override;

private:
  const cJBExcept& except() const noexcept override;
};

/// Addition: the cJBExceptJBFatal that the library throws, also a
/// std::exception (cJBExceptStd).
class ZOR_EBUTIL_API cJBExceptJBFatalStd : public cJBExceptJBFatal, public cJBExceptStd {
public:
  /// Formats and reports the message as cJBExceptJBFatal(const char*, ...).
  cJBExceptJBFatalStd(const char* fmt, ...);
  /// Copies the message.
  cJBExceptJBFatalStd(const cJBExceptJBFatalStd& other);
  /// Assigns the message as cJBExcept::operator= does. Returns this object.
  cJBExceptJBFatalStd& operator=(const cJBExceptJBFatalStd& other);
  /// Gives back the message.
  ~cJBExceptJBFatalStd() override;

private:
  const cJBExcept& except() const noexcept override;
};

/// Addition: the cJBExceptJavaException that the library throws. It carries
/// the Java exception (a global reference of each copy's own, deleted with
/// it on whatever thread), so that it can be read
/// (cJBExceptJavaException::javaClassName and the others) and cJBNative
/// throws that same Java object to the Java caller, from any thread the
/// exception was caught on or carried to (`std::exception_ptr`). Also a
/// std::exception (cJBExceptStd).
class ZOR_EBUTIL_API cJBExceptJavaExceptionStd : public cJBExceptJavaException,
                                                 public cJBExceptStd {
public:
  /// Carries a new global reference to `throwable` (made with `env`, the
  /// calling thread's environment; none when `throwable` is null or the VM
  /// makes none) and formats and reports the message as
  /// cJBExceptJavaException(const char*, ...). For a Java exception that a
  /// client catches with the VM's own functions.
  cJBExceptJavaExceptionStd(JNIEnv* env, jthrowable throwable, const char* fmt, ...);
  /// Carries the Java exception of `other` (none if it carries none) with a
  /// message of its own, formatted and reported as above: a failure told
  /// again in other words that stays the same Java exception.
  cJBExceptJavaExceptionStd(const cJBExceptJavaException& other, const char* fmt, ...);
  /// Takes over the global reference `kept.global` (null: none); the
  /// message is `name`, reported. The exception check's own form.
  cJBExceptJavaExceptionStd(zor_ebutil_detail::AdoptThrowable kept, const char* name);
  /// Copies the message; refers to the same Java exception.
  cJBExceptJavaExceptionStd(const cJBExceptJavaExceptionStd& other);
  /// Assigns the message as cJBExcept::operator= does, and refers to the Java
  /// exception of `other` as a copy does. Returns this object.
  cJBExceptJavaExceptionStd& operator=(const cJBExceptJavaExceptionStd& other);
  /// Gives back the message and the global reference.
  ~cJBExceptJavaExceptionStd() override;

private:
  const cJBExcept& except() const noexcept override;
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
