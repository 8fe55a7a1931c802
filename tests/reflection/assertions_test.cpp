// The queries' preconditions: each names its expression, the source
// cJBReflUtil and its line, and stops the process before any wrapper runs.
// The missing environment is caught by the first wrapper that needs one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "jvm.h"
#include "death.h"
#include "refl_support.h"

namespace {

using zortest::ReflPeek;

// How far the helper is set up when the query runs.
enum class State {
  NeverBound,  // no binding has ever happened: handles and method IDs null
  TornDown,    // bound, then Cleanup: handles null, method IDs stale
  Bound,
};

// One expected death: the state to set up, the call to make, and the assertion that has to stop
// it.
struct AssertionCase {
  const char* query;
  State state;
  jmethodID* forgotten;  // a method ID nulled while bound, or null
  std::function<void(JNIEnv*, jclass)> run;
  const char* expression;
  // The assertion's position in the cJBReflUtil source. Adding or removing lines above an
  // assertion there shifts the number expected here.
  int line;
};

class ReflAssertionDeathTest : public zortest::ReflTest {
protected:
  // Starts from a torn-down helper whatever the previous case left, then brings it to the state
  // the case asks for.
  void prepare(const AssertionCase& c) {
    cJBReflUtil::Cleanup(env);
    // Cleanup resets the handles but leaves the method IDs set, so the never-bound state has to
    // null those separately.
    if (c.state == State::NeverBound) ReflPeek::forgetMethodIDs();
    if (c.state != State::NeverBound) {
      ASSERT_NE(bind(), nullptr);
    }
    // Binding first and then tearing down gives null handles beside method IDs that are still set.
    if (c.state == State::TornDown) cJBReflUtil::Cleanup(env);
    if (c.forgotten != nullptr) {
      // The ID is shared static state of the helper, so its value is kept for restore to put back.
      saved_ = *c.forgotten;
      *c.forgotten = nullptr;
    }
  }
  // Undoes prepare in this process. The saved method ID goes back before the helper is torn down,
  // so later cases do not find it null.
  void restore(const AssertionCase& c) {
    if (c.forgotten != nullptr) *c.forgotten = saved_;
    cJBReflUtil::Cleanup(env);
  }

