// Starts a Java VM with the library's jar on its class path, then:
//   1. calls Java through cJBJNI (Integer.parseInt in a local frame, and
//      String.toUpperCase with owned references);
//   2. lets Java throw: the ready-made handler logs the Java exception's class,
//      message and first stack frames, and the C++ side catches it as
//      cJBExceptJavaException;
//   3. asks cJBReflUtil for a method's signature.
#include <zor_ebutil/zor_ebutil.h>

#include <cstdio>
#include <string>

namespace {

// Prints the library's reports (here: the handler's) on standard output.
void printLine(const char* line) { std::fputs(line, stdout); }

JNIEnv* startVm(const std::string& classPath) {
  std::string option = "-Djava.class.path=" + classPath;
  JavaVMOption options[1];
  options[0].optionString = &option[0];
  options[0].extraInfo = nullptr;
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = 1;
  args.options = options;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
  return env;
}

// Integer.parseInt(text) through the guarded calls. The frame frees its
// local references on every way out, the exception from parseInt("x") too.
jint parseInt(JNIEnv* env, const char* text) {
  cJBLocalFrame frame(env);
  jclass integer = cJBJNI::FindClass(env, "java.lang.Integer", cJBJNI::LOCAL_REF, "Integer");
  jmethodID parse = cJBJNI::GetStaticMethodID(env, integer, "parseInt", "(Ljava/lang/String;)I");
  jstring str = cJBJNI::NewStringUTF(env, text, cJBJNI::LOCAL_REF);
  return cJBJNI::CallStaticIntMethod(env, integer, parse, "parseInt", str);
}

}  // namespace

int main(int argc, char** argv) {
  JNIEnv* env = startVm(argc > 1 ? argv[1] : ZOR_EBUTIL_JAR);
  if (env == nullptr) {
    std::fprintf(stderr, "embed_vm: cannot start a Java VM\n");
    return 2;
  }
  cJBJNI::init(env);  // the default environment, for calls that pass none

  cJBLogger logger;
  logger.m_pfCallback = &printLine;
  logger.m_bEnabled = true;
  logger.m_bCallbackOutput = true;
  logger.m_threshold = cJBLogger::SEVERE;
  cJBLogger::setActiveLogger(&logger);
  cJBLoggingExceptionHandler handler(env, 2);
  cJBJNI::registerExceptionHandler(&handler);

  int status = 0;
  try {
    // 1. Java called from C++.
    std::printf("parseInt(\"42\") = %d\n", parseInt(env, "42"));
    {
      // Owned references delete themselves at the end of the block, on every
      // way out; the text comes across as standard UTF-8.
      cJBLocalRef<jstring> word(env, cJBJNI::NewStringUTF(env, "shout", cJBJNI::LOCAL_REF));
      cJBLocalRef<jclass> string(
          env, cJBJNI::GetObjectClass(env, word.get(), cJBJNI::LOCAL_REF, "String"));
      jmethodID upper =
          cJBJNI::GetMethodID(env, string.get(), "toUpperCase", "()Ljava/lang/String;");
      cJBLocalRef<jstring> loud(env, static_cast<jstring>(cJBJNI::CallObjectMethod(
                                         env, word.get(), upper, cJBJNI::LOCAL_REF, "toUpperCase")));
      cJBStringChars units(env, loud.get());  // UTF-16, with its length
      std::printf("\"shout\".toUpperCase() = %s (%d characters)\n",
                  cJBJNI::toStdString(env, loud.get()).c_str(), static_cast<int>(units.length()));
    }

    // 2. A Java exception: the handler logs it, then it arrives here.
    try {
      parseInt(env, "x");
    } catch (cJBExcept& e) {
      std::printf("caught %s from %s\n", e.getExceptionType(), e.getErrorMessage());
    }

    // 3. A reflection question, answered by the library's Java helpers.
    cJBReflUtil::Instance(env);
    cJBLocalRef<jclass> list(
        env, cJBJNI::FindClass(env, "java.util.ArrayList", cJBJNI::LOCAL_REF, "ArrayList"));
    char* sig = cJBReflUtil::getMethodSignature(env, list.get(), "add", "(Ljava/lang/Object;)");
    std::printf("ArrayList.add(Object) is %s\n", sig != nullptr ? sig : "(not found)");
    cJBJNI::freeMemory(sig);  // bridge memory: the caller gives it back
    cJBReflUtil::Cleanup(env);
  } catch (const cJBExcept& e) {
    std::printf("failed: %s\n", e.getErrorMessage());
    status = 1;
  }

  cJBJNI::registerExceptionHandler(nullptr);
  cJBLogger::setActiveLogger(nullptr);
  cJBJNI::cleanup();
  return status;
}
