#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jni/cJBJNI.h"
#include "jvm.h"
#include "recording_env.h"
#include "reference_kinds.h"
#include "tracker_spy.h"

namespace {

using zortest::Fail;
using zortest::RecordingEnv;
using zortest::trackerNotes;
using Names = std::vector<std::string>;

class LocalFramesTest : public zortest::JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    trackerNotes().clear();
  }

  // Made with raw JNI in the current frame.
  jstring localText(const char* text) {
    jstring s = env->NewStringUTF(text);
    EXPECT_FALSE(env->ExceptionCheck());
    return s;
  }

  // The text of any kind of reference to a string.
  std::string textOf(jobject ref) {
    jobject local = env->NewLocalRef(ref);
    std::string text = javaString(static_cast<jstring>(local));
    env->DeleteLocalRef(local);
    return text;
  }
};

TEST_F(LocalFramesTest, PopKeepsTheResultInTheEnclosingFrameInTheKindAskedFor) {
  for (const zortest::ReferenceKind& k : zortest::kReferenceKinds) {
    SCOPED_TRACE("kind " + std::to_string(k.kind));
    {
      RecordingEnv rec(env);
      cJBJNI::PushLocalFrame(rec.env(), 8);
      EXPECT_EQ(rec.names(), (Names{"PushLocalFrame", "ExceptionCheck", "ExceptionClear"}));
    }
    jstring inner = localText("kept");
    trackerNotes().clear();
    RecordingEnv rec(env);
    jobject kept = cJBJNI::PopLocalFrame(rec.env(), inner, k.kind, "frame result");
    zortest::expectReferenceInKind(env, rec, {"PopLocalFrame", "ExceptionCheck", "ExceptionClear"},
                                   kept, k, "frame result");
    EXPECT_NE(kept, inner);
    EXPECT_EQ(textOf(kept), "kept");
    zortest::deleteAnyReference(env, kept);
  }
}

TEST_F(LocalFramesTest, PopWithoutAResultGivesNullInEveryKind) {
  for (int kind : {cJBJNI::LOCAL_REF, cJBJNI::GLOBAL_REF, cJBJNI::WEAKGLOBAL_REF}) {
    cJBJNI::PushLocalFrame(env, 4);
    localText("dropped");
    RecordingEnv rec(env);
    EXPECT_EQ(cJBJNI::PopLocalFrame(rec.env(), nullptr, kind, "none"), nullptr);
    EXPECT_EQ(rec.names(), (Names{"PopLocalFrame", "ExceptionCheck", "ExceptionClear"}));
    EXPECT_TRUE(trackerNotes().empty());
  }
}