  jmethodID saved_ = nullptr;
};

// Used as a regular expression. The expressions in the cases are plain identifiers, so nothing
// needs escaping. For szClass at 815 it gives "cJBReflUtil:815: Assertion `szClass' failed".
std::string assertionPattern(const char* expression, int line) {
  return "cJBReflUtil:" + std::to_string(line) + ": Assertion `" + expression + "' failed";
}

// No such member has to exist, because the queries stop before they look anything up.
const char kName[] = "name";
const char kSig[] = "()V";

// Every query, called with all its arguments present.
struct Query {
  const char* name;
  std::function<void(JNIEnv*, jclass)> run;
};
// With the arguments all present, an assertion on an argument cannot fire ahead of the handle or
// method ID that a case is about.
std::vector<Query> allQueries() {
  return {
      {"getMethodSignature", [](JNIEnv* e, jclass c) { cJBReflUtil::getMethodSignature(e, c, kName, kSig); }},
      {"doesClassHaveMethod", [](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveMethod(e, c, kName, true); }},
      {"doesClassHaveField", [](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveField(e, c, kName); }},
      {"getMethodReturnType", [](JNIEnv* e, jclass c) { cJBReflUtil::getMethodReturnType(e, c, kName, kSig); }},
      {"getMethodNameUniqueMatch", [](JNIEnv* e, jclass c) { cJBReflUtil::getMethodNameUniqueMatch(e, c, kName); }},
      {"doesClassExist", [](JNIEnv* e, jclass) { cJBReflUtil::doesClassExist(e, kName); }},
      {"isObjectPrimitiveArray", [](JNIEnv* e, jclass c) { cJBReflUtil::isObjectPrimitiveArray(e, c); }},
      {"isObjectAnArray", [](JNIEnv* e, jclass c) { cJBReflUtil::isObjectAnArray(e, c); }},
      {"getObjectArrayDepth", [](JNIEnv* e, jclass c) { cJBReflUtil::getObjectArrayDepth(e, c); }},
      {"doesClassHaveMethodAndSig",
       [](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveMethodAndSig(e, c, kName, kSig); }},
      {"getCtorSignature", [](JNIEnv* e, jclass) { cJBReflUtil::getCtorSignature(e, kName, kSig); }},
      {"getObjectClassName", [](JNIEnv* e, jclass c) { cJBReflUtil::getObjectClassName(e, c); }},
      {"getFieldType", [](JNIEnv* e, jclass c) { cJBReflUtil::getFieldType(e, c, kName, kSig); }},
      {"doesClassHaveFieldWithType",
       [](JNIEnv* e, jclass c) { cJBReflUtil::doesClassHaveFieldWithType(e, c, kName, "I"); }},
      {"getFieldNameUniqueMatch", [](JNIEnv* e, jclass c) { cJBReflUtil::getFieldNameUniqueMatch(e, c, kName); }},
  };
}

const Query& query(const char* name) {
  // Built once and kept for the life of the process, so the references handed out stay valid.
  static const std::vector<Query> queries = allQueries();
  for (const Query& q : queries) {
    if (std::string(q.name) == name) return q;
  }
  // A name in the case tables that matches no query stops the test here instead of dropping the
  // case silently.
  throw std::logic_error(name);
}

// Builds 50 cases: 15 queries in two unbound states, the same 15 with one method ID missing, one
// more for the untyped field lookup, and four for missing text arguments.
std::vector<AssertionCase> assertionCases() {
  // The first assertion of every query, before binding and after teardown.
  struct First {
    // The two states differ only for getCtorSignature. Never bound, it stops on the null method
    // ID; torn down, that ID is still set, so the check passes and the next one, on the class
    // handle, fires.
    const char* query;
    const char* neverBound;
    int neverBoundLine;
    const char* tornDown;
    int tornDownLine;
  };
  const First firsts[] = {
      {"getMethodSignature", "Class_ReflObject", 312, "Class_ReflObject", 312},
      {"doesClassHaveMethod", "Class_ReflObject", 393, "Class_ReflObject", 393},
      {"doesClassHaveField", "Class_ReflObject", 445, "Class_ReflObject", 445},
      {"getMethodReturnType", "Class_ReflObject", 494, "Class_ReflObject", 494},
      {"getMethodNameUniqueMatch", "Class_ReflObject", 571, "Class_ReflObject", 571},
      {"doesClassExist", "Class_ReflObject", 631, "Class_ReflObject", 631},
      {"isObjectPrimitiveArray", "Class_ReflObject", 668, "Class_ReflObject", 668},
      {"isObjectAnArray", "Class_ReflObject", 709, "Class_ReflObject", 709},
      {"getObjectArrayDepth", "Class_ReflObject", 734, "Class_ReflObject", 734},
      {"doesClassHaveMethodAndSig", "Class_ReflObject", 765, "Class_ReflObject", 765},
      // Its method ID is asserted first, and stays set after teardown.
      {"getCtorSignature", "MID_ReflClass_getCtorSignatureByNameAndSig", 813, "Class_ReflClass", 814},
      {"getObjectClassName", "Class_ReflUtil", 882, "Class_ReflUtil", 882},
      {"getFieldType", "Class_ReflObject", 926, "Class_ReflObject", 926},
      {"doesClassHaveFieldWithType", "Class_ReflObject", 1009, "Class_ReflObject", 1009},
      {"getFieldNameUniqueMatch", "Class_ReflObject", 1059, "Class_ReflObject", 1059},
  };
  std::vector<AssertionCase> cases;
  for (const First& f : firsts) {
    // The strings are literals, so the pointers copied into the cases stay valid after this local
    // table is gone.
    cases.push_back({f.query, State::NeverBound, nullptr, query(f.query).run, f.neverBound, f.neverBoundLine});
    cases.push_back({f.query, State::TornDown, nullptr, query(f.query).run, f.tornDown, f.tornDownLine});
  }

  // A bound helper whose method ID is missing.
  struct MissingID {
    const char* query;
    // Points at the helper's static ID itself, so prepare can null it and restore can put it back.
    jmethodID* id;
    const char* expression;
    int line;
  };
  // Only one ID is missing in a bound helper, so the checks before it have to pass.
  // getMethodSignature, for instance, asserts its handle at 312, the name at 313 and the ID at
  // 314, so reaching the last needs both a handle and a name.
  const MissingID ids[] = {
      {"getMethodSignature", &ReflPeek::MID_ReflObject_getSignatureByNameAndSig,
       "MID_ReflObject_getSignatureByNameAndSig", 314},
      {"doesClassHaveMethod", &ReflPeek::MID_ReflObject_doesClassHaveMethod, "MID_ReflObject_doesClassHaveMethod", 394},
      {"doesClassHaveField", &ReflPeek::MID_ReflObject_doesClassHaveField, "MID_ReflObject_doesClassHaveField", 446},
      {"getMethodReturnType", &ReflPeek::MID_ReflObject_getMethodRTNameByNameAndSig,
       "MID_ReflObject_getMethodRTNameByNameAndSig", 496},
      {"getMethodNameUniqueMatch", &ReflPeek::MID_ReflObject_getMethodNameUniqueMatch,
       "MID_ReflObject_getMethodNameUniqueMatch", 572},
      {"doesClassExist", &ReflPeek::MID_ReflObject_doesClassExist, "MID_ReflObject_doesClassExist", 632},
      {"isObjectPrimitiveArray", &ReflPeek::MID_ReflObject_isObjectPrimitiveArray,
       "MID_ReflObject_isObjectPrimitiveArray", 669},
      {"isObjectAnArray", &ReflPeek::MID_ReflObject_isObjectAnArray, "MID_ReflObject_isObjectAnArray", 710},
      {"getObjectArrayDepth", &ReflPeek::MID_ReflObject_getObjectArrayDepth, "MID_ReflObject_getObjectArrayDepth", 735},
      {"doesClassHaveMethodAndSig", &ReflPeek::MID_ReflObject_doesClassHaveMethodAndSig,
       "MID_ReflObject_doesClassHaveMethodAndSig", 766},
      {"getCtorSignature", &ReflPeek::MID_ReflClass_getCtorSignatureByNameAndSig,
       "MID_ReflClass_getCtorSignatureByNameAndSig", 813},
      {"getObjectClassName", &ReflPeek::MID_ReflUtil_getClassName, "MID_ReflUtil_getClassName", 883},
      {"getFieldType", &ReflPeek::MID_ReflObject_getTypeByFieldNameAndType,
       "MID_ReflObject_getTypeByFieldNameAndType", 928},
      {"doesClassHaveFieldWithType", &ReflPeek::MID_ReflObject_doesClassHaveFieldWithType,
       "MID_ReflObject_doesClassHaveFieldWithType", 1010},
      {"getFieldNameUniqueMatch", &ReflPeek::MID_ReflObject_getFieldNameUniqueMatch,
       "MID_ReflObject_getFieldNameUniqueMatch", 1060},
  };
  for (const MissingID& m : ids) {
    cases.push_back({m.query, State::Bound, m.id, query(m.query).run, m.expression, m.line});
  }
  // getFieldType asserts the ID of the typed lookup also when it would call
  // the other one.
  cases.push_back({"getFieldType without a type", State::Bound, &ReflPeek::MID_ReflObject_getTypeByFieldNameAndType,
                   [](JNIEnv* e, jclass c) { cJBReflUtil::getFieldType(e, c, kName, nullptr); },
                   "MID_ReflObject_getTypeByFieldNameAndType", 928});

  // Required text arguments.
  cases.push_back({"getMethodSignature without a name", State::Bound, nullptr,
                   [](JNIEnv* e, jclass c) { cJBReflUtil::getMethodSignature(e, c, nullptr, kSig); },
                   "szMethodName", 313});
  // The signature is null as well, but the assertion that fires is the one on the name.
  cases.push_back({"getMethodReturnType without a name", State::Bound, nullptr,
                   [](JNIEnv* e, jclass c) { cJBReflUtil::getMethodReturnType(e, c, nullptr, nullptr); },
                   "szMethodName", 495});
  // Third in line: the method ID and the class handle are asserted before the class name, and both
  // pass here because the helper is bound.
  cases.push_back({"getCtorSignature without a class", State::Bound, nullptr,
                   [](JNIEnv* e, jclass) { cJBReflUtil::getCtorSignature(e, nullptr, kSig); }, "szClass", 815});
  cases.push_back({"getFieldType without a name", State::Bound, nullptr,
                   [](JNIEnv* e, jclass c) { cJBReflUtil::getFieldType(e, c, nullptr, "I"); }, "sFieldName", 927});
  return cases;
}

TEST_F(ReflAssertionDeathTest, EachQueryStopsOnItsPreconditionsInOrder) {
  // A real class, which also serves as the object argument of the queries that take an object.
  jclass dog = rawFindClass("zortest/reflfix/Dog");
  for (const AssertionCase& c : assertionCases()) {
    SCOPED_TRACE(std::string(c.query) + " -> " + c.expression);
    prepare(c);
    // The query dies in a child process. This process lives on with the helper as prepared, which
    // is why restore has to follow.
    EXPECT_DEATH(c.run(env, dog), assertionPattern(c.expression, c.line));
    restore(c);
  }
}

// With no environment given, none stored and no default, the first wrapper
// that needs one reports under its name (an integer query's call under the
// query's label) and fails the environment assertion.
TEST_F(ReflAssertionDeathTest, AQueryWithoutAnyEnvironmentFailsInItsFirstWrapper) {
  jclass dog = rawFindClass("zortest/reflfix/Dog");
  struct EnvCase {
    const char* query;
    // Takes no environment, since each call passes null for it.
    std::function<void(jclass)> run;
    const char* reportedName;
  };
  // The null text arguments matter: they let an integer query go straight to its call, which
  // reports under the query's label. Given a name, the same doesClassHaveField first makes a Java
  // string and so fails in NewStringUTF.
  const EnvCase cases[] = {
      {"doesClassHaveMethod", [](jclass c) { cJBReflUtil::doesClassHaveMethod(nullptr, c, nullptr, true); },
       "doesClassHaveMethod"},
      {"doesClassHaveField", [](jclass c) { cJBReflUtil::doesClassHaveField(nullptr, c, nullptr); },
       "doesClassHaveField"},
      {"doesClassExist", [](jclass) { cJBReflUtil::doesClassExist(nullptr, nullptr); }, "doesClassExist"},
      {"isObjectAnArray", [](jclass c) { cJBReflUtil::isObjectAnArray(nullptr, c); }, "isObjectAnArray"},
      {"getObjectArrayDepth", [](jclass c) { cJBReflUtil::getObjectArrayDepth(nullptr, c); },
       "getObjectArrayDepth"},
      {"doesClassHaveMethodAndSig",
       [](jclass c) { cJBReflUtil::doesClassHaveMethodAndSig(nullptr, c, nullptr, nullptr); },
       "doesClassHaveMethodAndSig"},
      {"doesClassHaveFieldWithType",
       [](jclass c) { cJBReflUtil::doesClassHaveFieldWithType(nullptr, c, nullptr, nullptr); },
       "doesClassHaveFieldWithType"},
      {"a text query's name string", [](jclass c) { cJBReflUtil::getMethodSignature(nullptr, c, kName, nullptr); },
       "NewStringUTF"},
      {"a text query's call", [](jclass c) { cJBReflUtil::getObjectClassName(nullptr, c); },
       "CallStaticObjectMethod"},
      {"an integer query's name string", [](jclass c) { cJBReflUtil::doesClassHaveField(nullptr, c, kName); },
       "NewStringUTF"},
  };
  for (const EnvCase& c : cases) {
    SCOPED_TRACE(c.query);
    // Bound through the default environment, so none is stored; then the
    // default one goes too.
    cJBJNI::init(env);
    // The helper has to be bound, or the query would stop on its own assertions before it reached
    // a wrapper.
    ASSERT_NE(cJBReflUtil::Instance(nullptr), nullptr);
    cJBJNI::cleanup();
    // The comma expression switches the log to stderr within the dying statement, so the switch
    // happens in the child process, whose stderr is what gets matched.
    EXPECT_DEATH((zortest::logReportsToStderr(), c.run(dog)), zortest::missingEnvironmentOutput(c.reportedName));
    // Given env explicitly, because the default environment is gone by now. The next round sets
    // the default again before it binds.
    cJBReflUtil::Cleanup(env);
  }
}

}  // namespace
