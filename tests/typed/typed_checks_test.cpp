#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "recording_env.h"
#include "throws.h"
#include "typed_fixture.h"

// What a typed handle asks of the VM: after a call one ExceptionCheck and,
// with nothing pending, nothing more; after a field access nothing at all. A
// pending exception takes the wrappers' own course.

namespace {

using zortest::Fail;
using zortest::Fixture;
using zortest::Point;
using zortest::RecordingEnv;
using zortest::RecordingHandler;
using zortest::throwsNamed;
using Names = std::vector<std::string>;

class TypedChecks : public zortest::TypedTest {};

TEST_F(TypedChecks, ACallMakesOneExceptionCheckAndNoClear) {
  static const cJBStaticMethod<Fixture, jint(jint)> echo("echo");
  static const cJBMethod<Fixture, jlong(jlong)> twice("twice");
  static const cJBStaticMethod<Fixture, void(jint)> touch("touch");
  static const cJBMethod<Fixture, void(jstring)> rename("rename");
  static const cJBStaticMethod<Fixture, jstring(jstring, jstring)> concat("concat");
  static const cJBMethod<Fixture, Point(jint, jint)> at("at");
  static const cJBConstructor<Fixture, jstring, jint> make;
  jstring a = env->NewStringUTF("a");
  jstring b = env->NewStringUTF("b");
  const struct {
    std::function<void(JNIEnv*)> use;
    Names calls;
  } cases[] = {
      {[&](JNIEnv* e) { EXPECT_EQ(echo(e, 41), 41); }, {"CallStaticIntMethodA", "ExceptionCheck"}},
      {[&](JNIEnv* e) { EXPECT_EQ(twice(e, fixture, 21), 42); }, {"CallLongMethodA", "ExceptionCheck"}},
      {[&](JNIEnv* e) { touch(e, 7); }, {"CallStaticVoidMethodA", "ExceptionCheck"}},
      {[&](JNIEnv* e) { rename(e, fixture, a); }, {"CallVoidMethodA", "ExceptionCheck"}},
      // The owned result is deleted at the end of the statement.
      {[&](JNIEnv* e) { EXPECT_TRUE(concat(e, a, b)); },
       {"CallStaticObjectMethodA", "ExceptionCheck", "DeleteLocalRef"}},
      {[&](JNIEnv* e) { EXPECT_TRUE(at(e, fixture, 1, 2)); },
       {"CallObjectMethodA", "ExceptionCheck", "DeleteLocalRef"}},
      {[&](JNIEnv* e) { EXPECT_TRUE(make(e, a, 3)); },
       {"NewObjectA", "ExceptionCheck", "DeleteLocalRef"}},
  };
  for (const auto& c : cases) {
    c.use(env);  // the first use looks the member up
    RecordingEnv rec(env);
    c.use(rec.env());
    EXPECT_EQ(rec.names(), c.calls) << c.calls.front();
  }
  EXPECT_EQ(staticString("label"), "start");
}

TEST_F(TypedChecks, AFieldAccessIsNotChecked) {
  static const cJBField<Fixture, jint> fieldI("fieldI");
  static const cJBStaticField<Fixture, jdouble> staticD("staticD");
  static const cJBField<Fixture, jstring> name("name");
  static const cJBStaticField<Fixture, jstring> label("label");
  jstring text = env->NewStringUTF("text");
  const struct {
    std::function<void(JNIEnv*)> use;
    Names calls;
  } cases[] = {
      {[&](JNIEnv* e) { fieldI.set(e, fixture, 5); }, {"SetIntField"}},
      {[&](JNIEnv* e) { EXPECT_EQ(fieldI.get(e, fixture), 5); }, {"GetIntField"}},
      {[&](JNIEnv* e) { staticD.set(e, 2.5); }, {"SetStaticDoubleField"}},
      {[&](JNIEnv* e) { EXPECT_EQ(staticD.get(e), 2.5); }, {"GetStaticDoubleField"}},
      {[&](JNIEnv* e) { name.set(e, fixture, text); }, {"SetObjectField"}},
      {[&](JNIEnv* e) { EXPECT_TRUE(name.get(e, fixture)); }, {"GetObjectField", "DeleteLocalRef"}},
      {[&](JNIEnv* e) { label.set(e, text); }, {"SetStaticObjectField"}},
      {[&](JNIEnv* e) { EXPECT_TRUE(label.get(e)); }, {"GetStaticObjectField", "DeleteLocalRef"}},
  };
  for (const auto& c : cases) {
    c.use(env);
    RecordingEnv rec(env);
    c.use(rec.env());
    EXPECT_EQ(rec.names(), c.calls) << c.calls.front();
  }
  EXPECT_EQ(staticString("label"), "text");
}

// The check's course once an exception is pending is the wrappers': the
// handler sees the throwable, nothing stays pending, and the exception
// carries the wrapper's name.
TEST_F(TypedChecks, APendingExceptionTakesTheWrappersCourse) {
  static const cJBStaticMethod<Fixture, jint(jint)> echo("echo");
  static const cJBMethod<Fixture, void(jstring)> rename("rename");
  static const cJBConstructor<Fixture, jstring, jint> make;
  const struct {
    const char* function;
    std::function<void(JNIEnv*)> use;
  } cases[] = {
      {"CallStaticIntMethodA", [&](JNIEnv* e) { echo(e, 1); }},
      {"CallVoidMethodA", [&](JNIEnv* e) { rename(e, fixture, nullptr); }},
      {"NewObjectA", [&](JNIEnv* e) { make(e, nullptr, 1); }},
  };
  for (const auto& c : cases) {
    c.use(env);
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    {
      RecordingEnv rec(env);
      rec.fail(c.function, Fail::Pending);
      EXPECT_TRUE(throwsNamed<cJBExceptJavaException>([&] { c.use(rec.env()); }, c.function));
      const Names calls = rec.names();
      ASSERT_GE(calls.size(), 3u);
      EXPECT_EQ(calls[1], "ExceptionCheck") << c.function;
      EXPECT_NE(std::find(calls.begin(), calls.end(), "ExceptionClear"), calls.end()) << c.function;
    }
    cJBJNI::registerExceptionHandler(nullptr);
    EXPECT_EQ(handler.classNames, Names{"java.lang.RuntimeException"}) << c.function;
    EXPECT_FALSE(env->ExceptionCheck());
  }
  // A constructor that gives no object and raises nothing is the wrapper's
  // failure too.
  RecordingEnv rec(env);
  rec.fail("NewObjectA", Fail::Null);
  EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>([&] { make(rec.env(), nullptr, 1); }, "NewObjectA"));
}

