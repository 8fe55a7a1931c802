// The queries against fake helper classes that record what they are given
// and answer what the test chooses: the exact Java arguments and flags
// values, how answers are handed on, and Java exceptions from the helper.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "capture_logger.h"
#include "jvm.h"
#include "refl_support.h"
#include "tracker_spy.h"

namespace {

using zortest::CaptureLogger;
using zortest::FlagsGuard;
using zortest::RecordingHandler;
using zortest::take;
using zortest::TrackerNote;
using zortest::trackerNotes;

// Steers and watches the fake helper through static fields of its Recorder class: a test stores an
// answer or asks for an exception, runs a query, then reads back the call that arrived. The fields
// are reached with plain JNI access rather than through the queries under test, so setting and
// reading them does not disturb the call count.
class FakeHelperTest : public zortest::ReflTest {
protected:
  void SetUp() override {
    ReflTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no query runs unless bind() gave
    // a result.
    ASSERT_NE(bind(), nullptr);
    recorder = rawFindClass("com/morvik/javab/Recorder");
    dog = rawFindClass("zortest/reflfix/Dog");
    // Static fields keep their values from one test to the next, so both answers go back to a
    // known state here. Without this a test could be handed a text or number chosen by the one
    // before it.
    answerText(nullptr);
    answerInt(0);
  }

  // Looks a field up by name and JNI type descriptor. It uses EXPECT because the fatal ASSERT
  // macros cannot stand in a function that returns a value.
  jfieldID field(const char* name, const char* type) {
    jfieldID id = env->GetStaticFieldID(recorder, name, type);
    EXPECT_NE(id, nullptr) << name;
    return id;
  }
  // Null stores a Java null, which is a different answer from the empty string. NewStringUTF reads
  // Modified UTF-8 up to the first zero byte, so a text with a NUL character in it cannot be set
  // this way.
  void answerText(const char* text) {
    jstring value = text != nullptr ? env->NewStringUTF(text) : nullptr;
    env->SetStaticObjectField(recorder, field("textAnswer", "Ljava/lang/String;"), value);
    // The static field now keeps the string alive, so the local reference can go at once. Tests
    // that set many answers in a loop would otherwise pile references up.
    if (value != nullptr) env->DeleteLocalRef(value);
  }
  void answerInt(int value) { env->SetStaticIntField(recorder, field("intAnswer", "I"), value); }
  // Sets the switch that makes the helper throw. The tests set it anew before each query they
  // expect to fail.
  void raiseNext() { env->SetStaticBooleanField(recorder, field("raise", "Z"), JNI_TRUE); }
  int calls() { return env->GetStaticIntField(recorder, field("calls", "I")); }
  std::string lastCall() {
    auto text = static_cast<jstring>(env->GetStaticObjectField(recorder, field("lastCall", "Ljava/lang/String;")));
    std::string result = javaString(text);
    if (text != nullptr) env->DeleteLocalRef(text);
    return result;
  }

