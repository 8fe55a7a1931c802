#ifndef ZORTEST_JVM_H
#define ZORTEST_JVM_H

#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "errors/cJBExcept.h"

namespace zortest {

// The JVM of this test process, created once by the test main with the
// fixture and library jars on its class path (and -Xcheck:jni when the
// environment variable ZOR_TEST_CHECK_JNI is 1).
JavaVM* vm();
JNIEnv* env();
bool checkJniRun();

// Base fixture for tests against the real VM: each test runs inside its own
// local frame, must leave no Java exception pending, and finds the library's
// process-wide switches reset afterwards (default environment cleared,
// checking resumed, no handler, no logger).
class JvmTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Raw JNI helpers that do not go through the library.
  jclass rawFindClass(const char* name);
  std::string javaString(jstring s);
  std::string pendingClassName();  // "" if none; the exception stays pending
  void clearPending();

  JNIEnv* env = nullptr;
};

// Integer.parseInt(text) through the guarded wrappers, `text` standard
// UTF-8: a NumberFormatException, as cJBExceptJavaException, for "x".
int parseIntThroughWrappers(JNIEnv* env, const char* text);

// Records every throwable it is shown, with its class name.
class RecordingHandler : public cJBExceptionHandler {
public:
  explicit RecordingHandler(JNIEnv* env) : env_(env) {}
  ~RecordingHandler() override {}
  void handleException(jthrowable throwable) override;

  std::vector<jthrowable> throwables;
  std::vector<std::string> classNames;

private:
  JNIEnv* env_;
};

}  // namespace zortest

#endif