// Suspended, the check leaves a Java exception pending for the caller, as
// every wrapper does.
TEST_F(TypedChecks, SuspendedCheckingLeavesTheExceptionPending) {
  static const cJBStaticMethod<Fixture, jint(jstring)> fail("fail");
  static const cJBMethod<Fixture, jstring()> failing("failing");
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  cJBJNI::suspendExceptionChecking();
  jstring no = env->NewStringUTF("no");
  EXPECT_EQ(fail(env, no), 0);
  EXPECT_TRUE(env->ExceptionCheck());
  env->ExceptionClear();
  EXPECT_FALSE(failing(env, fixture));
  EXPECT_TRUE(env->ExceptionCheck());
  env->ExceptionClear();
  cJBJNI::resumeExceptionChecking();
  cJBJNI::registerExceptionHandler(nullptr);
  EXPECT_TRUE(handler.classNames.empty());
  EXPECT_TRUE(throwsNamed<cJBExceptJavaException>([&] { fail(env, no); }, "CallStaticIntMethodA"));
}

// A field access given no environment takes the default one (calls:
// TypedReferences.DefaultEnvironment).
TEST_F(TypedChecks, AFieldGivenNoEnvironmentUsesTheDefaultOne) {
  static const cJBField<Fixture, jint> fieldI("fieldI");
  static const cJBStaticField<Fixture, jstring> label("label");
  cJBJNI::init(env);
  fieldI.set(nullptr, fixture, 9);
  EXPECT_EQ(fieldI.get(nullptr, fixture), 9);
  label.set(nullptr, env->NewStringUTF("chosen"));
  auto value = label.get(nullptr);
  EXPECT_EQ(value.env(), env);
  EXPECT_EQ(javaString(value.get()), "chosen");
}

}  // namespace