  jclass recorder = nullptr;
  jclass dog = nullptr;
};

// One query and the text the recorder should hold afterwards: the Java method's name, then its
// arguments, with strings in quotes so that a null argument cannot be mistaken for the text
// "null". The query's own result is not checked here.
struct CallCase {
  std::function<void(JNIEnv*, jclass)> run;
  const char* expectedCall;
};

// Every query, with what its helper method receives: the caller's class or
// object unchanged, Java strings of its texts (null where a text is null),
// and the flags value last.
TEST_F(FakeHelperTest, EachQueryPassesItsArgumentsAndFlags) {
  // The last number is a sum of bits: 1 for superclasses, 2 for exact case, 4 for promotion, 8 for
  // an unchecked return type. So 13 is 1 + 4 + 8, 5 is 1 + 4, 9 is 1 + 8 and 15 is all four. The
  // bool of doesClassHaveMethod decides bit 8: true gives 1, false gives 9. A null type sends
  // getFieldType to a different helper method instead of passing null on. The class Dog also
  // serves as the object argument, since a Java class is itself an object.
  const CallCase cases[] = {
      {[](JNIEnv* e, jclass c) { take(cJBReflUtil::getMethodSignature(e, c, "feed", "(I)")); },
       "getSignatureByNameAndSig(class zortest.reflfix.Dog, \"feed\", \"(I)\", 13)"},
      {[](JNIEnv* e, jclass c) { take(cJBReflUtil::getMethodSignature(e, c, "feed", nullptr)); },
       "getSignatureByNameAndSig(class zortest.reflfix.Dog, \"feed\", null, 13)"},
      {[](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveMethod(e, c, "feed", true); },
       "doesClassHaveMethod(class zortest.reflfix.Dog, \"feed\", 1)"},
      {[](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveMethod(e, c, "feed", false); },
       "doesClassHaveMethod(class zortest.reflfix.Dog, \"feed\", 9)"},
      {[](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveMethod(e, c, nullptr, false); },
       "doesClassHaveMethod(class zortest.reflfix.Dog, null, 9)"},
      {[](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveField(e, c, "count"); },
       "doesClassHaveField(class zortest.reflfix.Dog, \"count\", 9)"},
      {[](JNIEnv* e, jclass c) { take(cJBReflUtil::getMethodReturnType(e, c, "weigh", "()J")); },
       "getMethodRTNameByNameAndSig(class zortest.reflfix.Dog, \"weigh\", \"()J\", 5)"},
      {[](JNIEnv* e, jclass c) { take(cJBReflUtil::getMethodReturnType(e, c, "weigh", nullptr)); },
       "getMethodRTNameByNameAndSig(class zortest.reflfix.Dog, \"weigh\", null, 5)"},
      {[](JNIEnv* e, jclass c) { take(cJBReflUtil::getMethodNameUniqueMatch(e, c, "BARK")); },
       "getMethodNameUniqueMatch(class zortest.reflfix.Dog, \"BARK\", 1)"},
      {[](JNIEnv* e, jclass c) { take(cJBReflUtil::getMethodNameUniqueMatch(e, c, nullptr)); },
       "getMethodNameUniqueMatch(class zortest.reflfix.Dog, null, 1)"},
      {[](JNIEnv* e, jclass) { cJBReflUtil::doesClassExist(e, "java.lang.String"); },
       "doesClassExist(\"java.lang.String\")"},
      {[](JNIEnv* e, jclass) { cJBReflUtil::doesClassExist(e, nullptr); }, "doesClassExist(null)"},
      {[](JNIEnv* e, jclass c) { take(cJBReflUtil::isObjectPrimitiveArray(e, c)); },
       "isObjectPrimitiveArray(class zortest.reflfix.Dog)"},
      {[](JNIEnv* e, jclass) { take(cJBReflUtil::isObjectPrimitiveArray(e, nullptr)); },
       "isObjectPrimitiveArray(null)"},
      {[](JNIEnv* e, jclass c) { cJBReflUtil::isObjectAnArray(e, c); }, "isObjectAnArray(class zortest.reflfix.Dog)"},
      {[](JNIEnv* e, jclass c) { cJBReflUtil::getObjectArrayDepth(e, c); },
       "getObjectArrayDepth(class zortest.reflfix.Dog)"},
      {[](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveMethodAndSig(e, c, "feed", "(I)V"); },
       "doesClassHaveMethodAndSig(class zortest.reflfix.Dog, \"feed\", \"(I)V\", 1)"},
      {[](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveMethodAndSig(e, c, "feed", nullptr); },
       "doesClassHaveMethodAndSig(class zortest.reflfix.Dog, \"feed\", null, 1)"},
      {[](JNIEnv* e, jclass) { take(cJBReflUtil::getCtorSignature(e, "zortest.reflfix.Dog", "(I)")); },
       "getCtorSignatureByNameAndSig(\"zortest.reflfix.Dog\", \"(I)\", 13)"},
      {[](JNIEnv* e, jclass) { take(cJBReflUtil::getCtorSignature(e, "zortest/reflfix/Dog", nullptr)); },
       "getCtorSignatureByNameAndSig(\"zortest/reflfix/Dog\", null, 13)"},
      {[](JNIEnv* e, jclass c) { take(cJBReflUtil::getObjectClassName(e, c)); },
       "getClassName(class zortest.reflfix.Dog)"},
      {[](JNIEnv* e, jclass c) { take(cJBReflUtil::getFieldType(e, c, "count", "I")); },
       "getTypeByFieldNameAndType(class zortest.reflfix.Dog, \"count\", \"I\", 15)"},
      {[](JNIEnv* e, jclass c) { take(cJBReflUtil::getFieldType(e, c, "count", nullptr)); },
       "getTypeByFieldName(class zortest.reflfix.Dog, \"count\", 15)"},
      {[](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveFieldWithType(e, c, "count", "I"); },
       "doesClassHaveFieldWithType(class zortest.reflfix.Dog, \"count\", \"I\", 1)"},
      {[](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveFieldWithType(e, c, "count", nullptr); },
       "doesClassHaveFieldWithType(class zortest.reflfix.Dog, \"count\", null, 1)"},
      {[](JNIEnv* e, jclass c) { take(cJBReflUtil::getFieldNameUniqueMatch(e, c, "LEGS")); },
       "getFieldNameUniqueMatch(class zortest.reflfix.Dog, \"LEGS\", 1)"},
  };
  for (const CallCase& c : cases) {
    // The count is taken before each query because the text alone would not show a second,
    // identical call, nor reveal a query that called nothing after a case with the same text.
    int before = calls();
    c.run(env, dog);
    EXPECT_EQ(lastCall(), c.expectedCall);
    EXPECT_EQ(calls(), before + 1) << c.expectedCall;
  }
}

// The flags forms pass the bits they are given, whatever the variables hold,
// to the same helper methods.
TEST_F(FakeHelperTest, FlagsFormsPassTheGivenBits) {
  // The flag variables are static and outlive the test, so the guard is declared before the first
  // write to them.
  FlagsGuard keep;
  cJBReflUtil::CHECK_SUPERCLASSES = 64;  // would show in every flags value that read it
  // 6 is 2 + 4, a sum that none of the forms reading the variables gives by default (1, 5, 9, 13
  // or 15), so it can only come from the argument. The case with 0 shows that an empty set of
  // flags is passed as it is and not replaced by defaults.
  const cJBReflFlags six(6);
  const CallCase cases[] = {
      {[&](JNIEnv* e, jclass c) { take(cJBReflUtil::getMethodSignature(e, c, "feed", nullptr, six)); },
       "getSignatureByNameAndSig(class zortest.reflfix.Dog, \"feed\", null, 6)"},
      {[&](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveMethod(e, c, "feed", six); },
       "doesClassHaveMethod(class zortest.reflfix.Dog, \"feed\", 6)"},
      {[&](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveField(e, c, "count", cJBReflFlags(0)); },
       "doesClassHaveField(class zortest.reflfix.Dog, \"count\", 0)"},
      {[&](JNIEnv* e, jclass c) { take(cJBReflUtil::getMethodReturnType(e, c, "weigh", "()J", six)); },
       "getMethodRTNameByNameAndSig(class zortest.reflfix.Dog, \"weigh\", \"()J\", 6)"},
      {[&](JNIEnv* e, jclass c) { take(cJBReflUtil::getMethodNameUniqueMatch(e, c, "BARK", six)); },
       "getMethodNameUniqueMatch(class zortest.reflfix.Dog, \"BARK\", 6)"},
      {[&](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveMethodAndSig(e, c, "feed", "(I)V", six); },
       "doesClassHaveMethodAndSig(class zortest.reflfix.Dog, \"feed\", \"(I)V\", 6)"},
      {[&](JNIEnv* e, jclass) { take(cJBReflUtil::getCtorSignature(e, "zortest.reflfix.Dog", "(I)", six)); },
       "getCtorSignatureByNameAndSig(\"zortest.reflfix.Dog\", \"(I)\", 6)"},
      {[&](JNIEnv* e, jclass c) { take(cJBReflUtil::getFieldType(e, c, "count", "I", six)); },
       "getTypeByFieldNameAndType(class zortest.reflfix.Dog, \"count\", \"I\", 6)"},
      {[&](JNIEnv* e, jclass c) { take(cJBReflUtil::getFieldType(e, c, "count", nullptr, six)); },
       "getTypeByFieldName(class zortest.reflfix.Dog, \"count\", 6)"},
      {[&](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveFieldWithType(e, c, "count", "I", six); },
       "doesClassHaveFieldWithType(class zortest.reflfix.Dog, \"count\", \"I\", 6)"},
      {[&](JNIEnv* e, jclass c) { take(cJBReflUtil::getFieldNameUniqueMatch(e, c, "LEGS", six)); },
       "getFieldNameUniqueMatch(class zortest.reflfix.Dog, \"LEGS\", 6)"},
  };
  for (const CallCase& c : cases) {
    int before = calls();
    c.run(env, dog);
    EXPECT_EQ(lastCall(), c.expectedCall);
    EXPECT_EQ(calls(), before + 1) << c.expectedCall;
  }
}

// A helper jar without the member descriptions still binds; the member
// queries then fail as a missing method does, with nothing left pending, and
// the other queries go on.
TEST_F(FakeHelperTest, MemberQueriesWithoutTheirHelperMethodsThrowJNIFailure) {
  const cJBReflFlags flags = cJBReflFlags::CHECK_SUPERCLASSES;
  EXPECT_THROW(cJBReflUtil::getMethodMember(env, dog, "feed", nullptr, flags), cJBExceptJNIFailure);
  // A failed JNI method lookup leaves a Java exception pending, and few JNI calls are allowed in
  // that state. It must therefore be gone by the time the C++ exception arrives, or the next query
  // would start with it.
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_THROW(cJBReflUtil::getFieldMember(env, dog, "count", nullptr, flags), cJBExceptJNIFailure);
  EXPECT_FALSE(env->ExceptionCheck());
  // Read after the two failures, so the difference counts only the query that follows and shows
  // that the binding still works.
  int before = calls();
  cJBReflUtil::doesClassHaveField(env, dog, "count");
  EXPECT_EQ(calls(), before + 1);
}

// The flags are the current values of the flag variables, combined at the
// moment of the call.
TEST_F(FakeHelperTest, FlagsComeFromTheVariablesAsTheyAreNow) {
  FlagsGuard restore;
  // Each variable gets its own power of two, all above the usual bits 1 to 8. A sum then tells
  // exactly which variables were read, and a constant used in place of a variable would show up as
  // a small bit.
  cJBReflUtil::CHECK_SUPERCLASSES = 16;
  cJBReflUtil::METHODNAME_MATCH_LOOSE = 32;
  cJBReflUtil::DATA_PROMOTION_MATCH = 64;
  cJBReflUtil::RETURNTYPE_NOCHECK = 128;
  cJBReflUtil::RETURNTYPE_CHECK = 256;
  cJBReflUtil::METHODNAME_MATCH_EXACTCASE = 512;
  // 240 is 16 + 32 + 64 + 128: superclasses, loose names, promotion and unchecked return type.
  take(cJBReflUtil::getMethodSignature(env, dog, "feed", nullptr));
  EXPECT_EQ(lastCall(), "getSignatureByNameAndSig(class zortest.reflfix.Dog, \"feed\", null, 240)");
  // With true the sum is 16 + 32 + 256 = 304; with false, below, 128 takes the place of 256 and
  // gives 176. Promotion (64) is in neither.
  cJBReflUtil::doesClassHaveMethod(env, dog, "feed", true);
  EXPECT_EQ(lastCall(), "doesClassHaveMethod(class zortest.reflfix.Dog, \"feed\", 304)");
  cJBReflUtil::doesClassHaveMethod(env, dog, "feed", false);
  EXPECT_EQ(lastCall(), "doesClassHaveMethod(class zortest.reflfix.Dog, \"feed\", 176)");
  // 368 is 16 + 32 + 64 + 256, so this query asks for a checked return type.
  take(cJBReflUtil::getMethodReturnType(env, dog, "feed", nullptr));
  EXPECT_EQ(lastCall(), "getMethodRTNameByNameAndSig(class zortest.reflfix.Dog, \"feed\", null, 368)");
  // 720 is 16 + 64 + 128 + 512: the field type query reads the exact-case variable where the
  // method queries above read the loose one.
  take(cJBReflUtil::getFieldType(env, dog, "count", nullptr));
  EXPECT_EQ(lastCall(), "getTypeByFieldName(class zortest.reflfix.Dog, \"count\", 720)");
  // The two names for "no bit" are not used by any query.
  cJBReflUtil::CHECK_NOSUPERCLASSES = 1024;
  cJBReflUtil::DATA_NOPROMOTION_MATCH = 2048;
  // 176 is 16 + 32 + 128. Had either of the two variables just set been read, 1024 or 2048 would
  // be part of the sum.
  cJBReflUtil::doesClassHaveField(env, dog, "count");
  EXPECT_EQ(lastCall(), "doesClassHaveField(class zortest.reflfix.Dog, \"count\", 176)");
}

// defaultFlags: the flags each query combines while the variables hold their
// initial values, so that its flags form given them passes what the form
// that reads the variables passes; a constant, whatever the variables hold.
TEST_F(FakeHelperTest, DefaultFlagsAreWhatEachQueryCombines) {
  using Run = std::function<void(JNIEnv*, jclass)>;
  using RunWith = std::function<void(JNIEnv*, jclass, cJBReflFlags)>;
  struct DefaultCase {
    cJBReflQuery query;
    int bits;
    Run reading;
    RunWith given;
  };
  const DefaultCase cases[] = {
      {cJBReflQuery::getMethodSignature, 13,
       [](JNIEnv* e, jclass c) { take(cJBReflUtil::getMethodSignature(e, c, "feed", nullptr)); },
       [](JNIEnv* e, jclass c, cJBReflFlags f) { take(cJBReflUtil::getMethodSignature(e, c, "feed", nullptr, f)); }},
      {cJBReflQuery::doesClassHaveMethod, 9,
       [](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveMethod(e, c, "feed", false); },
       [](JNIEnv* e, jclass c, cJBReflFlags f) { cJBReflUtil::doesClassHaveMethod(e, c, "feed", f); }},
      {cJBReflQuery::doesClassHaveField, 9,
       [](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveField(e, c, "count"); },
       [](JNIEnv* e, jclass c, cJBReflFlags f) { cJBReflUtil::doesClassHaveField(e, c, "count", f); }},
      {cJBReflQuery::getMethodReturnType, 5,
       [](JNIEnv* e, jclass c) { take(cJBReflUtil::getMethodReturnType(e, c, "weigh", "()J")); },
       [](JNIEnv* e, jclass c, cJBReflFlags f) { take(cJBReflUtil::getMethodReturnType(e, c, "weigh", "()J", f)); }},
      {cJBReflQuery::getMethodNameUniqueMatch, 1,
       [](JNIEnv* e, jclass c) { take(cJBReflUtil::getMethodNameUniqueMatch(e, c, "BARK")); },
       [](JNIEnv* e, jclass c, cJBReflFlags f) { take(cJBReflUtil::getMethodNameUniqueMatch(e, c, "BARK", f)); }},
      {cJBReflQuery::doesClassHaveMethodAndSig, 1,
       [](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveMethodAndSig(e, c, "feed", "(I)V"); },
       [](JNIEnv* e, jclass c, cJBReflFlags f) { cJBReflUtil::doesClassHaveMethodAndSig(e, c, "feed", "(I)V", f); }},
      {cJBReflQuery::getCtorSignature, 13,
       [](JNIEnv* e, jclass) { take(cJBReflUtil::getCtorSignature(e, "zortest.reflfix.Dog", "(I)")); },
       [](JNIEnv* e, jclass, cJBReflFlags f) {
         take(cJBReflUtil::getCtorSignature(e, "zortest.reflfix.Dog", "(I)", f));
       }},
      {cJBReflQuery::getFieldType, 15,
       [](JNIEnv* e, jclass c) { take(cJBReflUtil::getFieldType(e, c, "count", nullptr)); },
       [](JNIEnv* e, jclass c, cJBReflFlags f) { take(cJBReflUtil::getFieldType(e, c, "count", nullptr, f)); }},
      {cJBReflQuery::doesClassHaveFieldWithType, 1,
       [](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveFieldWithType(e, c, "count", "I"); },
       [](JNIEnv* e, jclass c, cJBReflFlags f) { cJBReflUtil::doesClassHaveFieldWithType(e, c, "count", "I", f); }},
      {cJBReflQuery::getFieldNameUniqueMatch, 1,
       [](JNIEnv* e, jclass c) { take(cJBReflUtil::getFieldNameUniqueMatch(e, c, "LEGS")); },
       [](JNIEnv* e, jclass c, cJBReflFlags f) { take(cJBReflUtil::getFieldNameUniqueMatch(e, c, "LEGS", f)); }},
  };
  for (const DefaultCase& c : cases) {
    cJBReflFlags flags = cJBReflUtil::defaultFlags(c.query);
    EXPECT_EQ(flags.bits, c.bits) << static_cast<int>(c.query);
    c.reading(env, dog);
    std::string reading = lastCall();
    c.given(env, dog, flags);
    EXPECT_EQ(lastCall(), reading);
  }
  // doesClassHaveMethod's switch true checks the return type.
  cJBReflUtil::doesClassHaveMethod(env, dog, "feed", true);
  std::string checked = lastCall();
  cJBReflUtil::doesClassHaveMethod(
      env, dog, "feed",
      cJBReflUtil::defaultFlags(cJBReflQuery::doesClassHaveMethod).without(cJBReflFlags::RETURNTYPE_NOCHECK));
  EXPECT_EQ(lastCall(), checked);

  for (cJBReflQuery unflagged : {cJBReflQuery::doesClassExist, cJBReflQuery::isObjectPrimitiveArray,
                                 cJBReflQuery::isObjectAnArray, cJBReflQuery::getObjectArrayDepth,
                                 cJBReflQuery::getObjectClassName}) {
    EXPECT_EQ(cJBReflUtil::defaultFlags(unflagged), cJBReflFlags()) << static_cast<int>(unflagged);
  }

  FlagsGuard keep;
  cJBReflUtil::CHECK_SUPERCLASSES = 64;
  cJBReflUtil::METHODNAME_MATCH_LOOSE = 32;
  cJBReflUtil::RETURNTYPE_NOCHECK = 0;
  for (const DefaultCase& c : cases) {
    EXPECT_EQ(cJBReflUtil::defaultFlags(c.query).bits, c.bits) << static_cast<int>(c.query);
  }
}

// isObjectAnArray turns every nonzero answer into 1, negative ones included, so 2 and -7 both
// become 1. The other queries here return the Java int unchanged, so their callers may see values
// such as 42 or -3 and cannot rely on 0 or 1.
TEST_F(FakeHelperTest, IntegerAnswersAreHandedOnAndOnlyTheArrayTestIsMadeBoolean) {
  struct IntCase {
    const char* query;
    std::function<int()> run;
    int javaAnswer;
    int expected;
  };
  jobject object = dog;
  const IntCase cases[] = {
      {"isObjectAnArray", [&] { return cJBReflUtil::isObjectAnArray(env, object); }, 2, 1},
      {"isObjectAnArray", [&] { return cJBReflUtil::isObjectAnArray(env, object); }, -7, 1},
      {"isObjectAnArray", [&] { return cJBReflUtil::isObjectAnArray(env, object); }, 0, 0},
      {"doesClassHaveField", [&] { return cJBReflUtil::doesClassHaveField(env, dog, "x"); }, 2, 2},
      {"getObjectArrayDepth", [&] { return cJBReflUtil::getObjectArrayDepth(env, object); }, -3, -3},
      {"doesClassHaveMethod", [&] { return cJBReflUtil::doesClassHaveMethod(env, dog, "x", true); }, 42, 42},
      {"doesClassExist", [&] { return cJBReflUtil::doesClassExist(env, "x"); }, 7, 7},
      {"doesClassHaveMethodAndSig", [&] { return cJBReflUtil::doesClassHaveMethodAndSig(env, dog, "x", "()V"); },
       -1, -1},
      {"doesClassHaveFieldWithType", [&] { return cJBReflUtil::doesClassHaveFieldWithType(env, dog, "x", "I"); },
       3, 3},
  };
  for (const IntCase& c : cases) {
    // The answer has to be in place before the query runs, because the helper call happens inside
    // c.run().
    answerInt(c.javaAnswer);
    EXPECT_EQ(c.run(), c.expected) << c.query << " answered " << c.javaAnswer;
  }
}

// All eight text queries: the Java text copied exactly, or null for null.
TEST_F(FakeHelperTest, TextAnswersAreCopiedExactlyAndNullStaysNull) {
  // Nine entries for eight queries: getFieldType appears with and without a type because each form
  // calls its own helper method, and both must copy the text correctly.
  const std::function<char*()> queries[] = {
      [&] { return cJBReflUtil::getMethodSignature(env, dog, "m", nullptr); },
      [&] { return cJBReflUtil::getMethodReturnType(env, dog, "m", nullptr); },
      [&] { return cJBReflUtil::getMethodNameUniqueMatch(env, dog, "m"); },
      [&] { return cJBReflUtil::isObjectPrimitiveArray(env, dog); },
      [&] { return cJBReflUtil::getCtorSignature(env, "c", nullptr); },
      [&] { return cJBReflUtil::getObjectClassName(env, dog); },
      [&] { return cJBReflUtil::getFieldType(env, dog, "f", "I"); },
      [&] { return cJBReflUtil::getFieldType(env, dog, "f", nullptr); },
      [&] { return cJBReflUtil::getFieldNameUniqueMatch(env, dog, "f"); },
  };
  // Modified UTF-8 as the VM gives it: a NUL character as C0 80 and a
  // character beyond the BMP as a surrogate pair, never a zero byte inside.
  const std::string longText(700, 'x');
  // Left is the text set, right the bytes expected back. The empty text must stay distinct from
  // null, and 700 characters would show up a copy cut to a short buffer. The literal is split
  // before "e" because that letter is a hex digit and would be read as part of the \x9f escape.
  const std::pair<std::string, std::string> texts[] = {
      {"(I)V", "(I)V"},
      {"", ""},
      {longText, longText},
      {"gr\xc3\xbc\xc3\x9f" "e", "gr\xc3\xbc\xc3\x9f" "e"},
  };
  for (size_t q = 0; q < sizeof queries / sizeof queries[0]; ++q) {
    for (const auto& text : texts) {
      answerText(text.first.c_str());
      EXPECT_EQ(take(queries[q]()), text.second) << "query " << q;
    }
    answerText(nullptr);
    // Compared as a bare pointer, since take() turns a null answer into the text "<null>" and
    // would hide the difference from a real string of that content.
    EXPECT_EQ(queries[q](), nullptr) << "query " << q;
  }
  // The NUL and supplementary characters need a Java string made from UTF-16.
  const jchar units[] = {'a', 0, 'b', 0xD835, 0xDC00};
  // The length is given as 5 UTF-16 units, so the zero in the middle does not end the string. The
  // last two units form one character, U+1D400.
  jstring special = env->NewString(units, 5);
  env->SetStaticObjectField(recorder, field("textAnswer", "Ljava/lang/String;"), special);
  // The zero becomes C0 80, D835 becomes ED A0 B5 and DC00 becomes ED B0 80. Each surrogate is
  // encoded on its own in three bytes, where standard UTF-8 would use four bytes for the pair.
  EXPECT_EQ(take(cJBReflUtil::getObjectClassName(env, dog)), "a\xc0\x80" "b\xed\xa0\xb5\xed\xb0\x80");
}

// A Java exception from a helper method reaches the caller as
// cJBExceptJavaException under the call wrapper's name, after the handler
// has seen it; the query's own Java strings are still given back.
TEST_F(FakeHelperTest, AJavaExceptionInTheHelperReachesTheCaller) {
  struct RaiseCase {
    const char* query;
    std::function<void()> run;
    // The error message expected in the C++ exception: the object wrapper for queries that answer
    // with text, the int wrapper for those that answer with a number.
    const char* wrapper;
  };
  const RaiseCase cases[] = {
      {"getMethodSignature", [&] { cJBReflUtil::getMethodSignature(env, dog, "m", "()V"); },
       "CallStaticObjectMethodV"},
      {"getCtorSignature", [&] { cJBReflUtil::getCtorSignature(env, "c", nullptr); }, "CallStaticObjectMethodV"},
      {"getObjectClassName", [&] { cJBReflUtil::getObjectClassName(env, dog); }, "CallStaticObjectMethodV"},
      {"doesClassHaveMethodAndSig", [&] { cJBReflUtil::doesClassHaveMethodAndSig(env, dog, "m", "()V"); },
       "CallStaticIntMethodV"},
      {"isObjectAnArray", [&] { cJBReflUtil::isObjectAnArray(env, dog); }, "CallStaticIntMethodV"},
  };
  for (const RaiseCase& c : cases) {
    SCOPED_TRACE(c.query);
    RecordingHandler handler(env);
    // The handler is a local object registered by address, so it must be unregistered before the
    // round ends. The checks in between are non-fatal ones, which do not return early and skip
    // that step.
    cJBJNI::registerExceptionHandler(&handler);
    CaptureLogger log;
    raiseNext();
    try {
      c.run();
      ADD_FAILURE() << "no exception";
    } catch (cJBExceptJavaException& e) {
      EXPECT_STREQ(e.getErrorMessage(), c.wrapper);
    }
    // The Java exception has been cleared by the time the C++ one is caught, so the env can be
    // used again straight away.
    EXPECT_FALSE(env->ExceptionCheck());
    // Comparing the whole list also proves that the handler was told once, not once per layer. The
    // log check below does the same for its single line.
    EXPECT_EQ(handler.classNames, std::vector<std::string>{"java.lang.IllegalStateException"});
    EXPECT_EQ(log.lines(), std::vector<std::string>{std::string("EXCEPTION cJBExceptJavaException : ") +
                                                    c.wrapper + "\n"});
    cJBJNI::registerExceptionHandler(nullptr);
  }
}

// Raised again and again: every query still gives back the Java strings it
// made. (Each round runs in its own local frame because the exception check
// keeps a local reference to each throwable it sees.)
TEST_F(FakeHelperTest, RaisingQueriesStillDeleteTheirStrings) {
  // The notes are shared and keep growing, so those left by earlier tests must go before counting
  // starts.
  trackerNotes().clear();
  int caught = 0;
  for (int i = 0; i < 1000; ++i) {
    // Push and pop must pair up in each round. ASSERT stops the test if the frame cannot be made,
    // since popping without it would release a frame that belongs to someone else.
    ASSERT_EQ(env->PushLocalFrame(16), 0);
    raiseNext();
    try {
      cJBReflUtil::doesClassHaveFieldWithType(env, dog, "count", "I");
    } catch (cJBExceptJavaException&) {
      ++caught;
    }
    raiseNext();
    try {
      cJBReflUtil::getFieldType(env, dog, "count", "I");
    } catch (cJBExceptJavaException&) {
      ++caught;
    }
    // Null means that no reference is carried out to the outer frame; all local references made in
    // this round are released.
    env->PopLocalFrame(nullptr);
  }
  EXPECT_EQ(caught, 2000);
  // A net count per address, because the allocator may hand the same address out again in a later
  // round: each Track adds one and any other note takes one away.
  std::map<const void*, long> balance;
  size_t made = 0;
  for (const TrackerNote& note : trackerNotes()) {
    // The comparison adds 1 or 0. Only the two argument texts are counted here, while the balance
    // covers every note.
    made += note.op == TrackerNote::Track && (note.label == "count" || note.label == "I");
    balance[note.pointer] += note.op == TrackerNote::Track ? 1 : -1;
  }
  // 1000 rounds with two queries of two strings each make 4000. Without this check an empty list
  // of notes would pass the balance test.
  EXPECT_EQ(made, 4000u);  // two strings per query
  // A positive rest is a string never given back, a negative one a string given back too often.
  for (const auto& entry : balance) EXPECT_EQ(entry.second, 0) << entry.first;
  trackerNotes().clear();
}

}  // namespace
