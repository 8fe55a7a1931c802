#include "jni/detail/wrapper_steps.h"

#include <cstddef>
#include <new>

#include "base/detail/bridge_memory.h"
#include "base/detail/handled_call.h"
#include "base/detail/java_vm.h"
#include "errors/report.h"
#include "jni/cJBThreadScope.h"

#if defined(_WIN32)
#  include <windows.h>
#endif

using zor_ebutil_detail::WrapperSteps;
using zor_ebutil_detail::resolveEnv;

// Definitions for clients that take the constants' addresses.
const int cJBJNI::LOCAL_REF;
const int cJBJNI::GLOBAL_REF;
const int cJBJNI::WEAKGLOBAL_REF;
const int cJBJNI::STRING_REF;
const int cJBJNI::ARRAY_REF;
const int cJBJNI::MEMORY_REF;
const int cJBJNI::CLIENT_REF;

int cJBJNI::EXCEPTION_OK = 0;
int cJBJNI::EXCEPTION_INVALID = 1;
int cJBJNI::EXCEPTION_PROCESSING_ERROR = 2;

JNIEnv* cJBJNI::m_hJNI = nullptr;
bool cJBJNI::m_bCheckExceptions = true;
cJBExceptionHandler* cJBJNI::m_exceptionHandler = nullptr;
char* (*cJBJNI::m_pfAllocateMemory)(int) = nullptr;
void (*cJBJNI::m_pfFreeMemory)(char*) = nullptr;
cJBJNIRefTracker cJBJNI::g_referenceTracker;

namespace zor_ebutil_detail {

void missingEnvironment(const char* name) {
  JNIEnv* env = nullptr;
  reportError("%s Error: env=%p\n", name, static_cast<void*>(env));
  assertionFailed("env", "cJBJNI", 238);
}

void throwJNIFailure(const char* name) { throw cJBExceptJNIFailureStd(name); }

}  // namespace zor_ebutil_detail

void WrapperSteps::bindProcessState() {
  zor_ebutil_detail::BridgeMemorySlots memory;
  memory.allocate = &cJBJNI::m_pfAllocateMemory;
  memory.release = &cJBJNI::m_pfFreeMemory;
  if constexpr (zor_ebutil_detail::kNotesHeard) {
    memory.noteMade = &WrapperSteps::noteTrack;
    memory.noteGivenBack = &WrapperSteps::noteUntrack;
  }
  zor_ebutil_detail::bindBridgeMemory(memory);
  zor_ebutil_detail::bindKnownJavaVM(&cJBThreadScope::javaVM, &cJBThreadScope::noteEnvironment);
}

namespace {

// Binds the process state as the library is loaded, after the tracker above
// is made (one unit's objects are made in order): nothing can register a
// callback before.
[[maybe_unused]] const bool g_processStateBound = (WrapperSteps::bindProcessState(), true);

}  // namespace

cJBJNI::cJBJNI(const cJBJNI&) {}
cJBJNI& cJBJNI::operator=(const cJBJNI&) { return *this; }
cJBJNI::~cJBJNI() {}

void cJBJNI::init(JNIEnv* env) {
  m_hJNI = env;
  // The thread that owns `env`: only there may the library ask it for its VM.
  cJBThreadScope::noteDefaultEnvironment(env);
}

void cJBJNI::cleanup() {
  g_referenceTracker.reset();
  m_hJNI = nullptr;
}

void cJBJNI::registerExceptionHandler(cJBExceptionHandler* handler) { m_exceptionHandler = handler; }
cJBExceptionHandler* cJBJNI::getExceptionHandler() { return m_exceptionHandler; }

void cJBJNI::registerAllocateMemoryCB(char* (*cb)(int)) {
  if (cb != nullptr) m_pfAllocateMemory = cb;
}

void cJBJNI::registerFreeMemoryCB(void (*cb)(char*)) {
  if (cb != nullptr) m_pfFreeMemory = cb;
}

// Bridge memory is kept below the JNI layer, where the error model takes
// the exception messages from too (base/bridge_memory.cpp).
char* cJBJNI::allocateMemory(int size) { return zor_ebutil_detail::allocateBridgeMemory(size); }

void cJBJNI::freeMemory(char* p) { zor_ebutil_detail::freeBridgeMemory(p); }

void cJBJNI::suspendExceptionChecking() { m_bCheckExceptions = false; }
void cJBJNI::resumeExceptionChecking() { m_bCheckExceptions = true; }

void cJBJNI::trackClientReference(void* p, const char* label) {
  g_referenceTracker.trackReference(p, label);
}

void cJBJNI::untrackClientReference(void* p, const char* label) {
  g_referenceTracker.untrackReference(p, label);
}

void cJBJNI::showHangingReferences() { g_referenceTracker.showHangingRefs(); }
void cJBJNI::logHangingReferences() { g_referenceTracker.logHangingRefs(); }

