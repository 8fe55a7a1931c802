#include "describer.h"

#include <string>

#include <zor_ebutil/zor_ebutil.h>

namespace zor_reflect {

// The text of the Java string `answer`, a local reference that this deletes,
// as modified UTF-8.
std::string takeText(JNIEnv* env, jobject answer) {
  auto string = static_cast<jstring>(answer);
  const char* chars = cJBJNI::GetStringUTFChars(env, string, nullptr, "zor-reflect");
  std::string result = chars;
  cJBJNI::ReleaseStringUTFChars(env, string, chars, "zor-reflect");
  cJBJNI::DeleteLocalRef(env, answer, "zor-reflect");
  return result;
}

void DescribingHandler::handleException(jthrowable throwable) {
  if (busy_) return;  // the description's own calls failed
  busy_ = true;
  last_ = describe(throwable);
  busy_ = false;
}

std::string DescribingHandler::take(const std::string& fallback) {
  std::string text = last_.empty() ? fallback : last_;
  last_.clear();
  notFound_ = false;
  return text;
}

std::string DescribingHandler::text(jobject object, jmethodID method) {
  jobject answer = cJBJNI::CallObjectMethodA(env_, object, method, cJBJNI::LOCAL_REF, "zor-reflect", nullptr);
  return answer != nullptr ? takeText(env_, answer) : "";
}

std::string DescribingHandler::describe(jthrowable throwable) {
  try {
    jclass notFound = cJBJNI::IsInstanceOf(env_, throwable, "java/lang/ClassNotFoundException");
    notFound_ = notFound != nullptr;
    cJBJNI::DeleteLocalRef(env_, notFound, "zor-reflect");
    jclass type = cJBJNI::FindClass(env_, "java/lang/Throwable", cJBJNI::LOCAL_REF, "zor-reflect");
    jmethodID toString = cJBJNI::GetMethodID(env_, type, "toString", "()Ljava/lang/String;");
    jmethodID getCause = cJBJNI::GetMethodID(env_, type, "getCause", "()Ljava/lang/Throwable;");
    std::string result = text(throwable, toString);
    jobject cause = cJBJNI::CallObjectMethodA(env_, throwable, getCause, cJBJNI::LOCAL_REF, "zor-reflect", nullptr);
    for (int depth = 0; cause != nullptr && depth < 4; ++depth) {
      result += ", caused by " + text(cause, toString);
      jobject next = cJBJNI::CallObjectMethodA(env_, cause, getCause, cJBJNI::LOCAL_REF, "zor-reflect", nullptr);
      cJBJNI::DeleteLocalRef(env_, cause, "zor-reflect");
      cause = next;
    }
    cJBJNI::DeleteLocalRef(env_, cause, "zor-reflect");
    cJBJNI::DeleteLocalRef(env_, type, "zor-reflect");
    return result;
  } catch (...) {
    return "a Java exception that could not be described";
  }
}

}  // namespace zor_reflect
