#ifndef ZOR_EBUTIL_CJBMONITOR_H
#define ZOR_EBUTIL_CJBMONITOR_H

/// \file
/// Addition: the monitor of a Java object held for the extent of a C++ scope.

#include <jni.h>

#include "cJBJNI.h"

/// Addition: holds the monitor of a Java object (Java's `synchronized (obj)`)
/// from its construction to the end of its scope, also while an exception
/// unwinds.
///
/// ```cpp
/// {
///   cJBMonitor lock(env, queue);   // cJBJNI::MonitorEnter: waits for the monitor
///   ...                            // Java code synchronized on queue waits here
/// }                                // left
/// ```
///
/// The monitor belongs to the thread that entered it: the guard must end on
/// that thread, and the object's reference must stay valid until it does.
class cJBMonitor {
public:
  /// Enters the monitor of `obj` through `env` (null: the default
  /// environment), waiting for it as long as it takes. Throws what
  /// cJBJNI::MonitorEnter throws (a null `obj` is refused), and then holds
  /// nothing.
  cJBMonitor(JNIEnv* env, jobject obj) : m_hJNI(env != nullptr ? env : cJBJNI::m_hJNI), m_obj(obj) {
    cJBJNI::MonitorEnter(m_hJNI, obj);
  }
  /// Leaves the monitor unless exit() did already. Straight to the VM, which
  /// allows the exit with an exception pending: a Java exception raised in
  /// the scope for the Java caller stays pending. Never throws.
  ~cJBMonitor() {
    if (m_obj != nullptr) m_hJNI->functions->MonitorExit(m_hJNI, m_obj);
  }
  cJBMonitor(const cJBMonitor&) = delete;
  cJBMonitor& operator=(const cJBMonitor&) = delete;

  /// Leaves the monitor now, through cJBJNI::MonitorExit (so with its
  /// exception check); the guard then holds nothing. Throws what MonitorExit
  /// throws; a guard already left is refused with cJBExceptJNIFailure
  /// "MonitorExit".
  void exit() {
    if (m_obj == nullptr) throw cJBExceptJNIFailureStd("MonitorExit");
    jobject obj = m_obj;
    m_obj = nullptr;  // left whatever the outcome
    cJBJNI::MonitorExit(m_hJNI, obj);
  }

private:
  JNIEnv* m_hJNI;
  jobject m_obj;
};

#endif
