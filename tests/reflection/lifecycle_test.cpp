// The helper's singleton, its binding of the Java helper classes, teardown,
// copies and the flag variables, against the real helper classes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "capture_logger.h"
#include "jvm.h"
#include "recording_env.h"
#include "refl_support.h"
#include "tracker_spy.h"

namespace {

using zortest::CaptureLogger;
using zortest::Fail;
using zortest::RecordingEnv;
using zortest::RecordingHandler;
using zortest::ReflPeek;
using zortest::take;
using zortest::TrackerNote;
using zortest::trackerNotes;
using Names = std::vector<std::string>;

const char* const kClassNames[] = {"com/morvik/javab/ReflClass", "com/morvik/javab/ReflObject",
                                   "com/morvik/javab/ReflUtil"};

// The sixteen helper methods in binding order: class (index into
// kClassNames), name, signature.
struct HelperMethod {
  int clazz;
  const char* name;
  const char* signature;
};
const HelperMethod kMethods[] = {
    {1, "getSignatureByNameAndSig", "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;I)Ljava/lang/String;"},
    {1, "getObjectArrayDepth", "(Ljava/lang/Object;)I"},
    {1, "isObjectAnArray", "(Ljava/lang/Object;)I"},
    {1, "isObjectPrimitiveArray", "(Ljava/lang/Object;)Ljava/lang/String;"},
    {1, "doesClassHaveMethod", "(Ljava/lang/Class;Ljava/lang/String;I)I"},
    {1, "doesClassHaveField", "(Ljava/lang/Class;Ljava/lang/String;I)I"},
    {1, "doesClassExist", "(Ljava/lang/String;)I"},
    {1, "getMethodRTNameByNameAndSig", "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;I)Ljava/lang/String;"},
    {1, "getMethodNameUniqueMatch", "(Ljava/lang/Class;Ljava/lang/String;I)Ljava/lang/String;"},
    {1, "getFieldNameUniqueMatch", "(Ljava/lang/Class;Ljava/lang/String;I)Ljava/lang/String;"},
    {1, "getTypeByFieldNameAndType", "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;I)Ljava/lang/String;"},
    {1, "getTypeByFieldName", "(Ljava/lang/Class;Ljava/lang/String;I)Ljava/lang/String;"},
    {1, "doesClassHaveFieldWithType", "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;I)I"},
    {1, "doesClassHaveMethodAndSig", "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;I)I"},
    {2, "getClassName", "(Ljava/lang/Object;)Ljava/lang/String;"},
    {0, "getCtorSignatureByNameAndSig", "(Ljava/lang/String;Ljava/lang/String;I)Ljava/lang/String;"},
};

std::vector<jclass> handles() {
  return {ReflPeek::Class_ReflClass, ReflPeek::Class_ReflObject, ReflPeek::Class_ReflUtil};
}

std::vector<const zortest::JniCall*> callsOf(const RecordingEnv& rec, const std::string& name) {
  std::vector<const zortest::JniCall*> found;
  for (const zortest::JniCall& call : rec.calls()) {
    if (call.name == name) found.push_back(&call);
  }
  return found;
}

// The names of the calls that bind, in order.
Names bindingCalls(const RecordingEnv& rec) {
  Names names;
  for (const std::string& name : rec.names()) {
    if (name == "FindClass" || name == "GetStaticMethodID") names.push_back(name);
  }
  return names;
}

Names expectedBinding() {
  Names names(3, "FindClass");
  names.insert(names.end(), 16, "GetStaticMethodID");
  return names;
}

class LifecycleTest : public zortest::ReflTest {
protected:
  jclass dog() { return rawFindClass("zortest/reflfix/Dog"); }
};

TEST_F(LifecycleTest, BindsGlobalReferencesToTheThreeClassesAndTheirSixteenMethods) {
  ASSERT_NE(bind(), nullptr);
  EXPECT_TRUE(ReflPeek::isRunning());
  std::vector<jclass> bound = handles();
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(bound[i], nullptr) << kClassNames[i];
    EXPECT_EQ(env->GetObjectRefType(bound[i]), JNIGlobalRefType) << kClassNames[i];
    EXPECT_TRUE(env->IsSameObject(bound[i], rawFindClass(kClassNames[i]))) << kClassNames[i];
  }
  std::vector<jmethodID*> ids = ReflPeek::methodIDs();
  for (size_t i = 0; i < ids.size(); ++i) {
    jmethodID expected = env->GetStaticMethodID(bound[kMethods[i].clazz], kMethods[i].name,
                                                kMethods[i].signature);
    ASSERT_NE(expected, nullptr) << kMethods[i].name;
    EXPECT_EQ(*ids[i], expected) << kMethods[i].name;
  }
}

