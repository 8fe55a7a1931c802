// The fifteen queries against the real helper classes and the fixture
// classes of zortest.reflfix.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "jvm.h"
#include "refl_support.h"

namespace {

using zortest::FlagsGuard;
using zortest::take;

// Streaming a null char pointer, or building a std::string from one, is undefined, so the messages
// go through this. The spelling is the one the tables expect from take for a null answer.
const char* orNull(const char* s) { return s != nullptr ? s : "<null>"; }

// Binds the helper before every test and looks up Dog, the class most tables are about. A failed
// ASSERT in SetUp keeps the test body from running, so the queries can rely on the binding.
class QueriesTest : public zortest::ReflTest {
protected:
  void SetUp() override {
    ReflTest::SetUp();
    ASSERT_NE(bind(), nullptr);
    dog = rawFindClass("zortest/reflfix/Dog");
  }

  // A class object without running its static initialiser.
  jclass loadClass(const char* name, bool initialise) {
    // The three-argument Class.forName is used because it takes the initialise flag; with true the
    // static initialiser does run. The name needs dots, not slashes.
    jclass classClass = rawFindClass("java/lang/Class");
    jmethodID forName = env->GetStaticMethodID(
        classClass, "forName", "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
    jclass loaderClass = rawFindClass("java/lang/ClassLoader");
    jmethodID systemLoader =
        env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = env->CallStaticObjectMethod(loaderClass, systemLoader);
    EXPECT_FALSE(env->ExceptionCheck());
    jstring javaName = env->NewStringUTF(name);
    // When forName throws, the result is null and the exception stays pending: ExceptionCheck
    // reports it but does not clear it. A caller that expects the failure has to clear it.
    jobject found = env->CallStaticObjectMethod(classClass, forName, javaName,
                                                initialise ? JNI_TRUE : JNI_FALSE, loader);
    env->ExceptionCheck();  // the caller looks at what is pending
    return static_cast<jclass>(found);
  }

  jclass dog = nullptr;
};

// One question put to two queries. A null signature leaves the choice to the name alone, and
// "<null>" among the expected values means that the query gave no answer.
struct MethodCase {
  const char* name;
  const char* signature;
  const char* expectedSignature;
  const char* expectedReturnType;
};

TEST_F(QueriesTest, MethodSignatureAndReturnType) {
  // The two expected columns differ only for weigh with "()I". The method returns a long:
  // getMethodSignature overlooks the wrong return type and gives "()J", while getMethodReturnType
  // checks it and gives nothing. A null signature answers only if a single method fits, so bark is
  // found, but feed and roll are not.
  const MethodCase cases[] = {
      {"bark", nullptr, "()V", "V"},
      {"BARK", nullptr, "()V", "V"},                     // names match in any case
      {"feed", nullptr, "<null>", "<null>"},             // five overloads, none chosen
      {"feed", "(I)", "(I)V", "V"},
      {"feed", "(I)V", "(I)V", "V"},
      {"feed", "(S)", "(I)V", "V"},                      // the most specific widening
      {"feed", "(F)", "(D)V", "V"},
      {"feed", "(Ljava/lang/Integer;)", "(Ljava/lang/Object;)V", "V"},
      {"feed", "(Ljava.lang.String;)", "(Ljava/lang/String;)V", "V"},
      {"weigh", "()I", "()J", "<null>"},                 // the return type: ignored, then checked
      {"weigh", "()J", "()J", "J"},
      {"displayName", nullptr, "()Ljava/lang/String;", "Ljava/lang/String;"},  // inherited
      {"create", "(Ljava/lang/String;)", "(Ljava/lang/String;)Lzortest/reflfix/Dog;",
       "Lzortest/reflfix/Dog;"},
      {"roll", nullptr, "<null>", "<null>"},             // roll() and ROLL(int)
      {"roll", "()", "()V", "V"},
      {"nothing", nullptr, "<null>", "<null>"},
      {"feed", "(I", "<null>", "<null>"},                // malformed
  };
  for (const MethodCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + orNull(c.signature));
    EXPECT_EQ(take(cJBReflUtil::getMethodSignature(env, dog, c.name, c.signature)), c.expectedSignature);
    EXPECT_EQ(take(cJBReflUtil::getMethodReturnType(env, dog, c.name, c.signature)),
              c.expectedReturnType);
  }
  // Asked on Named itself, the name alone gives the same descriptor as it does on Dog.
  jclass named = rawFindClass("zortest/reflfix/Named");
  EXPECT_EQ(take(cJBReflUtil::getMethodSignature(env, named, "displayName", nullptr)),
            "()Ljava/lang/String;");
}

TEST_F(QueriesTest, MethodCountsAndUniqueNames) {
  struct Count {
    const char* name;
    int expected;
  };
  // Names are counted without regard to case, so roll gives 2, for roll() and ROLL(int). A null
  // name counts 0 rather than everything. Both values of the last argument must give the same
  // count for these names.
  const Count byName[] = {{"feed", 5}, {"FEED", 5}, {"roll", 2}, {"bark", 1},
                          {"toString", 1}, {"nothing", 0}, {nullptr, 0}};
  for (const Count& c : byName) {
    EXPECT_EQ(cJBReflUtil::doesClassHaveMethod(env, dog, c.name, true), c.expected) << orNull(c.name);
    EXPECT_EQ(cJBReflUtil::doesClassHaveMethod(env, dog, c.name, false), c.expected) << orNull(c.name);
  }

  struct CountWithSignature {
    const char* name;
    const char* signature;
    int expected;
  };
  // Stricter than getMethodSignature, which answers "(I)V" for feed with "(S)": here a short finds
  // no method. The return type may be left out, but once written it must fit, so "(I)" counts 1
  // and "(I)I" counts 0. A null signature counts 0 and does not mean any signature.
  const CountWithSignature bySignature[] = {
      {"feed", "(I)V", 1}, {"feed", "(I)", 1},
      {"feed", "(S)V", 0},  // no widening here
      {"feed", "(I)I", 0},  // the return type is checked
      {"roll", "(I)V", 1}, {"feed", nullptr, 0}, {nullptr, "(I)V", 0},
  };
  for (const CountWithSignature& c : bySignature) {
    EXPECT_EQ(cJBReflUtil::doesClassHaveMethodAndSig(env, dog, c.name, c.signature), c.expected)
        << orNull(c.name) << " " << orNull(c.signature);
  }

  struct Unique {
    const char* name;
    const char* expected;
  };
  // A name answers only when exactly one method has it: overloads give none.
  const Unique unique[] = {{"BARK", "bark"},       {"tostring", "toString"}, {"displayname", "displayName"},
                           {"weigh", "weigh"},     {"feed", "<null>"},       {"FEED", "<null>"},
                           {"roll", "<null>"},     {"nothing", "<null>"},    {nullptr, "<null>"}};
  for (const Unique& c : unique) {
    EXPECT_EQ(take(cJBReflUtil::getMethodNameUniqueMatch(env, dog, c.name)), c.expected) << orNull(c.name);
  }
}

// Classes of the shapes Kotlin's and Scala's compilers emit (defined from
// class files that zortest.refl.foreign.ForeignClasses writes): methods that
// differ in their return type alone all come through inheritance, and a
// synthetic twin does not stand in for the declared method.
TEST_F(QueriesTest, InheritedMethodsOfOtherJvmLanguagesClasses) {
  jclass fixtures = rawFindClass("zortest/refl/foreign/ForeignClasses");
  jmethodID get = env->GetStaticMethodID(fixtures, "get", "(Ljava/lang/String;)Ljava/lang/Class;");
  // Releases the name string itself; the class reference it returns belongs to the test, which
  // deletes both at the end.
  auto foreign = [&](const char* name) {
    jstring javaName = env->NewStringUTF(name);
    jobject found = env->CallStaticObjectMethod(fixtures, get, javaName);
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    env->DeleteLocalRef(javaName);
    return found;
  };
  jobject collections = foreign("zortest.foreign.Collections");
  // With no return type in the signature, all three max methods with this parameter list count.
  // Each is then asked for by its full signature, which would fail for any that inheritance had
  // dropped as a duplicate of another.
  EXPECT_EQ(cJBReflUtil::doesClassHaveMethodAndSig(env, collections, "max", "(Ljava/lang/Iterable;)"), 3);
  for (const char* returned : {"Ljava/lang/Double;", "Ljava/lang/Float;", "Ljava/lang/Comparable;"}) {
    std::string signature = std::string("(Ljava/lang/Iterable;)") + returned;
    EXPECT_EQ(take(cJBReflUtil::getMethodReturnType(env, collections, "max", signature.c_str())), returned);
  }
  jobject childJob = foreign("zortest.foreign.ChildJob");
  // Two cancel methods take no arguments. Without a return type the answer is "()V"; naming Z
  // still reaches the other one, and the count includes both.
  EXPECT_EQ(take(cJBReflUtil::getMethodSignature(env, childJob, "cancel", "()")), "()V");
  EXPECT_EQ(take(cJBReflUtil::getMethodReturnType(env, childJob, "cancel", "()Z")), "Z");
  EXPECT_EQ(cJBReflUtil::doesClassHaveMethodAndSig(env, childJob, "cancel", "()"), 2);
  env->DeleteLocalRef(collections);
  env->DeleteLocalRef(childJob);
}

// A bridge that calls its own class's method of its name is no member; every
// other bridge is one, and JNI finds it in the bridge's own class:
// StringBuilder's visibility bridges for AbstractStringBuilder's public
// methods, HijrahDate.until, a public class over a package-private base, and
// Kotlin's size() that calls getSize() (written by the class-file writer).
TEST_F(QueriesTest, BridgesThatStandForNoMethodOfTheirClassAreMembers) {
  jclass fixtures = rawFindClass("zortest/refl/foreign/ForeignClasses");
  jmethodID get = env->GetStaticMethodID(fixtures, "get", "(Ljava/lang/String;)Ljava/lang/Class;");
  jstring kotlinName = env->NewStringUTF("zortest.foreign.KotlinListChild");
  jclass kotlinChild = static_cast<jclass>(env->CallStaticObjectMethod(fixtures, get, kotlinName));
  ASSERT_FALSE(env->ExceptionCheck());
  struct Case {
    jclass type;
    const char* name;
    const char* signature;  // the one selected
    const char* declaringClass;
    int count;  // methods of the name
  };
  const Case cases[] = {
      {rawFindClass("java/lang/StringBuilder"), "capacity", "()I", "java.lang.StringBuilder", 1},
      {rawFindClass("java/lang/StringBuilder"), "charAt", "(I)C", "java.lang.StringBuilder", 1},
      // and until(ChronoLocalDate), its own
      {rawFindClass("java/time/chrono/HijrahDate"), "until",
       "(Ljava/time/temporal/Temporal;Ljava/time/temporal/TemporalUnit;)J", "java.time.chrono.HijrahDate", 2},
      {rawFindClass("zortest/refl/ShownOverHidden"), "size", "()I", "zortest.refl.ShownOverHidden", 1},
      {kotlinChild, "size", "()I", "zortest.foreign.KotlinList", 1},
  };
  for (const Case& c : cases) {
    std::string parameters(c.signature, std::strchr(c.signature, ')') + 1);
    EXPECT_EQ(cJBReflUtil::doesClassHaveMethod(env, c.type, c.name, false), c.count) << c.name;
    EXPECT_EQ(cJBReflUtil::doesClassHaveMethodAndSig(env, c.type, c.name, c.signature), 1) << c.name;
    EXPECT_EQ(take(cJBReflUtil::getMethodSignature(env, c.type, c.name, parameters.c_str())), c.signature)
        << c.name;
    cJBReflMember member = cJBReflUtil::getMethodMember(env, c.type, c.name, c.signature,
                                                        cJBReflFlags::CHECK_SUPERCLASSES);
    ASSERT_TRUE(member) << c.name;
    EXPECT_STREQ(member.declaringClass(), c.declaringClass);
    // JNI finds the member by its name and descriptor.
    EXPECT_NE(env->GetMethodID(c.type, member.name(), member.descriptor()), nullptr) << c.name;
  }
  // A covariant bridge stands for its class's method: one make().
  jclass derived = rawFindClass("zortest/refl/Derived");
  EXPECT_EQ(cJBReflUtil::doesClassHaveMethod(env, derived, "make", false), 1);
  EXPECT_EQ(take(cJBReflUtil::getMethodSignature(env, derived, "make", nullptr)), "()Ljava/lang/String;");
  env->DeleteLocalRef(kotlinName);
  env->DeleteLocalRef(kotlinChild);
}

TEST_F(QueriesTest, FieldTypesCountsAndUniqueNames) {
  struct TypeCase {
    const char* name;
    const char* type;
    const char* expected;
  };
  // Fields are matched in exact case, so count and COUNT are two fields and Count is none. The
  // given type must widen to the field's type, not the reverse: a short fits the int count, a long
  // does not. The literal before "e" is split because e is a hex digit and would otherwise be read
  // as part of the escape. A character beyond the BMP takes six bytes in modified UTF-8, three for
  // each surrogate.
  const TypeCase types[] = {
      {"count", nullptr, "I"},
      {"COUNT", nullptr, "I"},
      {"Count", nullptr, "<null>"},  // exact case only
      {"legs", nullptr, "I"},        // inherited, protected
      {"NAME_LIMIT", nullptr, "I"},  // from the interface
      {"kingdom", nullptr, "Ljava/lang/String;"},
      {"scores", nullptr, "[[I"},
      {"cube", nullptr, "[[[D"},
      {"tags", nullptr, "[Ljava/lang/String;"},
      {"friend", "Lzortest/reflfix/Dog;", "Lzortest/reflfix/Animal;"},  // a Dog fits an Animal
      {"friend", "zortest.reflfix.Animal", "Lzortest/reflfix/Animal;"},
      {"count", "S", "I"},
      {"count", "J", "<null>"},
      {"gr\xc3\xbc\xc3\x9f" "e", nullptr, "I"},                  // modified UTF-8 of gruesse
      {"\xed\xa0\xb5\xed\xb0\x80" "lpha", nullptr, "I"},         // a character beyond the BMP
      {"nothing", nullptr, "<null>"},
  };
  for (const TypeCase& c : types) {
    EXPECT_EQ(take(cJBReflUtil::getFieldType(env, dog, c.name, c.type)), c.expected)
        << c.name << " " << orNull(c.type);
  }

  struct Count {
    const char* name;
    const char* type;
    int loose;      // doesClassHaveField
    int withType;   // doesClassHaveFieldWithType, no widening
  };
  // Unlike getFieldType, both counts ignore case, so "count" gives 2, for count and COUNT. With a
  // type the match is exact: friend is declared as Animal, so Dog counts 0 here although
  // getFieldType accepts it. A null type counts 0 with the typed query.
  const Count counts[] = {
      {"count", "I", 2, 2},
      {"legs", "I", 1, 1},
      {"NAME_LIMIT", "I", 1, 1},
      {"friend", "Lzortest/reflfix/Animal;", 1, 1},
      {"friend", "Lzortest/reflfix/Dog;", 1, 0},
      {"count", nullptr, 2, 0},
      {"nothing", "I", 0, 0},
  };
  for (const Count& c : counts) {
    EXPECT_EQ(cJBReflUtil::doesClassHaveField(env, dog, c.name), c.loose) << c.name;
    EXPECT_EQ(cJBReflUtil::doesClassHaveFieldWithType(env, dog, c.name, c.type), c.withType)
        << c.name << " " << orNull(c.type);
  }

  // count has no unique match because COUNT differs from it only in case.
  const std::pair<const char*, const char*> unique[] = {
      {"LEGS", "legs"}, {"Scores", "scores"}, {"count", "<null>"}, {"nothing", "<null>"}};
  for (const auto& c : unique) {
    EXPECT_EQ(take(cJBReflUtil::getFieldNameUniqueMatch(env, dog, c.first)), c.second) << c.first;
  }
}

TEST_F(QueriesTest, ConstructorSignatures) {
  struct CtorCase {
    const char* className;
    const char* signature;
    const char* expected;
  };
  // The class is given by name, with dots or slashes. An "(I)" request is answered with "(J)V",
  // the constructor to call, not with the types that were asked for. Without a signature Dog's
  // four constructors leave the choice open; a missing class gives null like a missing
  // constructor.
  const CtorCase cases[] = {
      {"zortest.reflfix.Dog", "(Ljava/lang/String;)", "(Ljava/lang/String;)V"},
      {"zortest/reflfix/Dog", "(Ljava/lang/String;I)V", "(Ljava/lang/String;I)V"},
      {"zortest.reflfix.Dog", "(I)", "(J)V"},  // an int widens to the long one
      {"zortest.reflfix.Dog", "()", "()V"},
      {"zortest.reflfix.Dog", nullptr, "<null>"},  // four constructors
      {"zortest.reflfix.Animal", "(S)", "(I)V"},
      {"zortest.reflfix.Named", nullptr, "<null>"},
      {"zortest.reflfix.Nope", nullptr, "<null>"},
  };
  for (const CtorCase& c : cases) {
    EXPECT_EQ(take(cJBReflUtil::getCtorSignature(env, c.className, c.signature)), c.expected)
        << c.className << " " << orNull(c.signature);
  }
}

TEST_F(QueriesTest, ClassExistence) {
  // Exploding counts as existing although its static initialiser fails, so the check must not
  // depend on initialising the class.
  const std::pair<const char*, int> cases[] = {
      {"zortest.reflfix.Dog", 1}, {"zortest/reflfix/Dog", 1},      {"java.util.Map$Entry", 1},
      {"zortest.reflfix.Exploding", 1}, {"zortest.reflfix.Nope", 0}, {"", 0},
      {nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(cJBReflUtil::doesClassExist(env, c.first), c.second) << orNull(c.first);
}

TEST_F(QueriesTest, ObjectsAndArraysOfSeveralDepths) {
  // Depth counts the dimensions, and primitive is the letter of the innermost element type: ints2
  // has depth 2, "I" and the class name "[[I". Arrays of objects are arrays with a depth but no
  // primitive letter.
  struct ObjectCase {
    const char* field;  // a static field of zortest.reflfix.Samples; null for a null object
    int depth;
    int isArray;
    const char* primitive;
    const char* className;
  };
  const ObjectCase cases[] = {
      {"text", 0, 0, "<null>", "java.lang.String"},
      {"ints1", 1, 1, "I", "[I"},
      {"ints2", 2, 1, "I", "[[I"},
      {"doubles3", 3, 1, "D", "[[[D"},
      {"flags1", 1, 1, "Z", "[Z"},
      {"names1", 1, 1, "<null>", "[Ljava.lang.String;"},
      {"names2", 2, 1, "<null>", "[[Ljava.lang.String;"},
      {"objects4", 4, 1, "<null>", "[[[[Ljava.lang.Object;"},
      {"dogs1", 1, 1, "<null>", "[Lzortest.reflfix.Dog;"},
      {"type", 0, 0, "<null>", "zortest.reflfix.Dog"},  // a class object: the class it names
      {nullptr, 0, 0, "<null>", "<null>"},
  };
  for (const ObjectCase& c : cases) {
    SCOPED_TRACE(orNull(c.field));
    // The null row never touches Samples; it hands a null object to all four queries, which must
    // answer 0 or null.
    jobject object = c.field != nullptr ? staticObject("zortest/reflfix/Samples", c.field) : nullptr;
    EXPECT_EQ(cJBReflUtil::getObjectArrayDepth(env, object), c.depth);
    EXPECT_EQ(cJBReflUtil::isObjectAnArray(env, object), c.isArray);
    EXPECT_EQ(take(cJBReflUtil::isObjectPrimitiveArray(env, object)), c.primitive);
    EXPECT_EQ(take(cJBReflUtil::getObjectClassName(env, object)), c.className);
  }
}

TEST_F(QueriesTest, AClassWhoseInitialiserFailsIsAnsweredWithoutInitialisingIt) {
  // Loaded but not initialised, and it has to stay so through all the queries below. A class gets
  // only one first failure in a JVM, so nothing that runs earlier in this process may initialise
  // it either.
  jclass exploding = loadClass("zortest.reflfix.Exploding", false);
  ASSERT_NE(exploding, nullptr);
  EXPECT_EQ(cJBReflUtil::doesClassExist(env, "zortest.reflfix.Exploding"), 1);
  EXPECT_EQ(take(cJBReflUtil::getMethodSignature(env, exploding, "touch", nullptr)), "(I)I");
  EXPECT_EQ(take(cJBReflUtil::getMethodReturnType(env, exploding, "touch", "(I)")), "I");
  EXPECT_EQ(take(cJBReflUtil::getFieldType(env, exploding, "value", nullptr)), "I");
  EXPECT_EQ(cJBReflUtil::doesClassHaveField(env, exploding, "value"), 1);
  EXPECT_EQ(take(cJBReflUtil::getCtorSignature(env, "zortest.reflfix.Exploding", nullptr)), "(I)V");

  // The initialiser has not run yet: the first attempt to run it fails here.
  EXPECT_EQ(loadClass("zortest.reflfix.Exploding", true), nullptr);
  // This error type is the proof that no query ran the initialiser. Had one done so, the class
  // would already be marked as failed and this attempt would raise NoClassDefFoundError instead.
  EXPECT_EQ(pendingClassName(), "java.lang.ExceptionInInitializerError");
  // Most JNI calls are not allowed while an exception is pending, so it must go before the fixture
  // is torn down.
  clearPending();
}

// Each flag variable is read when the query runs: changing one changes what
// the helper is asked, and so its answer.
TEST_F(QueriesTest, FlagsAreReadAtEveryCall) {
  // Pairs one flag variable with a query whose answer depends on it: usual is the answer with the
  // flag untouched, changed the one after changedTo is stored.
  struct FlagCase {
    const char* what;
    int* flag;
    int changedTo;
    std::function<std::string()> query;
    const char* usual;
    const char* changed;
  };
  // The rows also pin which variable each query reads. For weigh with "()I", clearing
  // RETURNTYPE_NOCHECK makes getMethodSignature lose its "()J", while setting RETURNTYPE_CHECK to
  // 8 makes getMethodReturnType answer "J". METHODNAME_MATCH_EXACTCASE governs the field lookup:
  // at 0, "LEGS" finds legs.
  const FlagCase cases[] = {
      {"names in exact case", &cJBReflUtil::METHODNAME_MATCH_LOOSE, 2,
       [&] { return take(cJBReflUtil::getMethodSignature(env, dog, "BARK", nullptr)); }, "()V", "<null>"},
      {"own members only", &cJBReflUtil::CHECK_SUPERCLASSES, 0,
       [&] { return take(cJBReflUtil::getMethodSignature(env, dog, "displayName", nullptr)); },
       "()Ljava/lang/String;", "<null>"},
      {"own fields only", &cJBReflUtil::CHECK_SUPERCLASSES, 0,
       [&] { return std::to_string(cJBReflUtil::doesClassHaveField(env, dog, "legs")); }, "1", "0"},
      {"no widening", &cJBReflUtil::DATA_PROMOTION_MATCH, 0,
       [&] { return take(cJBReflUtil::getMethodSignature(env, dog, "feed", "(S)")); }, "(I)V", "<null>"},
      {"return type checked", &cJBReflUtil::RETURNTYPE_NOCHECK, 0,
       [&] { return take(cJBReflUtil::getMethodSignature(env, dog, "weigh", "()I")); }, "()J", "<null>"},
      {"return type ignored", &cJBReflUtil::RETURNTYPE_CHECK, 8,
       [&] { return take(cJBReflUtil::getMethodReturnType(env, dog, "weigh", "()I")); }, "<null>", "J"},
      {"field names in any case", &cJBReflUtil::METHODNAME_MATCH_EXACTCASE, 0,
       [&] { return take(cJBReflUtil::getFieldType(env, dog, "LEGS", nullptr)); }, "<null>", "I"},
      {"constructors without widening", &cJBReflUtil::DATA_PROMOTION_MATCH, 0,
       [&] { return take(cJBReflUtil::getCtorSignature(env, "zortest.reflfix.Dog", "(I)")); }, "(J)V",
       "<null>"},
  };
  // Each query runs three times: before the change, during it and after it. The third run shows
  // that nothing of the changed answer was kept.
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.query(), c.usual);
    {
      // Must come before the assignment and end before the last query. The flags are static
      // variables shared by the whole process, so a value left behind would change the answers in
      // later tests.
      FlagsGuard restore;
      *c.flag = c.changedTo;
      EXPECT_EQ(c.query(), c.changed);
    }
    EXPECT_EQ(c.query(), c.usual);
  }
}

}  // namespace
