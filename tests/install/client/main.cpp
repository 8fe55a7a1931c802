// A client of the installed package: embeds a JVM and calls the library.
#include <zor_ebutil/zor_ebutil.h>

#include <cstdio>
#include <fstream>

int main() {
  if (!std::ifstream(ZOR_JAR)) {
    std::fprintf(stderr, "installed jar missing: %s\n", ZOR_JAR);
    return 1;
  }
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return 1;
  cJBJNI::init(env);
  int version = cJBJNI::GetVersion(nullptr);
  std::printf("client: JNI version %d.%d\n", version >> 16, version & 0xffff);
  return version >= JNI_VERSION_1_8 ? 0 : 1;
}
