// Calls through accessors that zor-reflect gen wrote, at build time, for three
// JDK classes:
//   zor-reflect gen java.lang.String java.lang.Math java.util.ArrayList -o jdk_gen.h
// Nothing here names a descriptor: each accessor holds a typed handle, found
// on its first call and called through the guarded wrappers.
#include <zor_ebutil/zor_ebutil.h>

#include <cstdio>
#include <string>

#include "jdk_gen.h"

namespace {

namespace lang = zor_gen::java::lang;
using zor_gen::java::util::ArrayList;
}  // namespace

int main() {
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
    std::fprintf(stderr, "zor_gen_demo: cannot create a Java VM\n");
    return 2;
  }
  cJBJNI::init(env);

  cJBLocalRef<jstring> hello(env, cJBJNI::NewStringUTF(env, "hello", cJBJNI::LOCAL_REF));

  // Overloads of one name that take as many parameters are named by their
  // parameters: String.indexOf(int), String.indexOf(String, int).
  jint at = lang::String::indexOf_I(env, hello, 'l');
  cJBLocalRef<jstring> lo(env, cJBJNI::NewStringUTF(env, "lo", cJBJNI::LOCAL_REF));
  jint from = lang::String::indexOf_Ljava_lang_String_2I(env, hello, lo, 1);
  std::printf("indexOf('l') = %d, indexOf(\"lo\", 1) = %d\n", static_cast<int>(at),
              static_cast<int>(from));

  // Overloads that differ in their number of parameters keep the one name;
  // a String comes back as an owned cJBLocalRef<jstring>.
  cJBLocalRef<jstring> part = lang::String::substring(env, hello, 1, 3);
  cJBLocalRef<jstring> tail = lang::String::substring(env, hello, 3);
  std::printf("substring(1, 3) = \"%s\", substring(3) = \"%s\"\n",
              cJBJNI::toStdString(env, part.get()).c_str(),
              cJBJNI::toStdString(env, tail.get()).c_str());

  // Static methods and static fields.
  std::printf("Math.max(3, 9) = %d, Math.PI = %.5f\n", static_cast<int>(lang::Math::max_II(env, 3, 9)),
              lang::Math::get_PI(env));

  // Constructors are new_: ArrayList(int) and ArrayList(Collection) take one
  // parameter each, so they are named by it (new_I). Inherited methods are
  // accessors of the class too; a reference argument takes a plain JNI
  // reference or an owned one.
  auto list = ArrayList::new_I(env, 4);
  ArrayList::add(env, list, hello);
  ArrayList::add(env, list, part);
  cJBLocalRef<jobject> first = ArrayList::get(env, list, 0);
  cJBLocalRef<jstring> shown = lang::String::valueOf_Ljava_lang_Object_2(env, list);
  std::printf("list of %d: %s, first is hello: %s\n", static_cast<int>(ArrayList::size(env, list)),
              cJBJNI::toStdString(env, shown.get()).c_str(),
              lang::String::equals(env, hello, first) ? "yes" : "no");

  // A Java exception comes out as from the wrapper the accessor calls.
  try {
    ArrayList::get(env, list, 7);
  } catch (cJBExceptJavaException& e) {
    std::printf("get(7): cJBExceptJavaException %s\n", e.getErrorMessage());
  }
  return 0;
}
