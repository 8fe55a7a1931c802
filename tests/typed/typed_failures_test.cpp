#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "throws.h"
#include "tracker_spy.h"
#include "typed_fixture.h"

// What goes wrong through a typed handle: a member that is not there, a class
// that cannot be found or initialised, a Java exception from the call, and
// threads racing on a first use.

namespace {

using zortest::Fixture;
using zortest::RecordingHandler;
using zortest::throwsNamed;

ZOR_EBUTIL_JAVA_CLASS(Missing, "zortest/typed/NoSuchClass");
ZOR_EBUTIL_JAVA_CLASS(Broken, "zortest/typed/Broken");

class TypedFailures : public zortest::TypedTest {};

TEST_F(TypedFailures, MissingMemberNamesClassMemberAndDescriptor) {
  static const cJBStaticMethod<Fixture, void(jint)> noMethod("missing");
  static const cJBStaticMethod<Fixture, jint(jlong)> wrongResult("echo");  // echo(long) is long
  static const cJBMethod<Fixture, jint(jint)> notInstance("echo");         // echo(int) is static
  static const cJBConstructor<Fixture, jdouble> noConstructor;
  static const cJBField<Fixture, jlong> wrongType("fieldI");
  static const cJBStaticField<Fixture, cJBArrayOf<jstring>> noField("nothingHere");
  const struct {
    std::function<void()> use;
    const char* message;
  } cases[] = {
      {[&] { noMethod(env, 1); },
       "class zortest/typed/Fixture has no static method missing with descriptor (I)V"},
      {[&] { wrongResult(env, 1); },
       "class zortest/typed/Fixture has no static method echo with descriptor (J)I"},
      {[&] { notInstance(env, fixture, 1); },
       "class zortest/typed/Fixture has no method echo with descriptor (I)I"},
      {[&] { noConstructor(env, 1.0); },
       "class zortest/typed/Fixture has no constructor <init> with descriptor (D)V"},
      {[&] { wrongType.get(env, fixture); },
       "class zortest/typed/Fixture has no field fieldI with descriptor J"},
      {[&] { noField.set(env, nullptr); },
       "class zortest/typed/Fixture has no static field nothingHere with descriptor "
       "[Ljava/lang/String;"},
  };
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  for (const auto& c : cases) {
    // Nothing of a failed lookup is kept: the second use fails the same way.
    EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(c.use, c.message));
    EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(c.use, c.message));
    EXPECT_FALSE(env->ExceptionCheck()) << c.message;
  }
  // The VM's NoSuchMethodError and NoSuchFieldError are the lookup's own.
  EXPECT_TRUE(handler.classNames.empty());
}

TEST_F(TypedFailures, ClassThatCannotBeFoundIsTheWrappersJavaException) {
  static const cJBStaticMethod<Missing, jint()> answer("answer");
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
      [&] { answer(env); },
      "FindClass failed for static method answer with descriptor ()I in class "
      "zortest/typed/NoSuchClass"));
  EXPECT_EQ(handler.classNames, std::vector<std::string>{"java.lang.NoClassDefFoundError"});
  EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
      [&] { cJBClass<Missing>::get(env); },
      "FindClass failed for class zortest/typed/NoSuchClass"));
}

TEST_F(TypedFailures, ClassWhoseInitialiserThrows) {
  static const cJBStaticMethod<Broken, jint()> get("get");
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  const char* message =
      "FindClass failed for static method get with descriptor ()I in class zortest/typed/Broken";
  EXPECT_TRUE(throwsNamed<cJBExceptJavaException>([&] { get(env); }, message));
  EXPECT_TRUE(throwsNamed<cJBExceptJavaException>([&] { get(env); }, message));
  EXPECT_EQ(handler.classNames, (std::vector<std::string>{"java.lang.ExceptionInInitializerError",
                                                          "java.lang.NoClassDefFoundError"}));
}

