// A class path without com/morvik/javab/ReflUtil (ReflClass and ReflObject
// are there): binding fails with cJBExceptJBFatal and leaves nothing bound.
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "capture_logger.h"
#include "jvm.h"
#include "recording_env.h"
#include "refl_support.h"

namespace {

using zortest::CaptureLogger;
using zortest::RecordingEnv;
using zortest::RecordingHandler;
using zortest::ReflPeek;
using Names = std::vector<std::string>;

// Adds nothing to ReflTest and binds nothing up front: each test makes the failing Instance call
// itself, so it can choose the environment that is passed in.
class MissingHelperTest : public zortest::ReflTest {};

// Keeps only the two kinds of lookup, in call order, so that the reference handling in between
// does not disturb the comparison.
Names bindingCalls(const RecordingEnv& rec) {
  Names names;
  for (const std::string& name : rec.names()) {
    if (name == "FindClass" || name == "GetStaticMethodID") names.push_back(name);
  }
  return names;
}

TEST_F(MissingHelperTest, InstanceThrowsFatalAndEveryLaterInstanceTriesAgain) {
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  CaptureLogger log;
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    log.clear();
    handler.classNames.clear();
    RecordingEnv rec(env);
    try {
      cJBReflUtil::Instance(rec.env());
      ADD_FAILURE() << "no exception";
    } catch (cJBExceptJBFatal& e) {
      EXPECT_STREQ(e.getErrorMessage(), "JNI error initializing native IDs");
      // Also a std::exception.
      const auto* standard = dynamic_cast<const std::exception*>(&e);
      ASSERT_NE(standard, nullptr);
      EXPECT_STREQ(standard->what(), "cJBExceptJBFatal: JNI error initializing native IDs");
    }
    // The two classes that exist are found; the third lookup fails and no
    // method is looked up.
    EXPECT_EQ(bindingCalls(rec), (Names{"FindClass", "FindClass", "FindClass"}));
    // The two classes that were found are released again, not leaked. The
    // third global reference is the missing class's Java exception, which the
    // caught exception carries and deletes with the thread's own environment.
    std::vector<std::uintptr_t> globals, deleted;
    for (const zortest::JniCall& call : rec.calls()) {
      if (call.name == "NewGlobalRef") globals.push_back(0);
      if (call.name == "DeleteGlobalRef") deleted.push_back(call.args.at(0));
    }
    EXPECT_EQ(globals.size(), 3u);
    EXPECT_EQ(deleted.size(), 2u);
    EXPECT_EQ(handler.classNames, Names{"java.lang.NoClassDefFoundError"});
    EXPECT_EQ(log.lines(), (Names{"EXCEPTION cJBExceptJavaException : FindClass\n",
                                  "EXCEPTION cJBExceptJBFatal : JNI error initializing native IDs\n"}));
    EXPECT_FALSE(ReflPeek::isRunning());
    for (jclass* handle : ReflPeek::classHandles()) EXPECT_EQ(*handle, nullptr);
    for (jmethodID* id : ReflPeek::methodIDs()) EXPECT_EQ(*id, nullptr);
    cJBReflUtil::Cleanup(env);  // nothing to destroy; the stored environment becomes ours again
  }
}

TEST_F(MissingHelperTest, CleanupAfterAFailedBindingIsHarmless) {
  EXPECT_THROW(cJBReflUtil::Instance(env), cJBExceptJBFatal);
  RecordingEnv rec(env);
  // The recorder stays empty, so neither cleanup makes a JNI call through it, and a null
  // environment is accepted. The last cleanup passes the real environment, since the recorder ends
  // with the test.
  cJBReflUtil::Cleanup(rec.env());
  cJBReflUtil::Cleanup(nullptr);
  EXPECT_TRUE(rec.calls().empty());
  cJBReflUtil::Cleanup(env);
}

// EXPECT_DEATH runs its statement in a child process, so the second query still runs after the
// first has aborted. The patterns contain the numbers 631 and 813: an assertion that reports
// another number fails here even if its condition is unchanged.
TEST_F(MissingHelperTest, QueriesAfterAFailedBindingStopOnTheirFirstAssertion) {
  EXPECT_THROW(cJBReflUtil::Instance(env), cJBExceptJBFatal);
  EXPECT_DEATH(cJBReflUtil::doesClassExist(env, "java.lang.String"),
               "cJBReflUtil:631: Assertion `Class_ReflObject' failed");
  EXPECT_DEATH(cJBReflUtil::getCtorSignature(env, "java.lang.String", nullptr),
               "cJBReflUtil:813: Assertion `MID_ReflClass_getCtorSignatureByNameAndSig' failed");
}

}  // namespace