TEST_F(LifecycleTest, BindsClassesFirstThenMethodsInTableOrderUnderTheClassNames) {
  trackerNotes().clear();
  RecordingEnv rec(env);
  ASSERT_NE(cJBReflUtil::Instance(rec.env()), nullptr);
  EXPECT_EQ(bindingCalls(rec), expectedBinding());

  std::vector<jclass> bound = handles();
  std::vector<const zortest::JniCall*> lookups = callsOf(rec, "GetStaticMethodID");
  ASSERT_EQ(lookups.size(), 16u);
  for (size_t i = 0; i < lookups.size(); ++i) {
    const std::vector<std::uintptr_t>& args = lookups[i]->args;
    EXPECT_EQ(args[0], reinterpret_cast<std::uintptr_t>(bound[kMethods[i].clazz])) << i;
    EXPECT_STREQ(reinterpret_cast<const char*>(args[1]), kMethods[i].name) << i;
    EXPECT_STREQ(reinterpret_cast<const char*>(args[2]), kMethods[i].signature) << i;
  }

  // Each class: its local reference noted, the global one made and noted,
  // the local one deleted, all under the class name.
  std::vector<TrackerNote> classNotes;
  for (const TrackerNote& note : trackerNotes()) {
    if (note.label.rfind("com/morvik/javab/", 0) == 0) classNotes.push_back(note);
  }
  ASSERT_EQ(classNotes.size(), 9u);
  for (int i = 0; i < 3; ++i) {
    const TrackerNote* n = &classNotes[3 * i];
    EXPECT_EQ(n[0].op, TrackerNote::Track);
    EXPECT_EQ(n[1], (TrackerNote{TrackerNote::Track, bound[i], kClassNames[i]}));
    EXPECT_EQ(n[2], (TrackerNote{TrackerNote::Untrack, n[0].pointer, kClassNames[i]}));
    EXPECT_EQ(n[0].label, kClassNames[i]);
  }
  cJBReflUtil::Cleanup(env);
}

TEST_F(LifecycleTest, SecondInstanceReturnsTheSameObjectAndKeepsTheFirstEnvironment) {
  RecordingEnv rec(env);
  cJBReflUtil* first = cJBReflUtil::Instance(rec.env());
  ASSERT_NE(first, nullptr);
  std::vector<jclass> bound = handles();
  rec.clear();

  EXPECT_EQ(cJBReflUtil::Instance(env), first);
  EXPECT_EQ(handles(), bound);

  // A query without an environment runs on the stored one, the first call's.
  EXPECT_EQ(take(cJBReflUtil::getMethodSignature(nullptr, dog(), "bark", nullptr)), "()V");
  EXPECT_EQ(callsOf(rec, "CallStaticObjectMethodV").size(), 1u);
  cJBReflUtil::Cleanup(env);
}

TEST_F(LifecycleTest, InstanceAfterCleanupBindsAfresh) {
  ASSERT_NE(bind(), nullptr);
  cJBReflUtil::Cleanup(env);
  EXPECT_FALSE(ReflPeek::isRunning());
  {
    RecordingEnv rec(env);
    ASSERT_NE(cJBReflUtil::Instance(rec.env()), nullptr);
    EXPECT_EQ(bindingCalls(rec), expectedBinding());
    EXPECT_TRUE(ReflPeek::isRunning());
    cJBReflUtil::Cleanup(env);
  }
  ASSERT_NE(bind(), nullptr);
  EXPECT_EQ(take(cJBReflUtil::getMethodSignature(env, dog(), "bark", nullptr)), "()V");
}

TEST_F(LifecycleTest, InstanceWithoutEnvironmentBindsThroughTheDefaultAndStoresNone) {
  RecordingEnv rec(env);
  cJBJNI::init(rec.env());
  ASSERT_NE(cJBReflUtil::Instance(nullptr), nullptr);
  EXPECT_EQ(bindingCalls(rec), expectedBinding());

  // With no stored environment a query follows the default one wherever it goes.
  cJBJNI::init(env);
  rec.clear();
  EXPECT_EQ(take(cJBReflUtil::getMethodSignature(nullptr, dog(), "bark", nullptr)), "()V");
  EXPECT_TRUE(rec.calls().empty());
  cJBJNI::init(rec.env());
  EXPECT_EQ(take(cJBReflUtil::getMethodSignature(nullptr, dog(), "bark", nullptr)), "()V");
  EXPECT_EQ(callsOf(rec, "CallStaticObjectMethodV").size(), 1u);
  cJBJNI::init(env);
}