// A Java exception from the call itself comes out as from the wrapper the
// handle calls: its name, the handler told once, nothing left pending.
TEST_F(TypedFailures, JavaExceptionsComeOutAsFromTheWrappers) {
  static const cJBStaticMethod<Fixture, jint(jstring)> fail("fail");
  static const cJBMethod<Fixture, jstring()> failing("failing");
  static const cJBConstructor<Fixture, jboolean> refusing;
  const struct {
    std::function<void()> use;
    const char* wrapper;
    const char* javaClass;
  } cases[] = {
      {[&] { fail(env, env->NewStringUTF("no")); }, "CallStaticIntMethodA",
       "java.lang.IllegalStateException"},
      {[&] { failing(env, fixture); }, "CallObjectMethodA",
       "java.lang.UnsupportedOperationException"},
      {[&] { refusing(env, JNI_TRUE); }, "NewObjectA", "java.lang.IllegalArgumentException"},
  };
  for (const auto& c : cases) {
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(c.use, c.wrapper));
    EXPECT_EQ(handler.classNames, std::vector<std::string>{c.javaClass});
    EXPECT_FALSE(env->ExceptionCheck());
    cJBJNI::registerExceptionHandler(nullptr);
  }
  EXPECT_TRUE(refusing(env, JNI_FALSE));
}

TEST_F(TypedFailures, NullTargetIsRefusedByTheWrapper) {
  static const cJBMethod<Fixture, jint(jint)> twice("twice");
  static const cJBMethod<Fixture, void(jstring)> rename("rename");
  EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>([&] { twice(env, nullptr, 1); }, "CallIntMethodA"));
  EXPECT_TRUE(
      throwsNamed<cJBExceptJNIFailure>([&] { rename(env, nullptr, nullptr); }, "CallVoidMethodA"));
}

// ---- threads racing on a first use ----------------------------------------------------

// Each round's tag is a class of its own to the typed layer, so every round
// starts with no class found and no ID.
template <int Round>
struct RaceClass {
  static constexpr const char binaryName[] = "zortest/typed/Race";
};

constexpr int kRacers = 8;

// kRacers threads, attached to the VM, call one fresh handle at once.
template <int Round>
void race(JavaVM* vm, std::vector<jint>& answers, std::vector<std::string>& failures) {
  static const cJBStaticMethod<RaceClass<Round>, jint(jint)> plusOne("plusOne");
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kRacers; ++t) {
    threads.emplace_back([&, t] {
      JNIEnv* env = nullptr;
      if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        failures[t] = "cannot attach";
        return;
      }
      ready.fetch_add(1);
      while (ready.load() < kRacers) std::this_thread::yield();
      try {
        answers[t] = plusOne(env, t);
      } catch (cJBExcept& e) {
        failures[t] = e.getErrorMessage() != nullptr ? e.getErrorMessage() : "?";
      }
      vm->DetachCurrentThread();
    });
  }
  for (std::thread& thread : threads) thread.join();
}

template <int... Rounds>
void raceAll(JavaVM* vm, std::integer_sequence<int, Rounds...>) {
  auto one = [vm](auto round) {
    std::vector<jint> answers(kRacers, -1);
    std::vector<std::string> failures(kRacers);
    race<decltype(round)::value>(vm, answers, failures);
    for (int t = 0; t < kRacers; ++t) {
      EXPECT_EQ(failures[t], "") << "round " << decltype(round)::value << ", thread " << t;
      EXPECT_EQ(answers[t], t + 1) << "round " << decltype(round)::value << ", thread " << t;
    }
  };
  (one(std::integral_constant<int, Rounds>{}), ...);
}

TEST_F(TypedFailures, ThreadsRacingOnFirstUseAllGetTheAnswerAndOneClassReference) {
  zortest::trackerNotes().clear();
  raceAll(zortest::vm(), std::make_integer_sequence<int, 12>{});
  // Every racer may have made a global reference of the class; all but the
  // one kept by each round were deleted again.
  int kept = 0;
  for (const zortest::TrackerNote& note : zortest::trackerNotes()) {
    if (note.label != "zortest/typed/Race") continue;
    kept += note.op == zortest::TrackerNote::Track ? 1 : note.op == zortest::TrackerNote::Untrack ? -1 : 0;
  }
  EXPECT_EQ(kept, 12);
}

}  // namespace
