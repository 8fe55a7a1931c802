#include "jvm.h"

#include <cstdlib>
#include <cstring>

#include "errors/cJBLogger.h"
#include "jni/cJBJNI.h"

namespace zortest {
namespace {
JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;
bool g_checkJni = false;
}  // namespace

JavaVM* vm() { return g_vm; }
JNIEnv* env() { return g_env; }
bool checkJniRun() { return g_checkJni; }

void startJvm(const char* classPath) {
  const char* check = std::getenv("ZOR_TEST_CHECK_JNI");
  g_checkJni = check != nullptr && std::strcmp(check, "1") == 0;

  // JavaVMOption holds only a raw pointer, so this string must stay alive until JNI_CreateJavaVM
  // returns.
  std::string classPathOption = std::string("-Djava.class.path=") + classPath;
  std::vector<JavaVMOption> options;
  options.push_back({const_cast<char*>(classPathOption.c_str()), nullptr});
  if (g_checkJni) options.push_back({const_cast<char*>("-Xcheck:jni"), nullptr});

  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  args.ignoreUnrecognized = JNI_FALSE;
  void* env = nullptr;
  if (JNI_CreateJavaVM(&g_vm, &env, &args) != JNI_OK) {
    std::fprintf(stderr, "JNI_CreateJavaVM failed\n");
    std::exit(2);
  }
  g_env = static_cast<JNIEnv*>(env);
}

void JvmTest::SetUp() {
  env = g_env;
  ASSERT_NE(env, nullptr);
  ASSERT_EQ(env->PushLocalFrame(128), 0);
}

void JvmTest::TearDown() {
  // Must come before the frame is popped, since pendingClassName creates local references. It also
  // throws the exception again, which is why the clear follows it.
  if (env->ExceptionCheck()) {
    ADD_FAILURE() << "a Java exception was left pending: " << pendingClassName();
    env->ExceptionClear();
  }
  env->PopLocalFrame(nullptr);
  cJBJNI::cleanup();
  cJBJNI::resumeExceptionChecking();
  cJBJNI::registerExceptionHandler(nullptr);
  cJBLogger::setActiveLogger(nullptr);
}

jclass JvmTest::rawFindClass(const char* name) {
  jclass c = env->FindClass(name);
  if (c == nullptr) {
    // A failed FindClass leaves an exception pending; clearing it keeps TearDown from reporting
    // the same missing class again.
    env->ExceptionClear();
    ADD_FAILURE() << "fixture class missing: " << name;
  }
  return c;
}

std::string JvmTest::javaString(jstring s) {
  if (s == nullptr) return "<null>";
  const char* chars = env->GetStringUTFChars(s, nullptr);
  std::string result(chars);
  env->ReleaseStringUTFChars(s, chars);
  return result;
}

std::string JvmTest::pendingClassName() {
  jthrowable t = env->ExceptionOccurred();
  if (t == nullptr) return "";
  // The lookup below uses JNI functions that are not allowed while an exception is pending. The
  // local reference t keeps the throwable alive until Throw makes it pending again.
  env->ExceptionClear();
  jclass cls = env->GetObjectClass(t);
  jclass classClass = env->FindClass("java/lang/Class");
  jmethodID getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
  auto nameString = static_cast<jstring>(env->CallObjectMethod(cls, getName));
  env->ExceptionCheck();  // -Xcheck:jni wants every call that can throw checked
  std::string name = javaString(nameString);
  env->Throw(t);
  return name;
}

void JvmTest::clearPending() { env->ExceptionClear(); }

int parseIntThroughWrappers(JNIEnv* env, const char* text) {
  jclass integer = cJBJNI::FindClass(env, "java/lang/Integer", cJBJNI::LOCAL_REF, "Integer");
  jstring s = nullptr;
  try {
    jmethodID parseInt =
        cJBJNI::GetStaticMethodID(env, integer, "parseInt", "(Ljava/lang/String;)I");
    s = cJBJNI::toJavaString(env, text, cJBJNI::LOCAL_REF);
    const int value = cJBJNI::CallStaticIntMethod(env, integer, parseInt, "parseInt", s);
    env->DeleteLocalRef(s);
    env->DeleteLocalRef(integer);
    return value;
  } catch (...) {
    env->DeleteLocalRef(s);
    env->DeleteLocalRef(integer);
    throw;
  }
}

void RecordingHandler::handleException(jthrowable throwable) {
  // Keeps the caller's reference itself, so the entry is usable only while that reference lives;
  // the class name is copied and outlasts it.
  throwables.push_back(throwable);
  jclass cls = env_->GetObjectClass(throwable);
  jclass classClass = env_->FindClass("java/lang/Class");
  jmethodID getName = env_->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
  auto name = static_cast<jstring>(env_->CallObjectMethod(cls, getName));
  env_->ExceptionCheck();
  const char* chars = env_->GetStringUTFChars(name, nullptr);
  classNames.push_back(chars);
  env_->ReleaseStringUTFChars(name, chars);
  env_->DeleteLocalRef(name);
  env_->DeleteLocalRef(classClass);
  env_->DeleteLocalRef(cls);
}

}  // namespace zortest
