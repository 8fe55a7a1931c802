#include "jni/cJBThreadScope.h"

#include "base/detail/java_vm.h"

std::atomic<JavaVM*> cJBThreadScope::m_pJavaVM{nullptr};
std::atomic<int> cJBThreadScope::m_nHeldThreads{0};

namespace {

// The calling thread's environment while the library holds the thread
// attached: set by the scope that attached it, or for the rest of the thread's
// life by attachUntilThreadExit. Trivial, so that reading it needs no guard.
thread_local JNIEnv* t_heldEnv = nullptr;
// Whether the thread stays attached until it ends.
thread_local bool t_untilExit = false;
// The environment cJBJNI::init was given on this thread: only here may the
// library ask that environment for its VM.
thread_local JNIEnv* t_initEnv = nullptr;

// The VM of an environment, or null.
JavaVM* vmOf(JNIEnv* env) {
  JavaVM* vm = nullptr;
  if (env == nullptr || env->functions->GetJavaVM(env, &vm) != JNI_OK) return nullptr;
  return vm;
}

// Keeps `vm` unless another thread stored one first; the one kept.
JavaVM* remember(std::atomic<JavaVM*>& slot, JavaVM* vm) {
  JavaVM* expected = nullptr;
  if (vm == nullptr || slot.compare_exchange_strong(expected, vm, std::memory_order_acq_rel)) {
    return vm;
  }
  return expected;
}

}  // namespace

// Detaches the thread when it ends, if it was made to stay attached. Made on
// the thread's first attachUntilThreadExit, so that it is destroyed after the
// thread-local objects made later (which may still use the environment).
class cJBThreadScope::ThreadExitGuard {
public:
  ThreadExitGuard() = default;
  ThreadExitGuard(const ThreadExitGuard&) = delete;
  ThreadExitGuard& operator=(const ThreadExitGuard&) = delete;
  ~ThreadExitGuard() {
    if (vm_ == nullptr) return;
    t_heldEnv = nullptr;
    t_untilExit = false;
    m_nHeldThreads.fetch_sub(1, std::memory_order_relaxed);
    vm_->DetachCurrentThread();
  }

  void hold(JavaVM* vm) { vm_ = vm; }

private:
  JavaVM* vm_ = nullptr;
};

JavaVM* cJBThreadScope::javaVM() {
  if (JavaVM* vm = m_pJavaVM.load(std::memory_order_acquire)) return vm;
  JavaVM* vm = zor_ebutil_detail::createdJavaVM();
  // The default environment belongs to the thread that called init: asking
  // it for its VM on any other thread is a misuse of the VM (fatal under
  // -Xcheck:jni), so it is asked only there.
  JNIEnv* byDefault = cJBJNI::m_hJNI;
  if (vm == nullptr && byDefault != nullptr && byDefault == t_initEnv) vm = vmOf(byDefault);
  return remember(m_pJavaVM, vm);
}

void cJBThreadScope::noteDefaultEnvironment(JNIEnv* env) noexcept { t_initEnv = env; }

JNIEnv* cJBThreadScope::heldEnv() noexcept { return t_heldEnv; }


void cJBThreadScope::learn(JNIEnv* env) { remember(m_pJavaVM, vmOf(env)); }

void cJBThreadScope::attach(const char* threadName, bool daemon) {
  JavaVM* vm = javaVM();
  if (vm == nullptr) throw cJBExceptJNIFailureStd("JNI_GetCreatedJavaVMs");
  m_hJNI = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&m_hJNI), JNI_VERSION_1_2) == JNI_OK) return;
  JavaVMAttachArgs args{JNI_VERSION_1_2, const_cast<char*>(threadName), nullptr};
  void** out = reinterpret_cast<void**>(&m_hJNI);
  const jint status = daemon ? vm->AttachCurrentThreadAsDaemon(out, &args)
                             : vm->AttachCurrentThread(out, &args);
  if (status != JNI_OK || m_hJNI == nullptr) {
    m_hJNI = nullptr;
    throw cJBExceptJNIFailureStd("AttachCurrentThread");
  }
  m_pAttachedVM = vm;
  // Scopes nested in this one answer from the record.
  m_nHeldThreads.fetch_add(1, std::memory_order_relaxed);
  t_heldEnv = m_hJNI;
}

void cJBThreadScope::detach() {
  JavaVM* vm = m_pAttachedVM;
  m_pAttachedVM = nullptr;
  m_hJNI = nullptr;
  // attachUntilThreadExit took the thread over: its guard detaches it.
  if (t_untilExit) return;
  t_heldEnv = nullptr;
  m_nHeldThreads.fetch_sub(1, std::memory_order_relaxed);
  vm->DetachCurrentThread();
}

JNIEnv* cJBThreadScope::attachUntilThreadExit(const char* threadName, bool daemon) {
  static thread_local ThreadExitGuard guard;
  if (t_untilExit) return t_heldEnv;
  JavaVM* vm = javaVM();
  if (vm == nullptr) throw cJBExceptJNIFailure("JNI_GetCreatedJavaVMs");
  if (t_heldEnv != nullptr) {
    // An enclosing scope attached the thread: it stays, and the guard
    // detaches it at the end instead of that scope.
    t_untilExit = true;
    guard.hold(vm);
    return t_heldEnv;
  }
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_2) == JNI_OK) {
    return env;  // attached by its owner, who detaches it
  }
  JavaVMAttachArgs args{JNI_VERSION_1_2, const_cast<char*>(threadName), nullptr};
  void** out = reinterpret_cast<void**>(&env);
  const jint status = daemon ? vm->AttachCurrentThreadAsDaemon(out, &args)
                             : vm->AttachCurrentThread(out, &args);
  if (status != JNI_OK || env == nullptr) throw cJBExceptJNIFailure("AttachCurrentThread");
  m_nHeldThreads.fetch_add(1, std::memory_order_relaxed);
  t_heldEnv = env;
  t_untilExit = true;
  guard.hold(vm);
  return env;
}

JNIEnv* cJBJNI::currentEnv() {
  if (JNIEnv* held = t_heldEnv) return held;
  JavaVM* vm = cJBThreadScope::javaVM();
  JNIEnv* env = nullptr;
  if (vm == nullptr || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_2) != JNI_OK) {
    return nullptr;
  }
  return env;
}

void cJBJNI::setJavaVM(JavaVM* vm) {
  if (vm != nullptr) cJBThreadScope::m_pJavaVM.store(vm, std::memory_order_release);
}