TEST_F(LifecycleTest, CleanupReleasesTheClassesInOrderWithTheCallersEnvironment) {
  ASSERT_NE(bind(), nullptr);
  std::vector<jclass> bound = handles();
  std::vector<jmethodID> ids;
  for (jmethodID* id : ReflPeek::methodIDs()) ids.push_back(*id);
  trackerNotes().clear();
  {
    RecordingEnv rec(env);
    cJBReflUtil::Cleanup(rec.env());
    std::vector<const zortest::JniCall*> deletions = callsOf(rec, "DeleteGlobalRef");
    ASSERT_EQ(deletions.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(deletions[i]->args[0], reinterpret_cast<std::uintptr_t>(bound[i])) << i;
    }
    cJBReflUtil::Cleanup(env);  // the stored environment must not outlive the recorder
  }
  std::vector<TrackerNote> expected;
  for (int i = 0; i < 3; ++i) expected.push_back({TrackerNote::Untrack, bound[i], kClassNames[i]});
  EXPECT_EQ(trackerNotes(), expected);

  EXPECT_EQ(handles(), (std::vector<jclass>{nullptr, nullptr, nullptr}));
  EXPECT_FALSE(ReflPeek::isRunning());
  std::vector<jmethodID> after;
  for (jmethodID* id : ReflPeek::methodIDs()) after.push_back(*id);
  EXPECT_EQ(after, ids);  // teardown leaves the method IDs as they were
}

TEST_F(LifecycleTest, CleanupWithoutAHelperOnlyStoresTheEnvironment) {
  cJBReflUtil* copy = new cJBReflUtil(*bind());
  cJBReflUtil::Cleanup(env);
  // Something for the copy's destructor to release, so that we see which
  // environment it uses.
  jclass held = static_cast<jclass>(env->NewGlobalRef(dog()));
  ReflPeek::Class_ReflUtil = held;
  {
    RecordingEnv rec(env);
    cJBReflUtil::Cleanup(rec.env());
    cJBReflUtil::Cleanup(nullptr);
    EXPECT_TRUE(rec.calls().empty());
    EXPECT_EQ(ReflPeek::Class_ReflUtil, held);
    delete copy;
    std::vector<const zortest::JniCall*> deletions = callsOf(rec, "DeleteGlobalRef");
    ASSERT_EQ(deletions.size(), 1u);
    EXPECT_EQ(deletions[0]->args[0], reinterpret_cast<std::uintptr_t>(held));
    cJBReflUtil::Cleanup(env);
  }
  EXPECT_EQ(ReflPeek::Class_ReflUtil, nullptr);
}

// A copy kept across Cleanup and assigned back into a later singleton hands it
// the earlier singleton's cache pointer; Cleanup must still give back each
// cache once (the sanitizer build sees a double free otherwise).
TEST_F(LifecycleTest, CopyAssignedIntoALaterSingletonDoesNotFreeACacheTwice) {
  cJBReflUtil* first = bind();
  ASSERT_NE(first, nullptr);
  cJBReflUtil saved(*first);
  cJBReflUtil::Cleanup(env);
  cJBReflUtil* second = bind();
  ASSERT_NE(second, nullptr);
  *second = saved;
  cJBReflUtil::Cleanup(env);
  EXPECT_FALSE(ReflPeek::isRunning());
}

