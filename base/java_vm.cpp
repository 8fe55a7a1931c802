#include "base/detail/java_vm.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace zor_ebutil_detail {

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

JavaVM* (*g_known)() = nullptr;
void (*g_learn)(JNIEnv*) = nullptr;

}  // namespace

JavaVM* createdJavaVM() {
  GetCreatedJavaVMs list = createdJavaVMsFunction();
  if (list == nullptr) return nullptr;
  JavaVM* vm = nullptr;
  jsize count = 0;
  if (list(&vm, 1, &count) != JNI_OK || count < 1) return nullptr;
  return vm;
}

void bindKnownJavaVM(JavaVM* (*known)(), void (*learn)(JNIEnv* env)) {
  g_known = known;
  g_learn = learn;
}

JavaVM* knownJavaVM() { return g_known != nullptr ? g_known() : createdJavaVM(); }

void learnJavaVM(JNIEnv* env) {
  if (g_learn != nullptr) g_learn(env);
}

}  // namespace zor_ebutil_detail
