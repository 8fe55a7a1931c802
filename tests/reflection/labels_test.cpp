// What each query hands the wrappers: the order of its JNI calls, the labels
// its references and buffers are noted under, and that everything it made is
// given back.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "jvm.h"
#include "recording_env.h"
#include "refl_support.h"
#include "tracker_spy.h"

namespace {

using zortest::RecordingEnv;
using zortest::ReflPeek;
using zortest::take;
using zortest::TrackerNote;
using zortest::trackerNotes;
using Names = std::vector<std::string>;

// The notes as "+label#n" (noted) and "-label#n" (given back), where n numbers
// the pointers in the order they first appear.
std::string render(const std::vector<TrackerNote>& notes) {
  // Addresses differ from run to run, so the text carries the order of first appearance instead,
  // which can be compared with a fixed string.
  std::map<const void*, size_t> numbers;
  std::string out;
  for (const TrackerNote& note : notes) {
    if (note.op == TrackerNote::Reset) continue;
    // The size is read before the insertion, so the first pointer gets 0 and the next new one 1.
    // For a pointer already in the map emplace changes nothing and returns the old entry, which
    // gives a release the number of its making. An address that is used again also keeps its old
    // number.
    size_t number = numbers.emplace(note.pointer, numbers.size()).first->second;
    // The space goes only between notes, so a query that notes nothing renders as the empty string
    // that some rows expect.
    if (!out.empty()) out += " ";
    // The label is printed as noted on each side and need not agree: getMethodReturnType notes its
    // answer as getMethodRTByNameAndSig#2 and gives it back as getMethodReturnTypeByNameAndSig#2.
    // The number is what ties the two together.
    out += (note.op == TrackerNote::Track ? "+" : "-") + note.label + "#" + std::to_string(number);
  }
  return out;
}

// The JNI calls that make, pass and give back what a query handles.
Names queryCalls(const RecordingEnv& rec) {
  // Calls outside this list are dropped, so a row's expected calls need not mention them. A query
  // that starts to use another JNI function for its strings needs that name added here, or the
  // rows will not see it.
  static const char* const kShown[] = {"NewStringUTF", "CallStaticObjectMethodV", "CallStaticIntMethodV",
                                       "GetStringUTFChars", "ReleaseStringUTFChars", "DeleteLocalRef"};
  Names names;
  for (const std::string& name : rec.names()) {
    for (const char* shown : kShown) {
      if (name == shown) names.push_back(name);
    }
  }
  return names;
}

// One query with all that is expected of it: the answer, the notes in the form render gives them,
// and the calls that queryCalls lets through. The helper class and method are held as pointers to
// the bound handles, so their values are read when the row is checked.
struct LabelCase {
  const char* query;
  std::function<std::string(JNIEnv*)> run;  // the answer, as text
  const char* answer;
  jclass* helperClass;
  jmethodID* method;
  const char* notes;
  Names calls;
};

// Binds the helper before each test, so the notes of the binding are already written when a test
// body starts; the tests clear them before they look at their own.
class LabelsTest : public zortest::ReflTest {
protected:
  void SetUp() override {
    ReflTest::SetUp();
    ASSERT_NE(bind(), nullptr);
    dog = rawFindClass("zortest/reflfix/Dog");
    // An int array of one dimension: the rows below expect "[I" as its class name, "I" as its
    // primitive type and 1 as its depth.
    ints = staticObject("zortest/reflfix/Samples", "ints1");
  }
  jclass dog = nullptr;
  jobject ints = nullptr;
};

// What follows a helper call that returned a string: its characters are read and released, then
// the string's reference is deleted. A null answer has none of these three, as the row for the
// name "nothing" shows.
const Names kTextAnswer{"GetStringUTFChars", "ReleaseStringUTFChars", "DeleteLocalRef"};

Names concat(std::initializer_list<Names> parts) {
  Names all;
  // The order of the parts is the order of the calls: two, objectCall, kTextAnswer and del2 give 2
  // + 1 + 3 + 2 = 8 names.
  for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(LabelsTest, EveryQueryMakesPassesAndGivesBackInOrderUnderItsLabels) {
  auto text = [](char* answer) { return take(answer); };
  // One NewStringUTF for each text argument that is not null, matched by as many deletions after
  // the call. A null signature or type therefore turns two and del2 into one and del1.
  const Names one{"NewStringUTF"}, two{"NewStringUTF", "NewStringUTF"};
  const Names del1{"DeleteLocalRef"}, del2{"DeleteLocalRef", "DeleteLocalRef"};
  const Names objectCall{"CallStaticObjectMethodV"}, intCall{"CallStaticIntMethodV"};
  // In the first row bark#0 and ()#1 are the arguments, #2 is the answer's reference, #3 its
  // characters and #4 the buffer handed to the caller. The characters go back first, then the
  // answer, then the arguments in the order they were made; the buffer is freed last, after the
  // query has returned. Queries that answer with a number have no notes beyond their arguments, so
  // the array queries among them expect none.
  const LabelCase cases[] = {
      {"getMethodSignature with a signature",
       [&](JNIEnv* e) { return text(cJBReflUtil::getMethodSignature(e, dog, "bark", "()")); }, "()V",
       &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_getSignatureByNameAndSig,
       "+bark#0 +()#1 +getMethodSignature#2 +GetStringUTFChars (()V)#3 +allocate#4 -()V#3 "
       "-getMethodSignature#2 -bark#0 -()#1 -free#4",
       concat({two, objectCall, kTextAnswer, del2})},
      {"getMethodSignature without a signature",
       [&](JNIEnv* e) { return text(cJBReflUtil::getMethodSignature(e, dog, "bark", nullptr)); }, "()V",
       &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_getSignatureByNameAndSig,
       "+bark#0 +getMethodSignature#1 +GetStringUTFChars (()V)#2 +allocate#3 -()V#2 "
       "-getMethodSignature#1 -bark#0 -free#3",
       concat({one, objectCall, kTextAnswer, del1})},
      {"getMethodSignature without an answer",
       [&](JNIEnv* e) { return text(cJBReflUtil::getMethodSignature(e, dog, "nothing", nullptr)); },
       "<null>", &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_getSignatureByNameAndSig,
       "+nothing#0 -nothing#0", concat({one, objectCall, del1})},
      {"getMethodReturnType",
       [&](JNIEnv* e) { return text(cJBReflUtil::getMethodReturnType(e, dog, "weigh", "()")); }, "J",
       &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_getMethodRTNameByNameAndSig,
       "+weigh#0 +()#1 +getMethodRTByNameAndSig#2 +GetStringUTFChars (J)#3 +allocate#4 -J#3 "
       "-getMethodReturnTypeByNameAndSig#2 -weigh#0 -()#1 -free#4",
       concat({two, objectCall, kTextAnswer, del2})},
      {"getMethodNameUniqueMatch",
       [&](JNIEnv* e) { return text(cJBReflUtil::getMethodNameUniqueMatch(e, dog, "BARK")); }, "bark",
       &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_getMethodNameUniqueMatch,
       "+BARK#0 +getMethodNameUniqueMatch#1 +GetStringUTFChars (bark)#2 +allocate#3 -bark#2 "
       "-getMethodNameUniqueMatch#1 -BARK#0 -free#3",
       concat({one, objectCall, kTextAnswer, del1})},
      {"getMethodNameUniqueMatch with no name",
       [&](JNIEnv* e) { return text(cJBReflUtil::getMethodNameUniqueMatch(e, dog, nullptr)); }, "<null>",
       &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_getMethodNameUniqueMatch, "", objectCall},
      {"isObjectPrimitiveArray",
       [&](JNIEnv* e) { return text(cJBReflUtil::isObjectPrimitiveArray(e, ints)); }, "I",
       &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_isObjectPrimitiveArray,
       "+isObjectPrimitiveArray#0 +GetStringUTFChars (I)#1 +allocate#2 -I#1 "
       "-cJBReflUtil::isObjectPrimitiveArray#0 -free#2",
       concat({objectCall, kTextAnswer})},
      {"getCtorSignature",
       [&](JNIEnv* e) { return text(cJBReflUtil::getCtorSignature(e, "zortest.reflfix.Dog", "()")); },
       "()V", &ReflPeek::Class_ReflClass, &ReflPeek::MID_ReflClass_getCtorSignatureByNameAndSig,
       "+zortest.reflfix.Dog#0 +()#1 +getCtorSignature#2 +GetStringUTFChars (()V)#3 +allocate#4 "
       "-()V#3 -getCtorSignature#2 -zortest.reflfix.Dog#0 -()#1 -free#4",
       concat({two, objectCall, kTextAnswer, del2})},
      {"getCtorSignature without a signature",
       [&](JNIEnv* e) { return text(cJBReflUtil::getCtorSignature(e, "zortest.reflfix.Dog", nullptr)); },
       "<null>", &ReflPeek::Class_ReflClass, &ReflPeek::MID_ReflClass_getCtorSignatureByNameAndSig,
       "+zortest.reflfix.Dog#0 -zortest.reflfix.Dog#0", concat({one, objectCall, del1})},
      {"getObjectClassName",
       [&](JNIEnv* e) { return text(cJBReflUtil::getObjectClassName(e, ints)); }, "[I",
       &ReflPeek::Class_ReflUtil, &ReflPeek::MID_ReflUtil_getClassName,
       "+getClassname#0 +GetStringUTFChars ([I)#1 +allocate#2 -[I#1 -getClassname#0 -free#2",
       concat({objectCall, kTextAnswer})},
      {"getFieldType with a type",
       [&](JNIEnv* e) { return text(cJBReflUtil::getFieldType(e, dog, "count", "S")); }, "I",
       &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_getTypeByFieldNameAndType,
       "+count#0 +S#1 +getFieldType#2 +GetStringUTFChars (I)#3 +allocate#4 -I#3 -getFieldType#2 "
       "-count#0 -S#1 -free#4",
       concat({two, objectCall, kTextAnswer, del2})},
      {"getFieldType without a type",
       [&](JNIEnv* e) { return text(cJBReflUtil::getFieldType(e, dog, "count", nullptr)); }, "I",
       &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_getTypeByFieldName,
       "+count#0 +getFieldType#1 +GetStringUTFChars (I)#2 +allocate#3 -I#2 -getFieldType#1 -count#0 "
       "-free#3",
       concat({one, objectCall, kTextAnswer, del1})},
      {"getFieldNameUniqueMatch",
       [&](JNIEnv* e) { return text(cJBReflUtil::getFieldNameUniqueMatch(e, dog, "LEGS")); }, "legs",
       &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_getFieldNameUniqueMatch,
       "+LEGS#0 +getFieldNameUniqueMatch#1 +GetStringUTFChars (legs)#2 +allocate#3 -legs#2 "
       "-getFieldNameUniqueMatch#1 -LEGS#0 -free#3",
       concat({one, objectCall, kTextAnswer, del1})},
      {"doesClassHaveMethod",
       [&](JNIEnv* e) { return std::to_string(cJBReflUtil::doesClassHaveMethod(e, dog, "feed", true)); },
       "5", &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_doesClassHaveMethod,
       "+feed#0 -feed#0", concat({one, intCall, del1})},
      {"doesClassHaveField",
       [&](JNIEnv* e) { return std::to_string(cJBReflUtil::doesClassHaveField(e, dog, "count")); }, "2",
       &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_doesClassHaveField, "+count#0 -count#0",
       concat({one, intCall, del1})},
      {"doesClassExist",
       [&](JNIEnv* e) { return std::to_string(cJBReflUtil::doesClassExist(e, "zortest.reflfix.Dog")); },
       "1", &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_doesClassExist,
       "+zortest.reflfix.Dog#0 -zortest.reflfix.Dog#0", concat({one, intCall, del1})},
      {"isObjectAnArray",
       [&](JNIEnv* e) { return std::to_string(cJBReflUtil::isObjectAnArray(e, ints)); }, "1",
       &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_isObjectAnArray, "", intCall},
      {"getObjectArrayDepth",
       [&](JNIEnv* e) { return std::to_string(cJBReflUtil::getObjectArrayDepth(e, ints)); }, "1",
       &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_getObjectArrayDepth, "", intCall},
      {"doesClassHaveMethodAndSig",
       [&](JNIEnv* e) {
         return std::to_string(cJBReflUtil::doesClassHaveMethodAndSig(e, dog, "feed", "(I)V"));
       },
       "1", &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_doesClassHaveMethodAndSig,
       "+feed#0 +(I)V#1 -feed#0 -(I)V#1", concat({two, intCall, del2})},
      {"doesClassHaveMethodAndSig without a signature",
       [&](JNIEnv* e) {
         // The null signature makes no string, but the helper is still called, and it answers 0.
         return std::to_string(cJBReflUtil::doesClassHaveMethodAndSig(e, dog, "feed", nullptr));
       },
       "0", &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_doesClassHaveMethodAndSig,
       "+feed#0 -feed#0", concat({one, intCall, del1})},
      {"doesClassHaveFieldWithType",
       [&](JNIEnv* e) {
         return std::to_string(cJBReflUtil::doesClassHaveFieldWithType(e, dog, "count", "I"));
       },
       "2", &ReflPeek::Class_ReflObject, &ReflPeek::MID_ReflObject_doesClassHaveFieldWithType,
       "+count#0 +I#1 -count#0 -I#1", concat({two, intCall, del2})},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.query);
    // Drops what the binding or the row before has noted, which render would otherwise put in
    // front of this row's notes.
    trackerNotes().clear();
    RecordingEnv rec(env);
    // The query must run on the recorder's environment and before the checks below, which read
    // what it left in the notes and in rec.
    EXPECT_EQ(c.run(rec.env()), c.answer);
    EXPECT_EQ(render(trackerNotes()), c.notes);
    EXPECT_EQ(queryCalls(rec), c.calls);
    // The helper class and method the call went to.
    bool called = false;
    for (const zortest::JniCall& call : rec.calls()) {
      // The other recorded calls have different arguments, so only the two kinds of static call
      // are compared.
      if (call.name != "CallStaticObjectMethodV" && call.name != "CallStaticIntMethodV") continue;
      called = true;
      // The recorder keeps arguments as integers, the class first and the method ID second.
      // Comparing the handle itself demands the bound global reference; another reference to the
      // same class would not do.
      EXPECT_EQ(call.args[0], reinterpret_cast<std::uintptr_t>(*c.helperClass));
      EXPECT_EQ(call.args[1], reinterpret_cast<std::uintptr_t>(*c.method));
    }
    // Without a static call the loop checks nothing and would pass, so that case has to fail here.
    EXPECT_TRUE(called);
  }
}

// Many thousand queries in one native frame leave no local reference behind:
// under -Xcheck:jni the VM would complain as soon as the frame's capacity is
// exceeded, and every reference noted is given back.
TEST_F(LabelsTest, ManyThousandQueriesInOneFrameLeaveNothingBehind) {
  // A two-dimensional String array, as the expected depth of 2 and the class name below show.
  jobject names2 = staticObject("zortest/reflfix/Samples", "names2");
  trackerNotes().clear();
  const int kRounds = 4000;
  int answered = 0;
  for (int i = 0; i < kRounds; ++i) {
    // Each comparison adds 1 when the answer is right. Here the short in (S) is widened to the int
    // of (I)V; the next query gives no signature, and with several overloads of feed null is the
    // right answer.
    answered += take(cJBReflUtil::getMethodSignature(env, dog, "feed", "(S)")) == "(I)V";
    answered += take(cJBReflUtil::getMethodSignature(env, dog, "feed", nullptr)) == "<null>";
    answered += take(cJBReflUtil::getMethodReturnType(env, dog, "create", "(Ljava/lang/String;)")) ==
                "Lzortest/reflfix/Dog;";
    answered += take(cJBReflUtil::getMethodNameUniqueMatch(env, dog, "bark")) == "bark";
    // Even rounds pass true and odd rounds false; both must count the same 5 methods, since the
    // name is given in its declared case.
    answered += cJBReflUtil::doesClassHaveMethod(env, dog, "feed", i % 2 == 0) == 5;
    answered += cJBReflUtil::doesClassHaveMethodAndSig(env, dog, "feed", "(J)V") == 1;
    answered += cJBReflUtil::doesClassHaveField(env, dog, "count") == 2;
    answered += cJBReflUtil::doesClassHaveFieldWithType(env, dog, "tags", "[Ljava/lang/String;") == 1;
    // Alternates between no type and a given type, which go to two different helper methods, so
    // both paths are repeated.
    answered += take(cJBReflUtil::getFieldType(env, dog, "scores", i % 2 == 0 ? nullptr : "[[I")) == "[[I";
    answered += take(cJBReflUtil::getFieldNameUniqueMatch(env, dog, "Legs")) == "legs";
    answered += cJBReflUtil::doesClassExist(env, "zortest.reflfix.Dog") == 1;
    // The int asked for is widened to the long that the constructor takes.
    answered += take(cJBReflUtil::getCtorSignature(env, "zortest.reflfix.Dog", "(I)")) == "(J)V";
    answered += cJBReflUtil::isObjectAnArray(env, names2) == 1;
    answered += cJBReflUtil::getObjectArrayDepth(env, names2) == 2;
    answered += take(cJBReflUtil::isObjectPrimitiveArray(env, ints)) == "I";
    answered += take(cJBReflUtil::getObjectClassName(env, names2)) == "[[Ljava.lang.String;";
  }
  // Sixteen queries a round make 64000 right answers. The total tells that some answer was wrong,
  // but not which, so a new query in the loop must change the factor too.
  EXPECT_EQ(answered, 16 * kRounds);

  std::map<const void*, long> balance;
  // A new pointer starts at 0. Addresses come back in later rounds, so the sum per address is what
  // counts: as many releases as makings end at 0.
  for (const TrackerNote& note : trackerNotes()) balance[note.pointer] += note.op == TrackerNote::Track ? 1 : -1;
  long unbalanced = 0;
  // Counts pointers in either direction, those never given back (above 0) and those given back too
  // often (below 0).
  for (const auto& entry : balance) unbalanced += entry.second != 0;
  EXPECT_EQ(unbalanced, 0);
  // The notes outlive the test, so thousands of them are not left for the next one.
  trackerNotes().clear();
}

}  // namespace
