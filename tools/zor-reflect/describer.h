// Java strings and exceptions: the text of a string the helper returns, and
// a one-line description of the Java exception a wrapper met.
#pragma once

#include <jni.h>

#include <string>

#include <zor_ebutil/zor_ebutil.h>

namespace zor_reflect {

/// The text of the Java string `answer`, a local reference that this deletes,
/// as modified UTF-8. Throws Failure when the VM cannot give it.
std::string takeText(JNIEnv* env, jobject answer);

/// Keeps a one-line description of the last Java exception that a wrapper
/// met (the throwable and its causes, as toString gives them), and whether it
/// was a ClassNotFoundException.
class DescribingHandler : public cJBExceptionHandler {
public:
  explicit DescribingHandler(JNIEnv* env) : env_(env) {}
  ~DescribingHandler() override {}

  void handleException(jthrowable throwable) override;

  // The description, or `fallback` when no Java exception was seen.
  std::string take(const std::string& fallback);

  // Whether the last exception was a ClassNotFoundException.
  bool lastWasNotFound() const { return notFound_; }

private:
  std::string describe(jthrowable throwable);

  JNIEnv* env_;
  std::string last_;
  bool notFound_ = false;
  bool busy_ = false;
};

}  // namespace zor_reflect
