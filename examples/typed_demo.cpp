// Typed calls into JDK classes: no descriptor written by hand, each member
// found on its first call, every call through the guarded wrappers.
#include <zor_ebutil/zor_ebutil.h>

#include <cstdio>
#include <string>

namespace {

// Tags name the classes; jstring stands for java.lang.String itself.
ZOR_EBUTIL_JAVA_CLASS(Integer, "java/lang/Integer");
ZOR_EBUTIL_JAVA_CLASS(Math, "java.lang.Math");
ZOR_EBUTIL_JAVA_CLASS(StringBuilder, "java/lang/StringBuilder");

const cJBStaticMethod<Integer, jint(jstring)> parseInt("parseInt");  // (Ljava/lang/String;)I
const cJBStaticField<Integer, jint> maxValue("MAX_VALUE");           // I
const cJBStaticMethod<Math, jdouble(jdouble, jdouble)> hypot("hypot");
const cJBConstructor<StringBuilder, jstring> newBuilder;             // (Ljava/lang/String;)V
const cJBMethod<StringBuilder, StringBuilder(jint)> append("append");
const cJBMethod<StringBuilder, jstring()> toString("toString");
const cJBMethod<jstring, cJBArrayOf<jstring>(jstring)> split("split");
const cJBMethod<jstring, jint()> length("length");
// Math.sqrt takes a double: no sqrt(int) returns an int.
const cJBStaticMethod<Math, jint(jint)> intSqrt("sqrt");
}  // namespace

int main() {
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
    std::fprintf(stderr, "zor_typed_demo: cannot create a Java VM\n");
    return 2;
  }
  cJBJNI::init(env);

  // Results of reference types are owned local references (cJBLocalRef):
  // each one is deleted when it goes out of scope. An owned reference passes
  // as an argument as it is, and so does a plain jstring.
  cJBLocalRef<jstring> digits(env, cJBJNI::NewStringUTF(env, "1234", cJBJNI::LOCAL_REF));
  std::printf("parseInt(\"1234\") = %d\n", static_cast<int>(parseInt(env, digits)));
  std::printf("Integer.MAX_VALUE = %d\n", static_cast<int>(maxValue.get(env)));
  std::printf("hypot(3, 4) = %.1f\n", hypot(env, 3.0, 4.0));

  auto builder = newBuilder(env, digits);
  append(env, append(env, builder, 5), 6);  // append returns the builder
  auto built = toString(env, builder);
  std::printf("built \"%s\", %d characters\n", cJBJNI::toStdString(env, built.get()).c_str(),
              static_cast<int>(length(env, built)));

  cJBLocalRef<jstring> comma(env, cJBJNI::NewStringUTF(env, ",", cJBJNI::LOCAL_REF));
  cJBLocalRef<jstring> words(env, cJBJNI::NewStringUTF(env, "a,b,c", cJBJNI::LOCAL_REF));
  auto parts = split(env, words, comma);  // a String[], as jobjectArray
  std::printf("split: %d parts\n", static_cast<int>(cJBJNI::GetArrayLength(env, parts.get())));

  // A Java exception comes out as from the wrapper the handle calls.
  try {
    cJBLocalRef<jstring> notANumber(env, cJBJNI::NewStringUTF(env, "x", cJBJNI::LOCAL_REF));
    parseInt(env, notANumber);
  } catch (cJBExceptJavaException& e) {
    std::printf("parseInt(\"x\"): cJBExceptJavaException %s\n", e.getErrorMessage());
  }
  // A member that is not there is an exception at its first use.
  try {
    intSqrt(env, 16);
  } catch (cJBExceptJNIFailure& e) {
    std::printf("%s\n", e.getErrorMessage());
  }
  return 0;
}
