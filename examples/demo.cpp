// Embeds a JVM and shows the call frame at work: the VM's JNI version through
// a guarded call, and a Java exception (a class that does not exist) turned
// into cJBExceptJavaException after a registered handler has seen it, with
// every report printed.
#include <zor_ebutil/zor_ebutil.h>

#include <cstdio>

namespace {

class PrintingHandler : public cJBExceptionHandler {
public:
  explicit PrintingHandler(JNIEnv* env) : env_(env) {}
  void handleException(jthrowable throwable) override {
    jclass cls = env_->FindClass("java/lang/Throwable");
    jmethodID toString = env_->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env_->CallObjectMethod(throwable, toString));
    const char* chars = env_->GetStringUTFChars(text, nullptr);
    std::printf("handler saw: %s\n", chars);
    env_->ReleaseStringUTFChars(text, chars);
    env_->DeleteLocalRef(text);
    env_->DeleteLocalRef(cls);
  }

private:
  JNIEnv* env_;
};

}  // namespace

int main() {
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
    std::fprintf(stderr, "zor_demo: cannot create a Java VM\n");
    return 2;
  }

  cJBLogger logger;
  logger.m_file = stdout;
  logger.m_bEnabled = true;
  logger.m_bFileOutput = true;
  logger.m_bLevelTag = true;
  logger.m_threshold = cJBLogger::SEVERE;
  cJBLogger::setActiveLogger(&logger);

  PrintingHandler handler(env);
  cJBJNI::init(env);
  cJBJNI::registerExceptionHandler(&handler);

  int version = cJBJNI::GetVersion(nullptr);
  std::printf("JNI version: %d.%d\n", version >> 16, version & 0xffff);

  // A Java exception raised inside a wrapper reaches us as a C++ one, after
  // the handler has seen the throwable.
  try {
    cJBJNI::FindClass(nullptr, "no.such.Klass", cJBJNI::LOCAL_REF, "demo");
  } catch (cJBExcept& e) {
    std::printf("caught %s: %s\n", e.getExceptionType(), e.getErrorMessage());
  }
  std::printf("exception still pending: %s\n", env->ExceptionCheck() ? "yes" : "no");

  cJBJNI::registerExceptionHandler(nullptr);
  cJBJNI::cleanup();
  cJBLogger::setActiveLogger(nullptr);
  vm->DestroyJavaVM();
  return 0;
}
