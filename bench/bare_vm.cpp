// The floor of a one-question zor-reflect run: start a Java VM with the
// helper jar on the class path, look up one method, stop the VM.
#include <cstdio>

#include "start_vm.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zor_bench_bare_vm CLASSPATH\n");
    return 2;
  }
  JavaVM* vm = nullptr;
  JNIEnv* env = startVm(argv[1], &vm);
  if (env == nullptr) return 1;
  jclass string = env->FindClass("java/lang/String");
  jmethodID indexOf = string != nullptr ? env->GetMethodID(string, "indexOf", "(I)I") : nullptr;
  int status = indexOf != nullptr ? 0 : 1;
  std::printf("%s\n", indexOf != nullptr ? "found" : "missing");
  vm->DestroyJavaVM();
  return status;
}
