#include "describer.h"

#include <string>

#include <zor_ebutil/zor_ebutil.h>

#include "base/detail/throwable_describer.h"
#include "base/detail/java_string.h"
#include "base/detail/utf.h"
#include "failure.h"

namespace zor_reflect {

namespace {

using zor_ebutil_detail::ThrowableDescriber;
using zor_ebutil_detail::Utf16;

std::string modifiedUtf8Of(const Utf16& units) {
  return zor_ebutil_detail::utf16ToModifiedUtf8(units.data(), units.size());
}

}  // namespace

// Read with the library's one string reader; the text is converted to the
// VM's modified UTF-8, in which the tool handles names.
std::string takeText(JNIEnv* env, jobject answer) {
  Utf16 units;
  const bool read = zor_ebutil_detail::readString(env, static_cast<jstring>(answer), units);
  cJBJNI::DeleteLocalRef(env, answer, "zor-reflect");
  if (!read) throw Failure{"cannot read a text that the helper classes returned"};
  return modifiedUtf8Of(units);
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

// The library's one exception describer, which asks the throwable with the
// VM's own functions (a wrapper's failure here would call this handler
// again) and goes on without any piece the VM cannot give.
std::string DescribingHandler::describe(jthrowable throwable) {
  try {
    ThrowableDescriber describer(env_);
    const JNINativeInterface_& jni = *env_->functions;
    jclass notFound = jni.FindClass(env_, "java/lang/ClassNotFoundException");
    notFound_ = !describer.failed() && notFound != nullptr && jni.IsInstanceOf(env_, throwable, notFound);
    if (notFound != nullptr) jni.DeleteLocalRef(env_, notFound);
    std::string result = modifiedUtf8Of(describer.units(describer.toString(throwable)));
    jobject cause = describer.cause(throwable);
    for (int depth = 0; cause != nullptr && depth < 4; ++depth) {
      result += ", caused by " + modifiedUtf8Of(describer.units(describer.toString(cause)));
      jobject next = describer.cause(cause);
      jni.DeleteLocalRef(env_, cause);
      cause = next;
    }
    if (cause != nullptr) jni.DeleteLocalRef(env_, cause);
    return result;
  } catch (...) {
    return "a Java exception that could not be described";
  }
}

}  // namespace zor_reflect
