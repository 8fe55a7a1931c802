// The kept-throwable handler against the real VM: the throwable outlives the
// local frame it was raised in, stays per thread, and goes on to the next
// handler.

#include <gtest/gtest.h>

#include <thread>

#include "jni/cJBKeepingExceptionHandler.h"
#include "jni/cJBRefs.h"
#include "jvm.h"

namespace {

class KeepingHandler : public zortest::JvmTest {
protected:
  static int parse(JNIEnv* env, const char* text) {
    return zortest::parseIntThroughWrappers(env, text);
  }

  std::string messageOf(jthrowable t) {
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID getMessage = env->GetMethodID(throwable, "getMessage", "()Ljava/lang/String;");
    auto message = static_cast<jstring>(env->CallObjectMethod(t, getMessage));
    EXPECT_FALSE(env->ExceptionCheck());
    std::string result = javaString(message);
    env->DeleteLocalRef(message);
    env->DeleteLocalRef(throwable);
    return result;
  }
};

TEST_F(KeepingHandler, TheKeptThrowableOutlivesTheLocalFrameAndWentToTheNextHandler) {
  zortest::RecordingHandler next(env);
  cJBKeepingExceptionHandler keeping(&next);
  cJBJNI::registerExceptionHandler(&keeping);
  EXPECT_EQ(cJBKeepingExceptionHandler::registered(), &keeping);
  EXPECT_FALSE(keeping.lastThrowable());
  {
    cJBLocalFrame frame(env, 8);
    EXPECT_THROW(parse(env, "x"), cJBExceptJavaException);
  }
  // The frame, and the local throwable the handlers were shown, are gone.
  cJBGlobalRef<jthrowable> last = keeping.lastThrowable();
  ASSERT_TRUE(last);
  EXPECT_EQ(env->GetObjectRefType(last.get()), JNIGlobalRefType);
  EXPECT_EQ(messageOf(last.get()), "For input string: \"x\"");
  ASSERT_EQ(next.classNames, std::vector<std::string>{"java.lang.NumberFormatException"});

  // Kept until taken; a second throwable replaces the first.
  cJBGlobalRef<jthrowable> again = keeping.lastThrowable();
  EXPECT_TRUE(env->IsSameObject(again.get(), last.get()));
  EXPECT_THROW(parse(env, "y"), cJBExceptJavaException);
  cJBGlobalRef<jthrowable> taken = keeping.takeLastThrowable();
  EXPECT_EQ(messageOf(taken.get()), "For input string: \"y\"");
  EXPECT_FALSE(keeping.takeLastThrowable());
  EXPECT_FALSE(keeping.lastThrowable());
  cJBJNI::registerExceptionHandler(nullptr);
  EXPECT_EQ(cJBKeepingExceptionHandler::registered(), nullptr);
}

TEST_F(KeepingHandler, EachThreadKeepsItsOwn) {
  cJBKeepingExceptionHandler keeping;
  cJBJNI::registerExceptionHandler(&keeping);
  EXPECT_THROW(parse(env, "main"), cJBExceptJavaException);
  std::string otherMessage;
  bool otherSawMain = true;
  std::thread([&] {
    cJBThreadScope scope("zor keeping");
    otherSawMain = static_cast<bool>(keeping.lastThrowable());
    try {
      parse(scope.env(), "other");
    } catch (cJBExceptJavaException&) {
    }
    cJBGlobalRef<jthrowable> mine = keeping.takeLastThrowable();
    otherMessage = mine ? "kept" : "none";
  }).join();
  EXPECT_FALSE(otherSawMain);
  EXPECT_EQ(otherMessage, "kept");
  cJBGlobalRef<jthrowable> mine = keeping.takeLastThrowable();
  ASSERT_TRUE(mine);
  EXPECT_EQ(messageOf(mine.get()), "For input string: \"main\"");
  cJBJNI::registerExceptionHandler(nullptr);
}

// A thread started after another has ended is often given the ended one's
// id (glibc reuses it at once); it still sees nothing the ended thread kept.
TEST_F(KeepingHandler, ANewThreadSeesNothingOfAnEndedThreadWithTheSameId) {
  cJBKeepingExceptionHandler keeping;
  cJBJNI::registerExceptionHandler(&keeping);
  int reused = 0, seen = 0;
  for (int round = 0; round < 10; ++round) {
    std::thread::id ended;
    std::thread([&] {
      cJBThreadScope scope("zor ended");
      ended = std::this_thread::get_id();
      EXPECT_THROW(parse(scope.env(), "ended"), cJBExceptJavaException);
    }).join();  // ends with its throwable kept
    std::thread([&] {
      cJBThreadScope scope("zor next");
      if (std::this_thread::get_id() == ended) ++reused;
      if (keeping.lastThrowable()) ++seen;
      if (keeping.takeLastThrowable()) ++seen;
      if (keeping.lastThrowable()) ++seen;
    }).join();
  }
  EXPECT_EQ(seen, 0) << "of " << reused << " threads with an ended thread's id";
  cJBJNI::registerExceptionHandler(nullptr);
}

}  // namespace
