/*
 * Supplies a table of questions whose flags are passed as arguments, each with its expected answer
 * as text, so that different tests can run the same cases. A test calls flagCases() with two class
 * references, then calls run with its own thread's JNIEnv and compares the result with expected.
 * Small converters bring the three kinds of answer, text, number and member, into the one string
 * form. scrambleFlagVariables() is separate from the table: called before the cases, it makes a
 * form that wrongly reads the shared variables give itself away by a different answer.
 */
#ifndef ZORTEST_REFL_FLAG_CASES_H
#define ZORTEST_REFL_FLAG_CASES_H

// Questions to the flags forms of the reflection queries, with their answers,
// for the tests on one thread and on several.

#include <functional>
#include <string>
#include <vector>

#include "refl_support.h"

namespace zortest {

// Has no bit of its own, so it stands alone in the cases; combined with another flag it would
// change nothing.
constexpr cJBReflFlags kOwn = cJBReflFlags::CHECK_NOSUPERCLASSES;
constexpr cJBReflFlags kSup = cJBReflFlags::CHECK_SUPERCLASSES;
constexpr cJBReflFlags kExact = cJBReflFlags::METHODNAME_MATCH_EXACTCASE;
constexpr cJBReflFlags kPromo = cJBReflFlags::DATA_PROMOTION_MATCH;
constexpr cJBReflFlags kNoReturn = cJBReflFlags::RETURNTYPE_NOCHECK;

// Four single-bit values can only combine to 15 if they are all different, so a clash between two
// of them stops the build.
static_assert((kSup | kExact | kPromo | kNoReturn).bits == 15, "the four bits");
// Loose names, no promotion and a checked return type are therefore what a query gets when the
// opposite bit is absent, which is why the cases never spell them out.
static_assert(kOwn.bits == 0 && cJBReflFlags::METHODNAME_MATCH_LOOSE.bits == 0 &&
                  cJBReflFlags::DATA_NOPROMOTION_MATCH.bits == 0 &&
                  cJBReflFlags::RETURNTYPE_CHECK.bits == 0,
              "the names without a bit");

// Sets every flag variable to a value that changes the answers of the forms
// that read them: no superclasses, exact case, no promotion, checked return
// types.
inline void scrambleFlagVariables() {
  cJBReflUtil::CHECK_SUPERCLASSES = 0;
  // 2 is the exact-case bit, placed in the variable for loose names. A getMethodSignature that
  // reads the variables would now pass 0 + 2 + 0 + 0 = 2 where it normally passes 13.
  cJBReflUtil::METHODNAME_MATCH_LOOSE = 2;
  cJBReflUtil::DATA_PROMOTION_MATCH = 0;
  cJBReflUtil::RETURNTYPE_NOCHECK = 0;
}

// A null answer becomes "<null>", so a miss can be written in the table like any other answer.
inline std::string text(char* answer) { return take(answer); }
inline std::string number(int answer) { return std::to_string(answer); }

// A member as one line: name, descriptor, static, declaring class; "<none>"
// for an empty one.
inline std::string show(const cJBReflMember& m) {
  // Emptiness is settled first, so the accessors below are used only on a member that was found.
  if (!m) return "<none>";
  // Starting from a std::string makes every + a string concatenation; the char pointers alone
  // could not be added.
  return std::string(m.name()) + " " + m.descriptor() + (m.isStatic() ? " static " : " ") +
         m.declaringClass();
}

// run takes the JNIEnv as a parameter instead of capturing one, because a JNIEnv is valid only on
// its own thread.
struct FlagCase {
  const char* what;
  std::function<std::string(JNIEnv*)> run;
  const char* expected;
};

// Each flags form with flags that select, and with flags that do not, on the
// classes zortest.reflfix.Dog and java.lang.String (references valid on every
// thread that runs the cases).
inline std::vector<FlagCase> flagCases(jclass dog, jclass string) {
  // Most questions come in groups that differ in one bit, so a changed answer can be put down to
  // that bit. The constructor cases leave out kSup, as Java constructors are not inherited.
  return {
      {"getMethodSignature loose, inherited",
       [dog](JNIEnv* e) { return text(cJBReflUtil::getMethodSignature(e, dog, "DISPLAYNAME", nullptr, kSup)); },
       "()Ljava/lang/String;"},
      {"getMethodSignature exact case",
       [dog](JNIEnv* e) {
         // Only the exact-case bit is added to the first question, and the capitals no longer
         // match displayName.
         return text(cJBReflUtil::getMethodSignature(e, dog, "DISPLAYNAME", nullptr, kSup | kExact));
       },
       "<null>"},
      {"getMethodSignature own only",
       [dog](JNIEnv* e) { return text(cJBReflUtil::getMethodSignature(e, dog, "displayName", nullptr, kOwn)); },
       "<null>"},
      {"getMethodSignature widened",
       [dog](JNIEnv* e) { return text(cJBReflUtil::getMethodSignature(e, dog, "feed", "(S)", kSup | kPromo)); },
       "(I)V"},
      {"getMethodSignature not widened",
       [dog](JNIEnv* e) { return text(cJBReflUtil::getMethodSignature(e, dog, "feed", "(S)", kSup)); }, "<null>"},
      {"doesClassHaveMethod inherited",
       [dog](JNIEnv* e) { return number(cJBReflUtil::doesClassHaveMethod(e, dog, "feed", kSup)); }, "5"},
      {"doesClassHaveMethod own only",
       [dog](JNIEnv* e) { return number(cJBReflUtil::doesClassHaveMethod(e, dog, "feed", kOwn)); }, "0"},
      {"doesClassHaveField loose",
       [dog](JNIEnv* e) { return number(cJBReflUtil::doesClassHaveField(e, dog, "count", kSup)); }, "2"},
      {"doesClassHaveField exact case",
       [dog](JNIEnv* e) { return number(cJBReflUtil::doesClassHaveField(e, dog, "count", kSup | kExact)); }, "1"},
      {"getMethodReturnType checked",
       [dog](JNIEnv* e) { return text(cJBReflUtil::getMethodReturnType(e, dog, "weigh", "()I", kSup)); },
       "<null>"},
      {"getMethodReturnType not checked",
       [dog](JNIEnv* e) {
         // The question asks for an int result, but weigh returns a long (J). The checked form
         // above finds nothing; with the return type ignored the real type comes back.
         return text(cJBReflUtil::getMethodReturnType(e, dog, "weigh", "()I", kSup | kNoReturn));
       },
       "J"},
      {"getMethodNameUniqueMatch loose",
       [dog](JNIEnv* e) { return text(cJBReflUtil::getMethodNameUniqueMatch(e, dog, "BARK", kSup)); }, "bark"},
      {"getMethodNameUniqueMatch exact case",
       [dog](JNIEnv* e) { return text(cJBReflUtil::getMethodNameUniqueMatch(e, dog, "BARK", kSup | kExact)); },
       "<null>"},
      {"doesClassHaveMethodAndSig widened",
       [dog](JNIEnv* e) {
         // A short argument matches nothing without promotion (0, next case); with it, parameters
         // that a short widens to count as well.
         return number(cJBReflUtil::doesClassHaveMethodAndSig(e, dog, "feed", "(S)V", kSup | kPromo));
       },
       "3"},
      {"doesClassHaveMethodAndSig not widened",
       [dog](JNIEnv* e) { return number(cJBReflUtil::doesClassHaveMethodAndSig(e, dog, "feed", "(S)V", kSup)); },
       "0"},
      {"getCtorSignature widened",
       [](JNIEnv* e) { return text(cJBReflUtil::getCtorSignature(e, "zortest.reflfix.Dog", "(I)", kPromo)); },
       "(J)V"},
      {"getCtorSignature not widened",
       [](JNIEnv* e) { return text(cJBReflUtil::getCtorSignature(e, "zortest.reflfix.Dog", "(I)", kOwn)); },
       "<null>"},
      {"getFieldType inherited",
       [dog](JNIEnv* e) { return text(cJBReflUtil::getFieldType(e, dog, "legs", nullptr, kSup)); }, "I"},
      {"getFieldType own only",
       [dog](JNIEnv* e) { return text(cJBReflUtil::getFieldType(e, dog, "legs", nullptr, kOwn)); }, "<null>"},
      {"getFieldType with a type, widened",
       [dog](JNIEnv* e) { return text(cJBReflUtil::getFieldType(e, dog, "LEGS", "B", kSup | kPromo)); }, "I"},
      {"doesClassHaveFieldWithType inherited",
       [dog](JNIEnv* e) { return number(cJBReflUtil::doesClassHaveFieldWithType(e, dog, "legs", "I", kSup)); },
       "1"},
      {"doesClassHaveFieldWithType own only",
       [dog](JNIEnv* e) { return number(cJBReflUtil::doesClassHaveFieldWithType(e, dog, "legs", "I", kOwn)); },
       "0"},
      {"getFieldNameUniqueMatch loose",
       [dog](JNIEnv* e) { return text(cJBReflUtil::getFieldNameUniqueMatch(e, dog, "Legs", kSup)); }, "legs"},
      {"getFieldNameUniqueMatch exact case",
       [dog](JNIEnv* e) { return text(cJBReflUtil::getFieldNameUniqueMatch(e, dog, "Legs", kSup | kExact)); },
       "<null>"},
      {"getMethodMember loose and widened",
       [string](JNIEnv* e) {
         // String has no valueOf for a byte, so the match depends on widening byte to int. Both
         // the name's case and the parameter type differ from the question, and the answer shows
         // the real ones.
         return show(cJBReflUtil::getMethodMember(e, string, "VALUEOF", "(B)", kSup | kPromo));
       },
       "valueOf (I)Ljava/lang/String; static java.lang.String"},
      {"getMethodMember not widened",
       [string](JNIEnv* e) { return show(cJBReflUtil::getMethodMember(e, string, "VALUEOF", "(B)", kSup)); },
       "<none>"},
      {"getFieldMember loose",
       [string](JNIEnv* e) {
         return show(cJBReflUtil::getFieldMember(e, string, "case_insensitive_order", nullptr, kSup));
       },
       "CASE_INSENSITIVE_ORDER Ljava/util/Comparator; static java.lang.String"},
      {"getFieldMember exact case",
       [string](JNIEnv* e) {
         // The field name is all capitals in String, so adding the exact-case bit alone turns the
         // hit above into an empty member.
         return show(cJBReflUtil::getFieldMember(e, string, "case_insensitive_order", nullptr, kSup | kExact));
       },
       "<none>"},
  };
}


}  // namespace zortest

#endif
