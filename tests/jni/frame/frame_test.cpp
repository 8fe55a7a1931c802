#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture_logger.h"
#include "jni/cJBJNI.h"
#include "jni/detail/test_access.h"
#include "jvm.h"
#include "recording_env.h"

namespace {

using zor_ebutil_detail::TestAccess;
using zortest::CaptureLogger;
using zortest::Fail;
using zortest::number;
using zortest::RecordingEnv;
using zortest::RecordingHandler;
using Names = std::vector<std::string>;

class FrameTest : public zortest::JvmTest {
protected:
  void throwNew(const char* className, const char* message = "test") {
    jclass c = rawFindClass(className);
    ASSERT_EQ(env->ThrowNew(c, message), 0);
  }
};

TEST_F(FrameTest, GetVersionUsesTheGivenOrTheDefaultEnvironment) {
  EXPECT_GE(cJBJNI::GetVersion(env), JNI_VERSION_1_8);
  cJBJNI::init(env);
  EXPECT_EQ(cJBJNI::m_hJNI, env);
  EXPECT_EQ(cJBJNI::GetVersion(nullptr), env->GetVersion());
  cJBJNI::cleanup();
  EXPECT_EQ(cJBJNI::m_hJNI, nullptr);
}

TEST_F(FrameTest, NothingPendingCostsExactlyTwoCalls) {
  RecordingEnv rec(env);
  EXPECT_EQ(cJBJNI::GetVersion(rec.env()), env->GetVersion());
  EXPECT_EQ(rec.names(), (Names{"GetVersion", "ExceptionCheck", "ExceptionClear"}));
}

TEST_F(FrameTest, DefaultEnvironmentIsUsedByTheCheckToo) {
  RecordingEnv rec(env);
  cJBJNI::init(rec.env());
  cJBJNI::GetVersion(nullptr);
  EXPECT_EQ(rec.names(), (Names{"GetVersion", "ExceptionCheck", "ExceptionClear"}));
}

TEST_F(FrameTest, PendingExceptionIsClearedShownToTheHandlerAndThrown) {
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  CaptureLogger log;
  RecordingEnv rec(env);
  rec.fail("GetVersion", Fail::Pending);  // the VM call raises a RuntimeException
  try {
    cJBJNI::GetVersion(rec.env());
    FAIL() << "no exception";
  } catch (cJBExceptJavaException& e) {
    EXPECT_STREQ(e.getErrorMessage(), "GetVersion");
  }
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(handler.classNames, Names{"java.lang.RuntimeException"});
  EXPECT_EQ(log.lines(), Names{"EXCEPTION cJBExceptJavaException : GetVersion\n"});
  Names expected{"GetVersion", "ExceptionCheck", "ExceptionOccurred", "ExceptionClear",
                 "ExceptionClear"};
  Names seen = rec.names();
  seen.resize(expected.size());  // the handler's own raw calls follow
  EXPECT_EQ(seen, expected);
}

TEST_F(FrameTest, WithoutAHandlerTheExceptionIsStillThrown) {
  throwNew("java/lang/IllegalStateException");
  EXPECT_THROW(TestAccess::checkForException(env, "GetVersion"), cJBExceptJavaException);
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(FrameTest, ExpectedExceptionAndItsSubclassesAreAccepted) {
  const char* pending[] = {"java/lang/NoSuchMethodError", "zortest/frame/Fixtures$SubNoSuchMethodError"};
  for (const char* className : pending) {
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    throwNew(className);
    RecordingEnv rec(env);
    EXPECT_NO_THROW(TestAccess::checkForException(rec.env(), "java/lang/NoSuchMethodError", "getMethodID"))
        << className;
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(handler.throwables.empty());
    EXPECT_EQ(rec.names(), (Names{"ExceptionCheck", "ExceptionOccurred", "ExceptionClear",
                                  "FindClass", "ExceptionCheck", "IsInstanceOf",
                                  "ExceptionClear", "DeleteLocalRef", "DeleteLocalRef"}));
  }
}

// The check gives back the local references it made: the expected class
// always, and the throwable whenever no handler was shown it. A throwable the
// handler saw stays valid for the rest of the caller's frame.
TEST_F(FrameTest, CheckGivesBackTheReferencesNoHandlerKeeps) {
  struct Case {
    const char* what;
    const char* pending;
    const char* expected;  // the accepted class, or null
    bool handler;
    bool classDeleted, throwableDeleted;
  } cases[] = {
      {"accepted, with handler", "java/lang/NoSuchMethodError", "java/lang/NoSuchMethodError",
       true, true, true},
      {"accepted, no handler", "java/lang/NoSuchFieldError", "java/lang/NoSuchFieldError", false,
       true, true},
      {"not the expected one, with handler", "java/lang/IllegalStateException",
       "java/lang/NoSuchMethodError", true, true, false},
      {"not the expected one, no handler", "java/lang/IllegalStateException",
       "java/lang/NoSuchMethodError", false, true, true},
      {"nothing expected, with handler", "java/lang/IllegalStateException", nullptr, true, false,
       false},
      {"nothing expected, no handler", "java/lang/IllegalStateException", nullptr, false, false,
       true},
  };
  for (const Case& c : cases) {
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(c.handler ? &handler : nullptr);
    throwNew(c.pending);
    RecordingEnv rec(env);
    try {
      TestAccess::checkForException(rec.env(), c.expected, "label");
    } catch (cJBExceptJavaException&) {
    }
    EXPECT_FALSE(env->ExceptionCheck()) << c.what;
    // The handles the check used: the instance test names both; else the
    // handler saw the throwable.
    std::uintptr_t throwable = 0, expectedClass = 0;
    std::vector<std::uintptr_t> deleted;
    for (const zortest::JniCall& call : rec.calls()) {
      if (call.name == "IsInstanceOf") {
        throwable = call.args[0];
        expectedClass = call.args[1];
      }
      if (call.name == "DeleteLocalRef") deleted.push_back(call.args[0]);
    }
    if (throwable == 0 && !handler.throwables.empty()) throwable = number(handler.throwables[0]);
    EXPECT_EQ(c.expected != nullptr, expectedClass != 0) << c.what;
    auto deletedOnce = [&](std::uintptr_t ref) {
      return std::count(deleted.begin(), deleted.end(), ref) == 1;
    };
    if (expectedClass != 0) {
      EXPECT_EQ(deletedOnce(expectedClass), c.classDeleted) << c.what;
    }
    if (throwable != 0) {
      EXPECT_EQ(deletedOnce(throwable), c.throwableDeleted) << c.what;
    }
    EXPECT_EQ(deleted.size(), size_t{c.classDeleted} + size_t{c.throwableDeleted}) << c.what;
    if (c.handler && !c.throwableDeleted) {
      ASSERT_EQ(handler.throwables.size(), 1u) << c.what;
      EXPECT_EQ(env->GetObjectRefType(handler.throwables[0]), JNILocalRefType) << c.what;
    }
  }
}

TEST_F(FrameTest, UnexpectedExceptionIsThrownAfterTheInstanceTest) {
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  throwNew("java/lang/ExceptionInInitializerError");
  RecordingEnv rec(env);
  EXPECT_THROW(TestAccess::checkForException(rec.env(), "java/lang/NoSuchMethodError", "getMethodID"),
               cJBExceptJavaException);
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(handler.classNames, Names{"java.lang.ExceptionInInitializerError"});
  Names expected{"ExceptionCheck", "ExceptionOccurred", "ExceptionClear", "FindClass",
                 "ExceptionCheck", "IsInstanceOf", "ExceptionCheck", "ExceptionClear"};
  Names seen = rec.names();
  seen.resize(expected.size());
  EXPECT_EQ(seen, expected);
}

TEST_F(FrameTest, ExpectedClassThatTheVmCannotLoadKeepsTheOriginalThrowable) {
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  CaptureLogger log;
  throwNew("java/lang/IllegalArgumentException");
  try {
    TestAccess::checkForException(env, "zortest/frame/DoesNotExist", "label");
    FAIL() << "no exception";
  } catch (cJBExceptJavaException& e) {
    EXPECT_STREQ(e.getErrorMessage(), "label");
  }
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(handler.classNames, Names{"java.lang.IllegalArgumentException"});
  EXPECT_EQ(log.lines(), Names{"EXCEPTION cJBExceptJavaException : label\n"});
}

TEST_F(FrameTest, ExpectedClassNotFoundWithoutAnExceptionIsReported) {
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  CaptureLogger log;
  throwNew("java/lang/NoSuchMethodError");
  RecordingEnv rec(env);
  rec.fail("FindClass", Fail::Null);
  EXPECT_THROW(TestAccess::checkForException(rec.env(), "java/lang/NoSuchMethodError", "getMethodID"),
               cJBExceptJavaException);
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(handler.throwables.size(), 1u);
  EXPECT_EQ(log.lines(),
            (Names{"    ERR: checkForException: Can't find class 'java/lang/NoSuchMethodError'\n",
                   "EXCEPTION cJBExceptJavaException : getMethodID\n"}));
}

TEST_F(FrameTest, PendingExceptionWithoutThrowableGivesJniFailure) {
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  RecordingEnv rec(env);
  rec.fail("GetVersion", Fail::Pending);
  rec.fail("ExceptionOccurred", Fail::Null);
  try {
    cJBJNI::GetVersion(rec.env());
    FAIL() << "no exception";
  } catch (cJBExceptJNIFailure& e) {
    EXPECT_STREQ(e.getErrorMessage(), "GetVersion");
  }
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_TRUE(handler.throwables.empty());
  EXPECT_EQ(rec.names(),
            (Names{"GetVersion", "ExceptionCheck", "ExceptionOccurred", "ExceptionClear"}));
}

TEST_F(FrameTest, NativeExceptionInsideTheCheckIsReportedAndTheJavaOneStillThrown) {
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  CaptureLogger log;
  throwNew("java/lang/NoSuchMethodError");
  RecordingEnv rec(env);
  rec.fail("FindClass", Fail::Throw);
  EXPECT_THROW(TestAccess::checkForException(rec.env(), "java/lang/NoSuchMethodError", "getMethodID"),
               cJBExceptJavaException);
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(handler.classNames, Names{"java.lang.NoSuchMethodError"});
  EXPECT_EQ(log.lines(), (Names{"ERR    -checkForException: caught a C++ exception\n",
                                "EXCEPTION cJBExceptJavaException : getMethodID\n"}));
}

class ThrowingHandler : public cJBExceptionHandler {
public:
  void handleException(jthrowable) override {
    ++calls;
    throw std::runtime_error("from the handler");
  }
  int calls = 0;
};

TEST_F(FrameTest, ThrowingHandlerReplacesTheJavaException) {
  ThrowingHandler handler;
  cJBJNI::registerExceptionHandler(&handler);
  CaptureLogger log;
  throwNew("java/lang/IllegalStateException");
  EXPECT_THROW(TestAccess::checkForException(env, "GetVersion"), std::runtime_error);
  EXPECT_EQ(handler.calls, 1);
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_TRUE(log.lines().empty());  // no cJBExceptJavaException was built
}

TEST_F(FrameTest, RemovedHandlerIsNotCalled) {
  ThrowingHandler handler;
  cJBJNI::registerExceptionHandler(&handler);
  cJBJNI::registerExceptionHandler(nullptr);
  throwNew("java/lang/IllegalStateException");
  EXPECT_THROW(TestAccess::checkForException(env, "GetVersion"), cJBExceptJavaException);
  EXPECT_EQ(handler.calls, 0);
}

TEST_F(FrameTest, SuspendedCheckLeavesTheExceptionPendingAndMakesNoCall) {
  cJBJNI::suspendExceptionChecking();
  cJBJNI::suspendExceptionChecking();
  {
    RecordingEnv rec(env);
    rec.fail("GetVersion", Fail::Pending);
    EXPECT_NO_THROW(cJBJNI::GetVersion(rec.env()));
    EXPECT_EQ(rec.names(), Names{"GetVersion"});
  }
  EXPECT_TRUE(env->ExceptionCheck());
  cJBJNI::resumeExceptionChecking();  // one resume ends both suspends
  EXPECT_THROW(TestAccess::checkForException(env, "GetVersion"), cJBExceptJavaException);
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(FrameTest, TypeNames) {
  struct Case {
    int kind;
    const char* name;
  } cases[] = {{1, "local"},  {2, "global"}, {3, "weakGlobal"},   {4, "string"},
               {5, "array"},  {6, "memory"}, {7, "client"},       {0, "*** unknown"},
               {8, "*** unknown"}, {-1, "*** unknown"}};
  for (const Case& c : cases) EXPECT_STREQ(cJBJNI::getTypeName(c.kind), c.name) << c.kind;
  EXPECT_EQ(cJBJNI::LOCAL_REF, 1);
  EXPECT_EQ(cJBJNI::CLIENT_REF, 7);
  EXPECT_EQ(cJBJNI::EXCEPTION_OK + cJBJNI::EXCEPTION_INVALID * 10 +
                cJBJNI::EXCEPTION_PROCESSING_ERROR * 100, 210);
}

TEST_F(FrameTest, HangingReferencesLineGoesToStandardOutput) {
  testing::internal::CaptureStdout();
  cJBJNI::showHangingReferences();
  cJBJNI::logHangingReferences();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "showHangingRefs\n");
}

}  // namespace
