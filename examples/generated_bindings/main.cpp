// Calls a class of the project's own jar, and a JDK class, through the
// accessors that zor_reflect_generate() wrote at build time (CMakeLists.txt):
// no descriptor is written here, and a changed jar gives a new header.
#include <zor_ebutil/zor_ebutil.h>

#include <cstdio>
#include <string>

#include "counter_gen.h"

using zor_gen::bindings::Counter;
using zor_gen::java::lang::StringBuilder;

int main() {
  std::string classPath = std::string("-Djava.class.path=") + COUNTER_JAR;
  JavaVMOption option{&classPath[0], nullptr};
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = 1;
  args.options = &option;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
    std::fprintf(stderr, "generated_bindings: cannot start a Java VM\n");
    return 2;
  }
  cJBJNI::init(env);

  cJBLocalRef<jstring> name(env, cJBJNI::toJavaString(env, "clicks", cJBJNI::LOCAL_REF));
  auto counter = Counter::new_(env, name);
  Counter::add(env, counter, 2);
  Counter::add(env, counter, 3);
  cJBLocalRef<jstring> described = Counter::describe(env, counter);
  std::printf("%s\nmade: %d\n", cJBJNI::toStdString(env, described.get()).c_str(),
              static_cast<int>(Counter::get_made(env)));

  cJBLocalRef<jstring> hello(env, cJBJNI::toJavaString(env, "hello", cJBJNI::LOCAL_REF));
  auto builder = StringBuilder::new_Ljava_lang_String_2(env, hello);
  StringBuilder::reverse(env, builder);
  cJBLocalRef<jstring> reversed = StringBuilder::toString(env, builder);
  std::printf("reversed: %s\n", cJBJNI::toStdString(env, reversed.get()).c_str());
  return 0;
}