TEST_F(LocalFramesTest, AFrameTheVmCannotMakeIsAFailureAndNeedsNoPop) {
  // More than the VM grants (MaxJNILocalCapacity, 65536 by default): it
  // refuses with JNI_ERR and pushes nothing.
  zortest::RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  try {
    cJBJNI::PushLocalFrame(env, 1 << 24);
    ADD_FAILURE() << "no exception";
    env->PopLocalFrame(nullptr);
  } catch (cJBExceptJNIFailure& e) {
    EXPECT_STREQ(e.getErrorMessage(), "PushLocalFrame");
  }
  EXPECT_TRUE(handler.classNames.empty());
  EXPECT_FALSE(env->ExceptionCheck());

  // A VM that raises an exception instead: the handler sees it, the caller
  // gets it as cJBExceptJavaException.
  RecordingEnv rec(env);
  rec.fail("PushLocalFrame", Fail::Pending);
  try {
    cJBJNI::PushLocalFrame(rec.env(), 4);
    ADD_FAILURE() << "no exception";
  } catch (cJBExceptJavaException& e) {
    EXPECT_STREQ(e.getErrorMessage(), "PushLocalFrame");
  }
  EXPECT_EQ(handler.classNames, Names{"java.lang.RuntimeException"});
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(LocalFramesTest, AResultLostOnTheWayOutIsAFailure) {
  cJBJNI::PushLocalFrame(env, 4);
  jstring inner = localText("lost");
  RecordingEnv rec(env);
  rec.fail("PopLocalFrame", Fail::Null);
  try {
    cJBJNI::PopLocalFrame(rec.env(), inner, cJBJNI::LOCAL_REF, "x");
    ADD_FAILURE() << "no exception";
  } catch (cJBExceptJNIFailure& e) {
    EXPECT_STREQ(e.getErrorMessage(), "PopLocalFrame");
  }
  // The failing table did not pop: the frame is still there to pop.
  env->PopLocalFrame(nullptr);
}

// ---- the scoped frame ----------------------------------------------------------------

TEST_F(LocalFramesTest, ScopedFramePushesOnceAndPopsOnceAtTheEndOfItsScope) {
  RecordingEnv rec(env);
  {
    cJBLocalFrame frame(rec.env(), 32);
    EXPECT_EQ(rec.names(), (Names{"PushLocalFrame", "ExceptionCheck", "ExceptionClear"}));
    rec.clear();
    for (int i = 0; i < 20; ++i) rec.env()->functions->NewStringUTF(rec.env(), "inner");
    rec.clear();
  }
  EXPECT_EQ(rec.names(), (Names{"PopLocalFrame"}));
  EXPECT_EQ(rec.calls()[0].args, (std::vector<std::uintptr_t>{0}));
}

TEST_F(LocalFramesTest, ScopedFramePopsWhenAnExceptionLeavesItsScope) {
  RecordingEnv rec(env);
  try {
    cJBLocalFrame frame(rec.env());
    rec.clear();
    throw std::string("leaving");
  } catch (const std::string&) {
  }
  EXPECT_EQ(rec.names(), (Names{"PopLocalFrame"}));
}

TEST_F(LocalFramesTest, ScopedFrameLeavesAJavaExceptionThrownInItPending) {
  jclass errorClass = rawFindClass("java/lang/IllegalStateException");
  {
    cJBLocalFrame frame(env);
    jobject error = env->AllocObject(errorClass);
    ASSERT_NE(error, nullptr);
    cJBJNI::Throw(env, static_cast<jthrowable>(error));
  }
  EXPECT_EQ(pendingClassName(), "java.lang.IllegalStateException");
  clearPending();
}

TEST_F(LocalFramesTest, ScopedFramePoppedEarlyKeepsItsResultAndIsNotPoppedAgain) {
  RecordingEnv rec(env);
  jobject kept = nullptr;
  {
    cJBLocalFrame frame(rec.env());
    jstring inner = localText("early");
    rec.clear();
    kept = frame.pop(inner, cJBJNI::GLOBAL_REF, "early");
    EXPECT_EQ(rec.names(), (Names{"PopLocalFrame", "ExceptionCheck", "ExceptionClear",
                                  "NewGlobalRef", "DeleteLocalRef"}));
    rec.clear();
    try {
      frame.pop(nullptr, cJBJNI::LOCAL_REF, "again");
      ADD_FAILURE() << "no exception";
    } catch (cJBExceptJNIFailure& e) {
      EXPECT_STREQ(e.getErrorMessage(), "PopLocalFrame");
    }
  }
  EXPECT_TRUE(rec.calls().empty());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(env->GetObjectRefType(kept), JNIGlobalRefType);
  EXPECT_EQ(textOf(kept), "early");
  env->DeleteGlobalRef(kept);
}

TEST_F(LocalFramesTest, ScopedFrameThatCannotBePushedThrowsAndPopsNothing) {
  RecordingEnv rec(env);
  rec.fail("PushLocalFrame", Fail::Error);
  try {
    cJBLocalFrame frame(rec.env());
    ADD_FAILURE() << "no exception";
  } catch (cJBExceptJNIFailure& e) {
    EXPECT_STREQ(e.getErrorMessage(), "PushLocalFrame");
  }
  EXPECT_EQ(rec.names(), (Names{"PushLocalFrame", "ExceptionCheck", "ExceptionClear"}));
}

}  // namespace
