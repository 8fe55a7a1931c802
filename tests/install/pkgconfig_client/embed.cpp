// A program that starts its own VM, built with nothing but the flags of
// `pkg-config --cflags --libs zor_ebutil-jvm`. Its argument is the helper
// jar, which it puts on the VM's class path for a reflection query.
#include <zor_ebutil/zor_ebutil.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string classPath = std::string("-Djava.class.path=") + argv[1];
  JavaVMOption option{&classPath[0], nullptr};
  JavaVMInitArgs args{JNI_VERSION_1_8, 1, &option, JNI_FALSE};
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return 3;
  cJBJNI::init(env);
  try {
    jclass math = cJBJNI::FindClass(env, "java.lang.Math", cJBJNI::LOCAL_REF, "Math");
    cJBReflUtil::Instance(env);
    char* sig = cJBReflUtil::getMethodSignature(env, math, "abs", "(D)");
    std::printf("Math.abs(double) is %s\n", sig != nullptr ? sig : "(not found)");
    cJBJNI::freeMemory(sig);
    cJBReflUtil::Cleanup(env);
  } catch (cJBExcept& e) {
    std::printf("failed: %s from %s\n", e.getExceptionType(), e.getErrorMessage());
    return 1;
  }
  cJBJNI::cleanup();
  return 0;
}