TEST_F(LifecycleTest, CopiesShareTheStaticStateAndDestroyingOneKeepsTheHelperBound) {
  cJBReflUtil* helper = bind();
  ASSERT_NE(helper, nullptr);
  std::vector<jclass> bound = handles();
  trackerNotes().clear();
  {
    cJBReflUtil copy(*helper);
    cJBReflUtil assigned(copy);
    assigned = *helper;
    EXPECT_EQ(handles(), bound);  // copying and assigning touch nothing
  }
  {
    cJBReflUtil* onHeap = new cJBReflUtil(*helper);
    delete onHeap;  // through the virtual destructor, as a client's delete goes
  }
  // The copies are gone; the singleton still owns the classes, and the next
  // query is answered.
  EXPECT_TRUE(trackerNotes().empty());
  EXPECT_EQ(handles(), bound);
  ASSERT_TRUE(ReflPeek::isRunning());
  EXPECT_EQ(cJBReflUtil::doesClassExist(env, "java.lang.String"), 1);
  EXPECT_EQ(cJBReflUtil::Instance(env), helper);
  // Cleanup still releases them, once.
  trackerNotes().clear();
  cJBReflUtil::Cleanup(env);
  std::vector<TrackerNote> expected;
  for (int i = 0; i < 3; ++i) expected.push_back({TrackerNote::Untrack, bound[i], kClassNames[i]});
  EXPECT_EQ(trackerNotes(), expected);
  EXPECT_EQ(handles(), (std::vector<jclass>{nullptr, nullptr, nullptr}));
}

TEST(ReflFlags, AreOrdinaryIntVariablesWithTheContractValues) {
  static_assert(std::is_same<decltype(cJBReflUtil::CHECK_SUPERCLASSES), int>::value, "int");
  static_assert(!std::is_const<decltype(cJBReflUtil::RETURNTYPE_NOCHECK)>::value, "variable");
  struct Flag {
    const char* name;
    int value;
    int expected;
  };
  const Flag flags[] = {
      {"CHECK_NOSUPERCLASSES", cJBReflUtil::CHECK_NOSUPERCLASSES, 0},
      {"CHECK_SUPERCLASSES", cJBReflUtil::CHECK_SUPERCLASSES, 1},
      {"METHODNAME_MATCH_LOOSE", cJBReflUtil::METHODNAME_MATCH_LOOSE, 0},
      {"METHODNAME_MATCH_EXACTCASE", cJBReflUtil::METHODNAME_MATCH_EXACTCASE, 2},
      {"DATA_NOPROMOTION_MATCH", cJBReflUtil::DATA_NOPROMOTION_MATCH, 0},
      {"DATA_PROMOTION_MATCH", cJBReflUtil::DATA_PROMOTION_MATCH, 4},
      {"RETURNTYPE_CHECK", cJBReflUtil::RETURNTYPE_CHECK, 0},
      {"RETURNTYPE_NOCHECK", cJBReflUtil::RETURNTYPE_NOCHECK, 8},
  };
  for (const Flag& flag : flags) EXPECT_EQ(flag.value, flag.expected) << flag.name;
  EXPECT_EQ(cJBReflUtil::CHECK_SUPERCLASSES | cJBReflUtil::METHODNAME_MATCH_EXACTCASE |
                cJBReflUtil::DATA_PROMOTION_MATCH | cJBReflUtil::RETURNTYPE_NOCHECK,
            15);
}

// ---- failed bindings ------------------------------------------------------------

// A binding that fails at one of its nineteen steps (three class lookups,
// then sixteen method lookups), in one of the ways a wrapper fails.
struct BindingFailure {
  const char* function;
  int skip;
  Fail mode;
  const char* wrapperReport;
};

class FailedBindingTest : public LifecycleTest,
                          public ::testing::WithParamInterface<BindingFailure> {};

TEST_P(FailedBindingTest, ThrowsFatalWithNoClassesAndTheIDsObtainedSoFar) {
  const BindingFailure& failure = GetParam();
  ASSERT_NE(bind(), nullptr);
  std::vector<jmethodID> boundIDs;
  for (jmethodID* id : ReflPeek::methodIDs()) boundIDs.push_back(*id);
  cJBReflUtil::Cleanup(env);
  ReflPeek::forgetMethodIDs();

  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  CaptureLogger log;
  {
    RecordingEnv rec(env);
    rec.fail(failure.function, failure.mode, 1, failure.skip);
    try {
      cJBReflUtil::Instance(rec.env());
      ADD_FAILURE() << "no exception";
    } catch (cJBExceptJBFatal& e) {
      EXPECT_STREQ(e.getErrorMessage(), "JNI error initializing native IDs");
    }
    // Nothing is looked up after the failing step (the exception check may
    // look up the class it expects).
    bool classFailed = std::strcmp(failure.function, "FindClass") == 0;
    size_t steps = classFailed ? failure.skip + 1 : 3 + failure.skip + 1;
    Names expected = expectedBinding();
    expected.resize(steps);
    Names seen = bindingCalls(rec);
    seen.resize(steps);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(callsOf(rec, "GetStaticMethodID").size(), classFailed ? 0u : failure.skip + 1u);
    cJBReflUtil::Cleanup(env);
  }
  EXPECT_EQ(handles(), (std::vector<jclass>{nullptr, nullptr, nullptr}));
  EXPECT_FALSE(ReflPeek::isRunning());
  int obtained = std::strcmp(failure.function, "FindClass") == 0 ? 0 : failure.skip;
  std::vector<jmethodID*> ids = ReflPeek::methodIDs();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(*ids[i], i < obtained ? boundIDs[i] : nullptr) << kMethods[i].name;
  }
  ASSERT_GE(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[log.lines().size() - 2], failure.wrapperReport);
  EXPECT_EQ(log.lines().back(), "EXCEPTION cJBExceptJBFatal : JNI error initializing native IDs\n");
  EXPECT_EQ(handler.classNames.size(), failure.mode == Fail::Pending ? 1u : 0u);

  // No helper was kept: the next Instance tries again from the start.
  ASSERT_NE(bind(), nullptr);
  EXPECT_TRUE(ReflPeek::isRunning());
}

