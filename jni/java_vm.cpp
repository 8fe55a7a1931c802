#include "jni/cJBThreadScope.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

std::atomic<JavaVM*> cJBThreadScope::m_pJavaVM{nullptr};

namespace {

using GetCreatedJavaVMs = jint(JNICALL*)(JavaVM**, jsize, jsize*);

// JNI_GetCreatedJavaVMs of the JVM library already loaded into the process.
// It is looked up rather than linked: a library loaded by Java must not name
// libjvm itself, and a program that embeds the VM has it loaded anyway.
GetCreatedJavaVMs createdJavaVMsFunction() {
#if defined(_WIN32)
  HMODULE jvm = GetModuleHandleW(L"jvm.dll");
  if (jvm == nullptr) return nullptr;
  return reinterpret_cast<GetCreatedJavaVMs>(
      reinterpret_cast<void*>(GetProcAddress(jvm, "JNI_GetCreatedJavaVMs")));
#else
  return reinterpret_cast<GetCreatedJavaVMs>(dlsym(RTLD_DEFAULT, "JNI_GetCreatedJavaVMs"));
#endif
}

// The VM of an environment, or null.
JavaVM* vmOf(JNIEnv* env) {
  JavaVM* vm = nullptr;
  if (env == nullptr || env->functions->GetJavaVM(env, &vm) != JNI_OK) return nullptr;
  return vm;
}

// The first VM the JVM library lists (HotSpot runs at most one per process).
JavaVM* firstCreatedVM() {
  GetCreatedJavaVMs list = createdJavaVMsFunction();
  if (list == nullptr) return nullptr;
  JavaVM* vm = nullptr;
  jsize count = 0;
  if (list(&vm, 1, &count) != JNI_OK || count < 1) return nullptr;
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

JavaVM* cJBThreadScope::javaVM() {
  if (JavaVM* vm = m_pJavaVM.load(std::memory_order_acquire)) return vm;
  JavaVM* vm = vmOf(cJBJNI::m_hJNI);
  if (vm == nullptr) vm = firstCreatedVM();
  return remember(m_pJavaVM, vm);
}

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
}

void cJBThreadScope::detach() {
  m_pAttachedVM->DetachCurrentThread();
  m_pAttachedVM = nullptr;
  m_hJNI = nullptr;
}

JNIEnv* cJBJNI::currentEnv() {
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
