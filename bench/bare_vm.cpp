// The floor of a one-question zor-reflect run: start a Java VM with the
// helper jar on the class path, look up one method, stop the VM.
#include <jni.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zor_bench_bare_vm CLASSPATH\n");
    return 2;
  }
  std::string classPath = std::string("-Djava.class.path=") + argv[1];
  JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr}};
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = 1;
  args.options = options;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return 1;
  jclass string = env->FindClass("java/lang/String");
  jmethodID indexOf = string != nullptr ? env->GetMethodID(string, "indexOf", "(I)I") : nullptr;
  int status = indexOf != nullptr ? 0 : 1;
  std::printf("%s\n", indexOf != nullptr ? "found" : "missing");
  vm->DestroyJavaVM();
  return status;
}