std::vector<BindingFailure> bindingFailures() {
  std::vector<BindingFailure> failures;
  for (int i = 0; i < 3; ++i) {
    failures.push_back({"FindClass", i, Fail::Pending, "EXCEPTION cJBExceptJavaException : FindClass\n"});
    failures.push_back({"FindClass", i, Fail::Null, "EXCEPTION cJBExceptJNIFailure : FindClass\n"});
  }
  for (int i = 0; i < 16; ++i) {
    failures.push_back({"GetStaticMethodID", i, i % 2 == 0 ? Fail::Null : Fail::Pending,
                        i % 2 == 0 ? "EXCEPTION cJBExceptJNIFailure : getMethodID\n"
                                   : "EXCEPTION cJBExceptJavaException : getMethodID\n"});
  }
  return failures;
}

INSTANTIATE_TEST_SUITE_P(EveryStep, FailedBindingTest, ::testing::ValuesIn(bindingFailures()),
                         [](const ::testing::TestParamInfo<BindingFailure>& info) {
                           return std::string(info.param.function) + std::to_string(info.param.skip) +
                                  (info.param.mode == Fail::Null ? "Null" : "Pending");
                         });

// A class whose global reference cannot be made comes back null without an
// exception; its methods are not looked up (the VM cannot take a null class).
struct MissingReference {
  int clazz;            // index into kClassNames of the class left null
  size_t lookups;       // method lookups that still happen
  bool helperReturned;  // whether Instance still answers with a helper
};

class MissingReferenceTest : public LifecycleTest,
                             public ::testing::WithParamInterface<MissingReference> {};

TEST_P(MissingReferenceTest, SkipsThatClassesMethods) {
  const MissingReference& missing = GetParam();
  RecordingEnv rec(env);
  rec.fail("NewGlobalRef", Fail::Null, 1, missing.clazz);
  CaptureLogger log;
  cJBReflUtil* helper = cJBReflUtil::Instance(rec.env());
  EXPECT_EQ(helper != nullptr, missing.helperReturned);
  EXPECT_EQ(ReflPeek::isRunning(), missing.helperReturned);
  std::vector<jclass> bound = handles();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bound[i] == nullptr, i == missing.clazz) << kClassNames[i];
  std::vector<const zortest::JniCall*> lookups = callsOf(rec, "GetStaticMethodID");
  EXPECT_EQ(lookups.size(), missing.lookups);
  for (const zortest::JniCall* call : lookups) EXPECT_NE(call->args[0], 0u);
  EXPECT_FALSE(log.lines().empty());  // the reference that could not be made is reported

  if (helper != nullptr) {
    cJBReflUtil::Cleanup(env);
  } else {
    // Whatever was bound stays bound; give it back before binding again.
    for (jclass* handle : ReflPeek::classHandles()) {
      if (*handle != nullptr) env->DeleteGlobalRef(*handle);
      *handle = nullptr;
    }
    cJBReflUtil::Cleanup(env);
  }
  EXPECT_EQ(cJBReflUtil::Instance(env) != nullptr, true);  // no helper was kept half-made
}

INSTANTIATE_TEST_SUITE_P(EachClass, MissingReferenceTest,
                         ::testing::Values(MissingReference{0, 15, false}, MissingReference{1, 2, false},
                                           MissingReference{2, 15, true}));

}  // namespace
