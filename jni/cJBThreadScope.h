#ifndef ZOR_EBUTIL_CJBTHREADSCOPE_H
#define ZOR_EBUTIL_CJBTHREADSCOPE_H

#include <jni.h>

#include <atomic>

#include "../zor_ebutil_export.h"
#include "cJBJNI.h"

// Internal to this header (undefined at its end): tells the compiler that
// `condition` is the usual course, so that the constructor's common case, a
// thread that is attached already, is laid out as the straight path.
#if defined(__GNUC__)
#  define ZOR_EBUTIL_LIKELY(condition) __builtin_expect(!!(condition), 1)
#else
#  define ZOR_EBUTIL_LIKELY(condition) (condition)
#endif

/// \file
/// Addition: cJBThreadScope, an environment for the calling thread.

/// Addition: an environment for the calling thread for the extent of a C++
/// scope.
///
/// On a thread the VM already knows (a Java thread, a native method) the
/// constructor costs one `GetEnv` and the destructor nothing; on a thread the
/// library holds attached (by an enclosing scope, or until it ends) it costs
/// a thread-local read. On any other thread the constructor attaches it, and
/// the destructor detaches it again; scopes nest, and only the one that
/// attached detaches. The VM is the one running in the process: the one named
/// with cJBJNI::setJavaVM, else the VM of an environment the library has seen
/// on its own thread (one given to an owned reference, to cJBNative, to
/// cJBKeepingExceptionHandler or to cJBJNI::onLoad), else the first VM the
/// JVM library lists as created (JNI_GetCreatedJavaVMs), else, on the thread
/// that called cJBJNI::init, the VM of its default environment. No
/// environment is ever asked for its VM on another thread than its own.
///
/// ```cpp
/// std::thread worker([] {
///   cJBThreadScope scope("worker");   // attached here, detached at the end
///   cJBJNI::CallStaticVoidMethod(scope.env(), clazz, run, "run");
/// });
/// ```
///
/// Addition: a thread that calls Java again and again (a pool's worker, a C
/// library's callback thread) is better attached once with
/// attachUntilThreadExit(): it then stays attached until it ends, and every
/// scope on it, like a scope nested in one that attached, answers from the
/// library's own thread-local record without asking the VM.
class ZOR_EBUTIL_API cJBThreadScope {
public:
  /// Gives the calling thread an environment, attaching the thread if it is
  /// not attached: under `threadName` (modified UTF-8; null: a name the VM
  /// chooses) and as a daemon thread if `daemon` is true (a daemon thread does
  /// not keep the VM from ending). Throws cJBExceptJNIFailure
  /// "JNI_GetCreatedJavaVMs" when there is no VM in the process and
  /// cJBExceptJNIFailure "AttachCurrentThread" when the VM refuses to attach
  /// the thread; the thread is then as it was.
  explicit cJBThreadScope(const char* threadName = nullptr, bool daemon = false) {
    // GetEnv writes a local, not a member: the scope's own address stays out
    // of the call, so the compiler knows that this scope attached nothing and
    // leaves the destructor's test out of the common course.
    JavaVM* vm = m_pJavaVM.load(std::memory_order_acquire);
    // A thread the library holds attached (until it ends, or by an enclosing
    // scope) has its environment in the library's thread-local record. The
    // count is only a gate: while no thread is held, a scope costs one GetEnv
    // and a load, and a thread that is held counted itself before it asks.
    if (m_nHeldThreads.load(std::memory_order_relaxed) != 0) {
      if (JNIEnv* held = heldEnv()) {
        m_hJNI = held;
        m_pAttachedVM = nullptr;
        return;
      }
    }
    void* env = nullptr;
    if (ZOR_EBUTIL_LIKELY(vm != nullptr && vm->GetEnv(&env, JNI_VERSION_1_2) == JNI_OK)) {
      m_hJNI = static_cast<JNIEnv*>(env);
      m_pAttachedVM = nullptr;
      return;
    }
    m_hJNI = nullptr;
    m_pAttachedVM = nullptr;
    attach(threadName, daemon);
  }
  /// Detaches the thread if this scope attached it and the thread has not
  /// been made to stay attached since (attachUntilThreadExit); never throws. A scope
  /// that attached must end on the thread that made it, after every inner
  /// scope and before the thread returns to the VM.
  ~cJBThreadScope() {
    if (m_pAttachedVM != nullptr) detach();
  }
  cJBThreadScope(const cJBThreadScope&) = delete;
  cJBThreadScope& operator=(const cJBThreadScope&) = delete;

  /// The calling thread's environment, valid until the scope ends; never null.
  JNIEnv* env() const { return m_hJNI; }
  /// Whether this scope attached the thread (and so detaches it).
  bool attachedHere() const { return m_pAttachedVM != nullptr; }

  /// The VM the library works with, found as the class comment says, or null
  /// when there is none in the process. Never attaches the thread.
  static JavaVM* javaVM();
  /// Remembers the VM of `env` (null: nothing) unless the library knows one
  /// already: the library calls it with the environments it is given, on
  /// the threads they belong to.
  static void noteEnvironment(JNIEnv* env) {
    if (env != nullptr && m_pJavaVM.load(std::memory_order_acquire) == nullptr) learn(env);
  }

  /// Addition: attaches the calling thread until it ends, and returns its
  /// environment. A thread-local guard detaches it when the thread exits
  /// (after the thread's other thread-local objects that were made later),
  /// so that a worker pays one attach for its life instead of one per
  /// scope; every cJBThreadScope on it afterwards costs a thread-local read.
  /// - A thread that is not attached is attached under `threadName` (null: a
  ///   name the VM chooses), as a daemon if `daemon` is true. A non-daemon
  ///   thread keeps the VM from ending (DestroyJavaVM waits for it), so a
  ///   pool's thread that may outlive main is better a daemon.
  /// - A thread a cJBThreadScope attached stays attached past that scope's
  ///   end (the scope no longer detaches it).
  /// - A thread the library holds attached already: nothing changes.
  /// - A thread attached by anyone else (a Java thread, native code's own
  ///   AttachCurrentThread) is left as it is, its owner detaches it.
  /// Throws as the constructor does: cJBExceptJNIFailure
  /// "JNI_GetCreatedJavaVMs" without a VM, "AttachCurrentThread" when the VM
  /// refuses the thread (which is then as it was). A thread held this way
  /// must not be detached by other means.
  static JNIEnv* attachUntilThreadExit(const char* threadName = nullptr, bool daemon = false);

private:
  friend class cJBJNI;

  void attach(const char* threadName, bool daemon);
  void detach();
  static void learn(JNIEnv* env);
  // The calling thread's environment while the library holds it attached,
  // else null: a thread-local read.
  static JNIEnv* heldEnv() noexcept;
  // Records the environment cJBJNI::init was given as the calling thread's.
  static void noteDefaultEnvironment(JNIEnv* env) noexcept;
  // Detaches a thread held until it ends, when it ends.
  class ThreadExitGuard;

  // Set by the constructor on each of its courses, after GetEnv.
  JNIEnv* m_hJNI;
  JavaVM* m_pAttachedVM;  // the VM this scope attached the thread to, else null

  // The VM once found or named; read without a lock by every scope.
  static std::atomic<JavaVM*> m_pJavaVM;
  // How many threads the library holds attached (each with its thread-local
  // record set): while none is, a scope does not look at the record.
  static std::atomic<int> m_nHeldThreads;
};

#undef ZOR_EBUTIL_LIKELY

#endif