const char* cJBJNI::getTypeName(int kind) {
  switch (kind) {
    case LOCAL_REF: return "local";
    case GLOBAL_REF: return "global";
    case WEAKGLOBAL_REF: return "weakGlobal";
    case STRING_REF: return "string";
    case ARRAY_REF: return "array";
    case MEMORY_REF: return "memory";
    case CLIENT_REF: return "client";
    default: return "*** unknown";
  }
}

void cJBJNI::preJNICall() {}
void cJBJNI::postJNICall() {}

void cJBJNI::checkForException(JNIEnv* env, const char* expectedClassName, const char* label) {
  if (!m_bCheckExceptions) return;
  WrapperSteps::check(resolveEnv(env, "checkForException"), expectedClassName, label);
}

WrapperSteps::Outcome WrapperSteps::settlePending(JNIEnv* env, const char* expectedClassName, bool checkFailed,
                                    jobject* kept) {
  const JNINativeInterface_& jni = *env->functions;
  int status = cJBJNI::EXCEPTION_INVALID;
  jthrowable throwable = nullptr;
  jclass expected = nullptr;
  auto nativeExceptionCaught = [&status] {
    reportError("ERR    -%s: caught a C++ exception\n", "checkForException");
    status = cJBJNI::EXCEPTION_PROCESSING_ERROR;
  };
  if (checkFailed) {
    nativeExceptionCaught();  // ExceptionCheck itself threw
  } else {
    try {
      throwable = jni.ExceptionOccurred(env);
      if (throwable != nullptr) {
        jni.ExceptionClear(env);
        if (expectedClassName != nullptr) {
          expected = jni.FindClass(env, expectedClassName);
          if (jni.ExceptionCheck(env)) {
            status = cJBJNI::EXCEPTION_PROCESSING_ERROR;
          } else if (expected == nullptr) {
            reportError("    ERR: %s: Can't find class '%s'\n", "checkForException",
                        expectedClassName);
            status = cJBJNI::EXCEPTION_PROCESSING_ERROR;
          } else if (jni.IsInstanceOf(env, throwable, expected)) {
            status = cJBJNI::EXCEPTION_OK;
          } else {
            status = cJBJNI::EXCEPTION_INVALID;
            if (jni.ExceptionCheck(env)) status = cJBJNI::EXCEPTION_PROCESSING_ERROR;
          }
        }
      }
    } catch (...) {
      nativeExceptionCaught();
    }
  }
  jni.ExceptionClear(env);

  // The local references made here go back unless a handler is shown the
  // throwable: a caller that probes in a loop within one JNI frame (optional
  // methods, say) must not pile them up. A throwable that a handler saw lives
  // on until the caller's frame ends, so the handler may keep using it.
  if (expected != nullptr) jni.DeleteLocalRef(env, expected);
  if (status == cJBJNI::EXCEPTION_OK) {
    if (throwable != nullptr) jni.DeleteLocalRef(env, throwable);
    return Outcome::Accepted;
  }
  if (throwable == nullptr) return Outcome::JNIFailure;
  if (cJBExceptionHandler* handler = cJBJNI::m_exceptionHandler) {
    // The handler runs on this call's thread, and may need its environment.
    const zor_ebutil_detail::HandledCall call(env);
    handler->handleException(throwable);
    // A handler that left a Java exception of its own pending has the VM
    // take no call but the exception functions: the throwable then goes
    // without its global reference.
    if (!jni.ExceptionCheck(env)) *kept = jni.NewGlobalRef(env, throwable);
  } else {
    // The exception thrown carries the Java exception itself, in a global
    // reference: it outlives this frame and serves any thread it reaches.
    *kept = jni.NewGlobalRef(env, throwable);
    jni.DeleteLocalRef(env, throwable);
  }
  return Outcome::JavaException;
}

int cJBJNI::GetVersion(JNIEnv* env) {
  env = resolveEnv(env, "GetVersion");
  int version = env->functions->GetVersion(env);
  WrapperSteps::check(env, "GetVersion");
  return version;
}

cJBJNIUtil::cJBJNIUtil(const cJBJNIUtil&) {}
cJBJNIUtil& cJBJNIUtil::operator=(const cJBJNIUtil&) { return *this; }
cJBJNIUtil::~cJBJNIUtil() {}

cJBFPE& cJBFPE::operator=(const cJBFPE&) { return *this; }

#if defined(_WIN32)
// The load notification's one task: the library needs no per-thread
// notifications and asks to be spared them. Windows grants that only to a
// module without static thread-local storage. This DLL has some (the C and
// C++ runtime is linked in statically, with its TLS callbacks), so here the
// call returns FALSE and the notifications keep coming, as those callbacks
// need: they free each thread's runtime data when the thread ends
// (handmade_env_tests checks both). Nothing else is done here.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
#endif
