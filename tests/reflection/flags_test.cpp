// The queries that take their flags as an argument, and the member queries
// that say what a loose question selected.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "jvm.h"
#include "flag_cases.h"
#include "refl_support.h"

namespace {

using zortest::FlagCase;
using zortest::FlagsGuard;
using zortest::kExact;
using zortest::kNoReturn;
using zortest::kOwn;
using zortest::kPromo;
using zortest::kSup;
using zortest::scrambleFlagVariables;
using zortest::show;
using zortest::take;

// Binds the helper before each test. A failed bind ends SetUp early and GoogleTest then skips the
// test body, so the tests use dog and string without checking them.
class FlagFormsTest : public zortest::ReflTest {
protected:
  void SetUp() override {
    ReflTest::SetUp();
    ASSERT_NE(bind(), nullptr);
    dog = rawFindClass("zortest/reflfix/Dog");
    string = rawFindClass("java/lang/String");
  }

  // A class of zortest.refl.foreign.ForeignClasses, or of the test jar.
  jobject foreign(const char* name) {
    jclass fixtures = rawFindClass("zortest/refl/foreign/ForeignClasses");
    jmethodID get = env->GetStaticMethodID(fixtures, "get", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring javaName = env->NewStringUTF(name);
    jobject found = env->CallStaticObjectMethod(fixtures, get, javaName);
    // An EXPECT, because the ASSERT macros return without a value and cannot stand in a function
    // that returns a jobject.
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    env->DeleteLocalRef(javaName);
    return found;
  }

  jclass dog = nullptr;
  jclass string = nullptr;
};

// The variables steer the forms that read them, and not the flags forms.
TEST_F(FlagFormsTest, AnswerByTheFlagsGivenWhateverTheFlagVariablesHold) {
  FlagsGuard keep;
  // The upper-case name finds displayName only while names match loosely. The same call must
  // answer null after the scrambling, or the loop below would prove nothing about the variables.
  ASSERT_EQ(take(cJBReflUtil::getMethodSignature(env, dog, "DISPLAYNAME", nullptr)), "()Ljava/lang/String;");
  scrambleFlagVariables();
  ASSERT_EQ(take(cJBReflUtil::getMethodSignature(env, dog, "DISPLAYNAME", nullptr)), "<null>")
      << "fixture: the variables no longer select";
  for (const FlagCase& c : zortest::flagCases(dog, string)) EXPECT_EQ(c.run(env), c.expected) << c.what;
}

// What the forms that read the variables pass, given as flags.
TEST_F(FlagFormsTest, TheSpecifiedFormsAnswerAsTheFlagsFormsWithTheirFlags) {
  // Without kExact names match loosely, and kPromo lets the short in (S) reach a feed that takes a
  // wider type.
  const cJBReflFlags signature = kSup | kPromo | kNoReturn;
  EXPECT_EQ(take(cJBReflUtil::getMethodSignature(env, dog, "feed", "(S)")),
            take(cJBReflUtil::getMethodSignature(env, dog, "feed", "(S)", signature)));
  // The false stands for a loose name match, so FEED must be counted as the flags form without
  // kExact counts it.
  EXPECT_EQ(cJBReflUtil::doesClassHaveMethod(env, dog, "FEED", false),
            cJBReflUtil::doesClassHaveMethod(env, dog, "FEED", kSup | kNoReturn));
  // For field types the fixed flags include kExact. The last check shows its effect: LEGS, which
  // matches legs loosely, finds nothing.
  EXPECT_EQ(take(cJBReflUtil::getFieldType(env, dog, "legs", nullptr)),
            take(cJBReflUtil::getFieldType(env, dog, "legs", nullptr, kSup | kExact | kPromo | kNoReturn)));
  EXPECT_EQ(take(cJBReflUtil::getFieldType(env, dog, "LEGS", nullptr, kSup | kExact)), "<null>");
}

struct MemberCase {
  const char* what;
  std::function<cJBReflMember(JNIEnv*)> run;
  const char* expected;
};

TEST_F(FlagFormsTest, MembersTellDeclaredNameStaticnessAndDeclaringClass) {
  jobject childJob = foreign("zortest.foreign.ChildJob");
  jobject top = rawFindClass("zortest/refl/Diamonds$Top");
  jobject twins = rawFindClass("zortest/refl/TwinBoth");
  // The lambdas capture by reference and run only in the loop below, so the classes found above
  // must still be in scope there. Rows select none for different reasons: feed is overloaded and
  // has no signature to choose by, "(I" lacks its closing parenthesis, and TWIN is ambiguous. The
  // widened row asks for a byte (B) and gets the int field legs.
  const MemberCase cases[] = {
      {"an inherited method", [&](JNIEnv* e) { return cJBReflUtil::getMethodMember(e, dog, "DISPLAYNAME", nullptr, kSup); },
       "displayName ()Ljava/lang/String; zortest.reflfix.Animal"},
      {"a static method", [&](JNIEnv* e) { return cJBReflUtil::getMethodMember(e, dog, "create", "(Ljava/lang/String;)", kSup); },
       "create (Ljava/lang/String;)Lzortest/reflfix/Dog; static zortest.reflfix.Dog"},
      {"overloads select none", [&](JNIEnv* e) { return cJBReflUtil::getMethodMember(e, dog, "feed", nullptr, kSup); },
       "<none>"},
      {"no name selects none", [&](JNIEnv* e) { return cJBReflUtil::getMethodMember(e, dog, nullptr, nullptr, kSup); },
       "<none>"},
      {"a malformed signature selects none",
       [&](JNIEnv* e) { return cJBReflUtil::getMethodMember(e, dog, "feed", "(I", kSup); }, "<none>"},
      {"the declared method, not its synthetic twin",
       [&](JNIEnv* e) { return cJBReflUtil::getMethodMember(e, childJob, "cancel", "()", kSup); },
       "cancel ()V zortest.foreign.Job"},
      {"the override along one path of a diamond",
       [&](JNIEnv* e) { return cJBReflUtil::getMethodMember(e, top, "show", nullptr, kSup); },
       "show ()Ljava/lang/String; zortest.refl.Diamonds$Seq"},
      {"an inherited field, widened",
       [&](JNIEnv* e) { return cJBReflUtil::getFieldMember(e, dog, "LEGS", "B", kSup | kPromo); },
       "legs I zortest.reflfix.Animal"},
      {"a static field", [&](JNIEnv* e) { return cJBReflUtil::getFieldMember(e, dog, "kingdom", nullptr, kSup); },
       "kingdom Ljava/lang/String; static zortest.reflfix.Animal"},
      {"an ambiguous field name selects none",
       [&](JNIEnv* e) { return cJBReflUtil::getFieldMember(e, twins, "TWIN", nullptr, kSup); }, "<none>"},
  };
  for (const MemberCase& c : cases) EXPECT_EQ(show(c.run(env)), c.expected) << c.what;
}

TEST_F(FlagFormsTest, AMemberNameWithTabsLineFeedsAndBackslashesComesBackAsDeclared) {
  jobject odd = foreign("zortest.foreign.OddNames");
  // The name holds one real tab, one line feed and one backslash; the "here" after \t is a whole
  // word.
  const char* name = "tab\there\nline\\back";
  cJBReflMember m = cJBReflUtil::getMethodMember(env, odd, name, nullptr, kSup | kExact);
  ASSERT_TRUE(m);
  EXPECT_STREQ(m.name(), name);
  EXPECT_STREQ(m.descriptor(), "()V");
  EXPECT_EQ(m.modifiers(), 0x0009);  // public static
  EXPECT_STREQ(m.declaringClass(), "zortest.foreign.OddNames");
}

TEST_F(FlagFormsTest, AMemberMovesItsStringsAndAnEmptyOneAnswersNothing) {
  cJBReflMember empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.name(), nullptr);
  EXPECT_EQ(empty.descriptor(), nullptr);
  EXPECT_EQ(empty.declaringClass(), nullptr);
  EXPECT_EQ(empty.modifiers(), 0);
  EXPECT_FALSE(empty.isStatic());

  cJBReflMember first = cJBReflUtil::getMethodMember(env, dog, "bark", nullptr, kSup);
  ASSERT_TRUE(first);
  // Taken before the move so that the check on second compares addresses. EXPECT_EQ on two char
  // pointers does not look at the text, so a copied string would fail.
  const char* name = first.name();
  cJBReflMember second(std::move(first));
  EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): moved from on purpose
  EXPECT_EQ(second.name(), name);
  // Filled first, so that the assignment below has a member to replace; afterwards nothing of
  // count may show.
  cJBReflMember third = cJBReflUtil::getFieldMember(env, dog, "count", nullptr, kSup | kExact);
  third = std::move(second);
  EXPECT_EQ(show(third), "bark ()V zortest.reflfix.Dog");
  EXPECT_FALSE(second);  // NOLINT(bugprone-use-after-move)
}

}  // namespace
