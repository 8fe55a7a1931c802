#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "jni/cJBChars.h"
#include "jni/cJBJNI.h"
#include "jni/cJBNative.h"
#include "jvm.h"
#include "recording_env.h"
#include "throws.h"
#include "typed/cJBNativeMethod.h"
#include "typed/cJBTyped.h"
#include "native_functions.h"

// Native methods bound from C++ with a table made of names and functions:
// the descriptors the compiler computes are the ones the VM looks for
// (RegisterNatives finds each method by name and descriptor, and Java then
// reaches the C++ function).

namespace {

using zortest::RecordingEnv;
using zortest::throwsNamed;
using Names = std::vector<std::string>;

using zortest::surface::Point;
using zortest::surface::g_moved;
using zortest::surface::greet;
using zortest::surface::move;
using zortest::surface::parse;
using zortest::surface::sum;

class NativeMethods : public zortest::JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    natives = rawFindClass("zortest/surface/Natives");
  }
  void TearDown() override {
    env->UnregisterNatives(natives);
    JvmTest::TearDown();
  }
  jclass natives = nullptr;
};

TEST_F(NativeMethods, AWholeTableIsRegisteredInOneCallAndJavaReachesEachFunction) {
  static const JNINativeMethod methods[] = {
      cJBNativeMethod("parse", &parse),
      cJBNativeMethod("greet", &greet),
      cJBNativeMethod("sum", &sum),
      cJBNativeMethod<void(Point, cJBArrayOf<Point>)>("move", &move),
  };
  RecordingEnv rec(env);
  cJBJNI::RegisterNatives(rec.env(), natives, methods);
  EXPECT_EQ(rec.names(), (Names{"RegisterNatives", "ExceptionCheck", "ExceptionClear"}));
  ASSERT_EQ(rec.calls()[0].args.at(2), 4u);  // the count the compiler counted

  jmethodID callParse = env->GetStaticMethodID(natives, "callParse", "(Ljava/lang/String;)I");
  EXPECT_EQ(env->CallStaticIntMethod(natives, callParse, env->NewStringUTF("1234")), 1234);
  EXPECT_FALSE(env->ExceptionCheck());
  // A C++ exception in a body arrives as a Java exception.
  env->CallStaticIntMethod(natives, callParse, env->NewStringUTF("not a number"));
  EXPECT_NE(pendingClassName(), "");
  clearPending();

  jobject instance = env->NewObject(natives, env->GetMethodID(natives, "<init>", "()V"));
  jmethodID callGreet =
      env->GetMethodID(natives, "callGreet", "(Ljava/lang/String;)Ljava/lang/String;");
  jobject greeting = env->CallObjectMethod(instance, callGreet, env->NewStringUTF("you"));
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(javaString(static_cast<jstring>(greeting)), "hello you");

  jintArray values = env->NewIntArray(3);
  const jint some[] = {1, 2, 3};
  env->SetIntArrayRegion(values, 0, 3, some);
  jmethodID sumId = env->GetStaticMethodID(natives, "sum", "([ID)J");
  EXPECT_EQ(env->CallStaticLongMethod(natives, sumId, values, 2.0), 12);
  EXPECT_FALSE(env->ExceptionCheck());

  jclass point = rawFindClass("zortest/surface/Point");
  jobjectArray all = env->NewObjectArray(5, point, nullptr);
  jmethodID moveId =
      env->GetStaticMethodID(natives, "move", "(Lzortest/surface/Point;[Lzortest/surface/Point;)V");
  g_moved = 0;
  env->CallStaticVoidMethod(natives, moveId, nullptr, all);
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(g_moved, 5);
}

TEST_F(NativeMethods, AnEntryOfTheWrongDescriptorIsTheVmsNoSuchMethodError) {
  // move bound without its Java signature: no move takes Objects.
  const JNINativeMethod methods[] = {cJBNativeMethod("move", &move)};
  zortest::RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
      [&] { cJBJNI::RegisterNatives(env, natives, methods); }, "RegisterNatives"));
  EXPECT_EQ(handler.classNames, Names{"java.lang.NoSuchMethodError"});
}

TEST_F(NativeMethods, ATableThatCannotBeReadIsRefusedBeforeTheVmIsAsked) {
  const JNINativeMethod methods[] = {cJBNativeMethod("parse", &parse)};
  RecordingEnv rec(env);
  EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(
      [&] { cJBJNI::RegisterNatives(rec.env(), natives, methods, -1); }, "RegisterNatives"));
  EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(
      [&] { cJBJNI::RegisterNatives(rec.env(), natives, nullptr, 1); }, "RegisterNatives"));
  EXPECT_EQ(rec.names(), Names{});
}

TEST_F(NativeMethods, AnEntryWithoutANameADescriptorOrAFunctionIsRefusedBeforeTheVmIsAsked) {
  // The VM reads each entry's name and descriptor as C strings (a null one
  // crashes it), and takes a null function as "unbind" without a word.
  const JNINativeMethod good = cJBNativeMethod("parse", &parse);
  struct Case {
    const char* what;
    JNINativeMethod bad;
  };
  const Case cases[] = {
      {"no name", {nullptr, good.signature, good.fnPtr}},
      {"no descriptor", {good.name, nullptr, good.fnPtr}},
      {"no function", {good.name, good.signature, nullptr}},
  };
  jmethodID callParse = env->GetStaticMethodID(natives, "callParse", "(Ljava/lang/String;)I");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bad entry after a good one: nothing of the table is bound.
    const JNINativeMethod methods[] = {cJBNativeMethod("greet", &greet), c.bad};
    RecordingEnv rec(env);
    EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(
        [&] { cJBJNI::RegisterNatives(rec.env(), natives, methods); }, "RegisterNatives"));
    EXPECT_EQ(rec.names(), Names{});
    env->CallStaticIntMethod(natives, callParse, env->NewStringUTF("1"));
    EXPECT_EQ(pendingClassName(), "java.lang.UnsatisfiedLinkError");
    clearPending();
  }
}

}  // namespace
