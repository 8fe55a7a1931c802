#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture_logger.h"
#include "jni/cJBJNI.h"
#include "jvm.h"
#include "recording_env.h"
#include "thrown.h"
#include "tracker_spy.h"

namespace {

using zortest::CaptureLogger;
using zortest::Fail;
using zortest::number;
using zortest::RecordingEnv;
using zortest::RecordingHandler;
using zortest::thrown;
using zortest::TrackerNote;
using zortest::trackerNotes;
using Names = std::vector<std::string>;

// NewObjectV with the arguments after `label` as its va_list.
jobject newObjectV(JNIEnv* env, jclass cls, jmethodID ctor, int kind, const char* label, ...) {
  va_list args;
  va_start(args, label);
  // A va_list has to be ended in the function that started it, on each way out. The wrapper
  // reports failures by C++ exception, so the exception is caught here, the list ended and the
  // same exception passed on for the test to examine.
  try {
    jobject result = cJBJNI::NewObjectV(env, cls, ctor, kind, label, args);
    va_end(args);
    return result;
  } catch (...) {
    va_end(args);
    throw;
  }
}

// Written with slashes because they also go straight to the VM, which does not accept dots. The
// instance tests rely on Square being a subclass of Shape and on Unrelated being no supertype of
// Square.
constexpr const char* kShape = "zortest/classes/Shape";
constexpr const char* kSquare = "zortest/classes/Square";
constexpr const char* kUnrelated = "zortest/classes/Unrelated";

// Holds the raw helpers. They call the VM through env and not through the wrappers, so what they
// do shows up neither in a test's RecordingEnv nor in the tracker's notes.
class ClassesTest : public zortest::JvmTest {
protected:
  void SetUp() override {
    zortest::JvmTest::SetUp();
    // Tests address the notes by index and compare their exact number, so anything noted before
    // the test body has to go.
    trackerNotes().clear();
  }

  // Needs a class with a constructor that takes no arguments. The result is a plain local
  // reference, which the tests leave to the frame.
  jobject newObject(const char* className) {
    jclass c = rawFindClass(className);
    jmethodID ctor = env->GetMethodID(c, "<init>", "()V");
    jobject o = env->NewObject(c, ctor);
    EXPECT_FALSE(env->ExceptionCheck());
    return o;
  }

  // A class of BrokenInit, loaded but not initialised.
  jclass uninitialized(const char* dottedName) {
    jclass host = rawFindClass("zortest/classes/BrokenInit");
    // The Class object comes from a static Java method of the host class because FindClass would
    // run the nested class's initialiser at once, and the tests need that to happen later, inside
    // the wrapper they call.
    jmethodID get =
        env->GetStaticMethodID(host, "uninitialized", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring name = env->NewStringUTF(dottedName);
    auto c = static_cast<jclass>(env->CallStaticObjectMethod(host, get, name));
    EXPECT_FALSE(env->ExceptionCheck());
    return c;
  }

  // The class name of the pending exception, which is then cleared.
  std::string takePending() {
    // The name is read before the clearing, since afterwards there is no pending throwable left to
    // ask. Tests that suspend checking use this both to see which error was left behind and to
    // leave the thread fit for further JNI calls.
    std::string name = pendingClassName();
    clearPending();
    return name;
  }

  bool isA(jobject ref, jobjectRefType type) { return env->GetObjectRefType(ref) == type; }
};

// ---- class names -------------------------------------------------------------

TEST(ClassName, DotsBecomeSlashesInTheCallersBuffer) {
  // Each dot is replaced on its own and neighbours are not merged, so "a..b." gives "a//b/". The
  // block cases are 16 characters with the dot last, 18 characters with dots at index 0 and 17,
  // and 32 dots in a row.
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {{"java.lang.String", "java/lang/String"},
               {"java/lang/String", "java/lang/String"},
               {"zortest.classes.Shape", "zortest/classes/Shape"},
               {"a..b.", "a//b/"},
               {"Outer$Inner", "Outer$Inner"},
               {"", ""},
               // Dots at either edge of 16-byte blocks and in the tail after them.
               {"abcdefghijklmno.", "abcdefghijklmno/"},
               {".bcdefghijklmnopq.", "/bcdefghijklmnopq/"},
               {"com.example.deeply.nested.pkg.Klass$Inner.x",
                "com/example/deeply/nested/pkg/Klass$Inner/x"},
               {"................................", "////////////////////////////////"}};
  for (const Case& c : cases) {
    // Exactly strlen + 1 bytes, starting with something that is not a name:
    // the sanitizer build sees any write past the end.
    std::vector<char> storage(std::strlen(c.name) + 1, '#');
    char* buffer = storage.data();
    cJBJNI::createFullyQualifiedClassname(c.name, &buffer);
    // The function receives the address of the buffer pointer and could therefore put another
    // buffer in its place; the caller's own must still be there.
    EXPECT_EQ(buffer, storage.data());
    EXPECT_STREQ(buffer, c.expected) << c.name;
  }
}

TEST(ClassName, NullNameLeavesAnEmptyName) {
  // The buffer starts as "xyz", so reading an empty string afterwards shows that a terminator was
  // written at index 0 and the buffer not merely left as it was.
  char storage[4] = {'x', 'y', 'z', '\0'};
  char* buffer = storage;
  cJBJNI::createFullyQualifiedClassname(nullptr, &buffer);
  EXPECT_STREQ(storage, "");
}

// ---- FindClass ---------------------------------------------------------------

TEST_F(ClassesTest, DottedAndSlashedNamesFindTheSameClassAndLeaveTheNameAlone) {
  // A writable array, not a pointer to a literal, so that a conversion done in place would show up
  // as changed text in the check after the call.
  char dotted[] = "zortest.classes.Shape";
  jclass fromDotted = cJBJNI::FindClass(env, dotted, cJBJNI::LOCAL_REF, "test");
  EXPECT_STREQ(dotted, "zortest.classes.Shape");
  jclass fromSlashed = cJBJNI::FindClass(env, kShape, cJBJNI::LOCAL_REF, "test");
  ASSERT_NE(fromDotted, nullptr);
  ASSERT_NE(fromSlashed, nullptr);
  EXPECT_TRUE(env->IsSameObject(fromDotted, fromSlashed));
  EXPECT_TRUE(env->IsSameObject(fromDotted, rawFindClass(kShape)));
  EXPECT_TRUE(isA(fromDotted, JNILocalRefType));
}

TEST_F(ClassesTest, FindClassUsesTheDefaultEnvironment) {
  RecordingEnv rec(env);
  // The recorder is made the default environment and the call then passes null, so the recorded
  // calls show that the wrapper fell back on the default.
  cJBJNI::init(rec.env());
  jclass c = cJBJNI::FindClass(nullptr, "java.lang.String", cJBJNI::LOCAL_REF, "test");
  EXPECT_TRUE(env->IsSameObject(c, rawFindClass("java/lang/String")));
  // This is the usual trace of a successful call: the VM function, one check, then a clear even
  // though nothing is pending. The other tests expect the same three entries.
  EXPECT_EQ(rec.names(), (Names{"FindClass", "ExceptionCheck", "ExceptionClear"}));
}

TEST_F(ClassesTest, OnlyGlobalAndWeakGlobalKindsChangeTheReference) {
  // Kinds 0 and 99 stand for values the wrapper does not convert: they give the local reference
  // back just as LOCAL_REF, STRING_REF and CLIENT_REF do, without an error.
  struct Case {
    int kind;
    jobjectRefType type;
  } cases[] = {{cJBJNI::LOCAL_REF, JNILocalRefType},     {cJBJNI::STRING_REF, JNILocalRefType},
               {cJBJNI::CLIENT_REF, JNILocalRefType},    {0, JNILocalRefType},
               {99, JNILocalRefType},                    {cJBJNI::GLOBAL_REF, JNIGlobalRefType},
               {cJBJNI::WEAKGLOBAL_REF, JNIWeakGlobalRefType}};
  for (const Case& c : cases) {
    jclass found = cJBJNI::FindClass(env, kSquare, c.kind, "kinds");
    ASSERT_NE(found, nullptr) << c.kind;
    EXPECT_EQ(env->GetObjectRefType(found), c.type) << c.kind;
    EXPECT_TRUE(env->IsSameObject(found, rawFindClass(kSquare))) << c.kind;
    // Global and weak references outlive the frame and each has its own delete function, so they
    // are released here by type; the local ones go with the frame.
    if (c.type == JNIGlobalRefType) env->DeleteGlobalRef(found);
    if (c.type == JNIWeakGlobalRefType) env->DeleteWeakGlobalRef(found);
  }
}

TEST_F(ClassesTest, FindClassHandsTheVmATemporaryCopyAndGivesItBackFirst) {
  RecordingEnv rec(env);
  const char* name = "zortest.classes.Shape";
  jclass c = cJBJNI::FindClass(rec.env(), name, cJBJNI::LOCAL_REF, "mine");
  ASSERT_EQ(rec.names(), (Names{"FindClass", "ExceptionCheck", "ExceptionClear"}));
  ASSERT_EQ(trackerNotes().size(), 3u);
  // The buffer's address cannot be known beforehand, so it is taken from the first note and the
  // later ones are held against it. The order matters too: the buffer is given back before the
  // class reference is tracked.
  const void* buffer = trackerNotes()[0].pointer;
  EXPECT_EQ(trackerNotes(), (std::vector<TrackerNote>{{TrackerNote::Track, buffer, "allocate"},
                                                      {TrackerNote::Untrack, buffer, "free"},
                                                      {TrackerNote::Track, c, "mine"}}));
  // The VM must have been given the tracked buffer, and not the caller's own string, which would
  // still contain dots.
  EXPECT_EQ(rec.calls()[0].args[0], number(buffer));
  EXPECT_NE(rec.calls()[0].args[0], number(name));
}

TEST_F(ClassesTest, GlobalAndWeakResultsLeaveNoLocalReference) {
  struct Case {
    int kind;
    const char* create;
    jobjectRefType type;
  } cases[] = {{cJBJNI::GLOBAL_REF, "NewGlobalRef", JNIGlobalRefType},
               {cJBJNI::WEAKGLOBAL_REF, "NewWeakGlobalRef", JNIWeakGlobalRefType}};
  for (const Case& c : cases) {
    trackerNotes().clear();
    RecordingEnv rec(env);
    jclass result = cJBJNI::FindClass(rec.env(), kShape, c.kind, "keep");
    // The new reference is made before the local one is deleted; the other way round the VM would
    // be asked to convert a reference that is no longer valid.
    ASSERT_EQ(rec.names(), (Names{"FindClass", "ExceptionCheck", "ExceptionClear", c.create,
                                  "DeleteLocalRef"}))
        << c.create;
    // The reference converted is the one the VM's FindClass returned (the
    // tracker saw it on entry), and exactly that one is deleted.
    ASSERT_EQ(trackerNotes().size(), 5u);
    // Notes 0 and 1 belong to the name buffer, so the local reference is note 2, the converted one
    // note 3 and the release of the local note 4. In the recorded calls, index 3 is the creation
    // and index 4 the deletion.
    const void* local = trackerNotes()[2].pointer;
    EXPECT_EQ(rec.calls()[3].args[0], number(local));
    EXPECT_EQ(rec.calls()[4].args[0], number(local));
    EXPECT_EQ(trackerNotes()[2], (TrackerNote{TrackerNote::Track, local, "keep"}));
    EXPECT_EQ(trackerNotes()[3], (TrackerNote{TrackerNote::Track, result, "keep"}));
    EXPECT_EQ(trackerNotes()[4], (TrackerNote{TrackerNote::Untrack, local, "keep"}));
    EXPECT_NE(static_cast<const void*>(result), local);
    EXPECT_EQ(env->GetObjectRefType(result), c.type);
    EXPECT_TRUE(env->IsSameObject(result, rawFindClass(kShape)));
    if (c.kind == cJBJNI::GLOBAL_REF) env->DeleteGlobalRef(result);
    else env->DeleteWeakGlobalRef(result);
  }
}

TEST_F(ClassesTest, ThousandsOfGlobalLookupsInOneFrameKeepNoLocals) {
  // A local reference left behind per call would exceed the frame's 128 and
  // make -Xcheck:jni complain.
  for (int i = 0; i < 3000; ++i) {
    // Each round makes one global and one weak lookup, 6000 conversions in all, and releases both
    // results through the wrappers, so that only a forgotten local reference could pile up.
    jclass global = cJBJNI::FindClass(env, "zortest.classes.Shape", cJBJNI::GLOBAL_REF, "loop");
    ASSERT_NE(global, nullptr);
    cJBJNI::DeleteGlobalRef(env, global, "loop");
    jclass weak = cJBJNI::FindClass(env, kSquare, cJBJNI::WEAKGLOBAL_REF, "loop");
    ASSERT_NE(weak, nullptr);
    cJBJNI::DeleteWeakGlobalRef(env, weak, "loop");
  }
}

TEST_F(ClassesTest, MissingClassIsAJavaExceptionOrWhileSuspendedAFailure) {
  RecordingHandler handler(env);
  // With checking on, the pending Java error goes to this handler, is cleared and becomes a
  // cJBExceptJavaException. With checking suspended, the same missing class is noticed only by its
  // null result, which gives a cJBExceptJNIFailure instead.
  cJBJNI::registerExceptionHandler(&handler);
  CaptureLogger log;
  EXPECT_EQ(thrown([&] { cJBJNI::FindClass(env, "zortest.classes.Missing", 1, "x"); }),
            "cJBExceptJavaException: FindClass");
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(handler.classNames, Names{"java.lang.NoClassDefFoundError"});
  EXPECT_EQ(log.lines(), Names{"EXCEPTION cJBExceptJavaException : FindClass\n"});

  cJBJNI::suspendExceptionChecking();
  EXPECT_EQ(thrown([&] { cJBJNI::FindClass(env, "zortest/classes/Missing", 1, "x"); }),
            "cJBExceptJNIFailure: FindClass");
  cJBJNI::resumeExceptionChecking();
  // While checking was suspended nobody cleared the error, so it is still pending and has to be
  // taken here. The handler's count stays at 1, from the first half of the test.
  EXPECT_EQ(takePending(), "java.lang.NoClassDefFoundError");
  EXPECT_EQ(handler.throwables.size(), 1u);
}

TEST_F(ClassesTest, ClassWhoseInitialiserThrowsIsAJavaExceptionFromFindClass) {
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  EXPECT_EQ(thrown([&] {
              // A Java class gets one attempt at initialisation: after a failure later uses raise
              // NoClassDefFoundError instead of ExceptionInInitializerError. That is why this test
              // names a nested class of its own.
              cJBJNI::FindClass(env, "zortest.classes.BrokenInit$ForFindClass", 1, "x");
            }),
            "cJBExceptJavaException: FindClass");
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(handler.classNames, Names{"java.lang.ExceptionInInitializerError"});
}

TEST_F(ClassesTest, NullClassNameIsRefusedWithoutAskingTheVm) {
  CaptureLogger log;
  RecordingEnv rec(env);
  EXPECT_EQ(thrown([&] { cJBJNI::FindClass(rec.env(), nullptr, cJBJNI::GLOBAL_REF, "x"); }),
            "cJBExceptJNIFailure: FindClass");
  jobject square = newObject(kSquare);
  // The cast picks the overload that takes a class name, since a bare nullptr would fit the jclass
  // one equally well.
  EXPECT_EQ(thrown([&] { cJBJNI::IsInstanceOf(rec.env(), square, static_cast<const char*>(nullptr)); }),
            "cJBExceptJNIFailure: IsInstanceOf");
  // Not even an ExceptionCheck may be recorded, as the null name is refused before the VM is asked
  // anything. The object for the second call was made through env, so it does not appear here.
  EXPECT_TRUE(rec.calls().empty());  // that no name buffer is obtained either: classes_callbacks
  EXPECT_EQ(log.lines(), (Names{"EXCEPTION cJBExceptJNIFailure : FindClass\n",
                                "EXCEPTION cJBExceptJNIFailure : IsInstanceOf\n"}));
}

TEST_F(ClassesTest, NativeExceptionFromTheVmCallStillGivesTheBufferBack) {
  RecordingEnv rec(env);
  // In this mode the recorder leaves the VM call by a C++ exception, so the name buffer can be
  // given back only if the wrapper cleans up while the stack unwinds.
  rec.fail("FindClass", Fail::Throw);
  EXPECT_THROW(cJBJNI::FindClass(rec.env(), kShape, cJBJNI::LOCAL_REF, "x"), std::runtime_error);
  // Just the pair for the buffer: the lookup returned no class, so there is no third note for a
  // result.
  ASSERT_EQ(trackerNotes().size(), 2u);
  EXPECT_EQ(trackerNotes()[0].label, "allocate");
  EXPECT_EQ(trackerNotes()[1], (TrackerNote{TrackerNote::Untrack, trackerNotes()[0].pointer,
                                            "free"}));
}

// ---- VM failures of the wrappers that return a new reference -------------------

class ReferenceWrappers : public ClassesTest {
protected:
  // Brings wrappers with different parameters to one signature, so the failure tests can run
  // through a table. The name has to match the VM function exactly, because it is also what the
  // recorder is told to fail.
  struct Wrapper {
    const char* name;  // also the VM function and the message
    jobject (ReferenceWrappers::*call)(JNIEnv*, int kind);
  };

  jobject callFindClass(JNIEnv* e, int kind) {
    return cJBJNI::FindClass(e, kSquare, kind, "label");
  }
  // Class and constructor come from the raw env and only the wrapper gets e. The first call
  // recorded is therefore the wrapper's own, which the failure tests depend on.
  jobject callNewObjectA(JNIEnv* e, int kind) {
    jclass c = rawFindClass(kShape);
    jmethodID ctor = env->GetMethodID(c, "<init>", "(I)V");
    jvalue args[1];
    args[0].i = 5;
    return cJBJNI::NewObjectA(e, c, ctor, kind, "label", args);
  }
  jobject callNewObjectV(JNIEnv* e, int kind) {
    jclass c = rawFindClass(kShape);
    return newObjectV(e, c, env->GetMethodID(c, "<init>", "(I)V"), kind, "label", jint{5});
  }
  jobject callNewObject(JNIEnv* e, int kind) {
    jclass c = rawFindClass(kShape);
    return cJBJNI::NewObject(e, c, env->GetMethodID(c, "<init>", "(I)V"), kind, "label", jint{5});
  }
  // The object is made through env for the same reason: GetObjectClass must be the first entry in
  // the recorder.
  jobject callGetObjectClass(JNIEnv* e, int kind) {
    jobject square = newObject(kSquare);
    return cJBJNI::GetObjectClass(e, square, kind, "label");
  }

  const std::vector<Wrapper> wrappers{{"FindClass", &ReferenceWrappers::callFindClass},
                                      {"NewObjectA", &ReferenceWrappers::callNewObjectA},
                                      {"NewObjectV", &ReferenceWrappers::callNewObjectV},
                                      // the plain form is NewObjectV after its first step
                                      {"NewObjectV", &ReferenceWrappers::callNewObject},
                                      {"GetObjectClass", &ReferenceWrappers::callGetObjectClass}};
};

TEST_F(ReferenceWrappers, EmptyResultIsAFailureAndARaisedExceptionAJavaException) {
  struct Case {
    Fail mode;
    const char* type;
  } cases[] = {{Fail::Null, "cJBExceptJNIFailure"}, {Fail::Pending, "cJBExceptJavaException"}};
  for (const Wrapper& w : wrappers) {
    for (const Case& c : cases) {
      RecordingEnv rec(env);
      rec.fail(w.name, c.mode);
      EXPECT_EQ(thrown([&] { (this->*w.call)(rec.env(), cJBJNI::GLOBAL_REF); }),
                std::string(c.type) + ": " + w.name);
      EXPECT_FALSE(env->ExceptionCheck());
      Names names = rec.names();
      ASSERT_FALSE(names.empty());
      EXPECT_EQ(names[0], w.name);
      // No global reference of the result; a Java exception's throwable gets
      // one, which the thrown exception carries.
      EXPECT_EQ(std::count(names.begin(), names.end(), "NewGlobalRef"),
                c.mode == Fail::Pending ? 1 : 0)
          << w.name;
    }
  }
}

TEST_F(ReferenceWrappers, ReferenceThatCannotBeMadeIsNullAfterTwoReports) {
  struct Case {
    int kind;
    const char* create;
    const char* what;
  } cases[] = {{cJBJNI::GLOBAL_REF, "NewGlobalRef", "GlobalRef"},
               {cJBJNI::WEAKGLOBAL_REF, "NewWeakGlobalRef", "WeakGlobalRef"}};
  for (const Wrapper& w : wrappers) {
    for (const Case& c : cases) {
      CaptureLogger log;
      RecordingEnv rec(env);
      rec.fail(c.create, Fail::Null);
      // Unlike a failure of the VM call itself, this one is not thrown: the caller gets null and
      // has to test for it.
      jobject result = (this->*w.call)(rec.env(), c.kind);
      EXPECT_EQ(result, nullptr) << w.name << " " << c.create;
      const std::string slotOperation =
          c.kind == cJBJNI::GLOBAL_REF ? "setGlobalReference" : "setWeakGlobalReference";
      // Two lines for one failure: the first from the step that makes the reference, the second
      // from the wrapper, under its own name. With a global kind and FindClass they mention
      // setGlobalReference and then "FindClass: error creating GlobalRef".
      EXPECT_EQ(log.lines(),
                (Names{"ERR -cJBJNI::" + slotOperation + " error creating " + c.what + "\n",
                       std::string("ERR ") + w.name + ": error creating " + c.what + "\n"}));
      // The local reference is deleted all the same.
      Names names = rec.names();
      // The next check steps back two from the end of the list, which is valid only if there are
      // at least two entries.
      ASSERT_GE(names.size(), 2u);
      EXPECT_EQ((Names{names.end() - 2, names.end()}), (Names{c.create, "DeleteLocalRef"}));
      // The last two calls must have been given the same reference: the one that could not be
      // converted is the one deleted.
      EXPECT_EQ(rec.calls().back().args[0], rec.calls()[rec.calls().size() - 2].args[0]);
    }
  }
}

// ---- member IDs ----------------------------------------------------------------

enum class Lookup { Method, StaticMethod, Field, StaticField };

// Method and field IDs are different pointer types; returning both as void* lets one table drive
// all four lookups. A failed lookup leaves by exception, not by a null result.
void* lookUp(Lookup lookup, JNIEnv* env, jclass c, const char* name, const char* sig) {
  switch (lookup) {
    case Lookup::Method: return cJBJNI::GetMethodID(env, c, name, sig);
    case Lookup::StaticMethod: return cJBJNI::GetStaticMethodID(env, c, name, sig);
    case Lookup::Field: return cJBJNI::GetFieldID(env, c, name, sig);
    case Lookup::StaticField: return cJBJNI::GetStaticFieldID(env, c, name, sig);
  }
  // Each enumerator has returned above; this line only gives the function a defined end for a
  // value outside the enum.
  return nullptr;
}

TEST_F(ClassesTest, MemberLookupsReturnTheVmsIds) {
  jclass shape = rawFindClass(kShape);
  jclass square = rawFindClass(kSquare);
  const char* describe = "(Ljava/lang/String;)Ljava/lang/String;";
  // The expected ID is asked from the VM with the same class, name and signature, so the
  // comparison shows that the wrapper passes the ID on unchanged.
  EXPECT_EQ(cJBJNI::GetMethodID(env, shape, "getSides", "()I"),
            env->GetMethodID(shape, "getSides", "()I"));
  EXPECT_EQ(cJBJNI::GetMethodID(env, square, "getSides", "()I"),
            env->GetMethodID(square, "getSides", "()I"));
  EXPECT_EQ(cJBJNI::GetStaticMethodID(env, shape, "describe", describe),
            env->GetStaticMethodID(shape, "describe", describe));
  EXPECT_EQ(cJBJNI::GetFieldID(env, square, "sides", "I"), env->GetFieldID(square, "sides", "I"));
  EXPECT_EQ(cJBJNI::GetStaticFieldID(env, shape, "created", "I"),
            env->GetStaticFieldID(shape, "created", "I"));
}

TEST_F(ClassesTest, MissingMemberIsAFailureWithoutHandlerOrPendingException) {
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  // Static and instance lookups share their message, so the text tells methods from fields but not
  // which of the two wrappers failed.
  const std::string method = "cJBExceptJNIFailure: getMethodID";
  const std::string field = "cJBExceptJNIFailure: getFieldID objectID=s NULL";
  struct Case {
    Lookup lookup;
    const char* name;
    const char* sig;
    // A reference to one of the two strings above, which therefore have to be declared before the
    // table and live as long as it does.
    const std::string& expected;
  } cases[] = {
      {Lookup::Method, "noSuchMethod", "()I", method},
      {Lookup::Method, "getSides", "()J", method},  // wrong signature
      {Lookup::Method, "describe", "(Ljava/lang/String;)Ljava/lang/String;", method},  // static
      {Lookup::StaticMethod, "noSuchMethod", "()V", method},
      {Lookup::StaticMethod, "getSides", "()I", method},  // an instance method
      {Lookup::Field, "noSuchField", "I", field},
      {Lookup::Field, "sides", "J", field},
      {Lookup::Field, "created", "I", field},  // static
      {Lookup::StaticField, "noSuchField", "I", field},
      {Lookup::StaticField, "sides", "I", field},  // an instance field
  };
  jclass square = rawFindClass(kSquare);
  for (const Case& c : cases) {
    CaptureLogger log;
    EXPECT_EQ(thrown([&] { lookUp(c.lookup, env, square, c.name, c.sig); }), c.expected)
        << c.name << c.sig;
    EXPECT_FALSE(env->ExceptionCheck());
    // Cuts off the exception type, because the log puts " : " between type and message where
    // thrown() puts ": ". From "cJBExceptJNIFailure: getMethodID" the colon is at index 19, and
    // the text from 21 on is "getMethodID".
    const std::string message = c.expected.substr(c.expected.find(": ") + 2);
    EXPECT_EQ(log.lines(), Names{"EXCEPTION cJBExceptJNIFailure : " + message + "\n"});
  }
  // The VM raised an error for each of these cases, but a missing member is an expected outcome
  // here, so the wrapper clears that error itself and the handler hears nothing of it.
  EXPECT_TRUE(handler.throwables.empty());
}

TEST_F(ClassesTest, LookupsCallTheirVmFunctionAndAcceptOnlyTheirError) {
  struct Case {
    Lookup lookup;
    const char* vmFunction;
    // The error class the wrapper compares the pending exception with, in the slashed form in
    // which it goes to FindClass.
    const char* expectedError;
    const char* name;  // found
    const char* sig;
  } cases[] = {
      {Lookup::Method, "GetMethodID", "java/lang/NoSuchMethodError", "getSides", "()I"},
      {Lookup::StaticMethod, "GetStaticMethodID", "java/lang/NoSuchMethodError", "describe",
       "(Ljava/lang/String;)Ljava/lang/String;"},
      {Lookup::Field, "GetFieldID", "java/lang/NoSuchFieldError", "sides", "I"},
      {Lookup::StaticField, "GetStaticFieldID", "java/lang/NoSuchFieldError", "created", "I"},
  };
  jclass shape = rawFindClass(kShape);
  for (const Case& c : cases) {
    {
      RecordingEnv rec(env);
      EXPECT_NE(lookUp(c.lookup, rec.env(), shape, c.name, c.sig), nullptr);
      EXPECT_EQ(rec.names(), (Names{c.vmFunction, "ExceptionCheck", "ExceptionClear"}));
      // Name and signature arrive as the very pointers the caller passed. Member lookups make no
      // converted copy, unlike FindClass with its class name.
      EXPECT_EQ(rec.calls()[0].args,
                (std::vector<std::uintptr_t>{number(shape), number(c.name), number(c.sig)}));
    }
    {
      // A dotted signature reaches the VM as it is (and matches nothing).
      RecordingEnv rec(env);
      const char* dotted = "(Ljava.lang.String;)V";
      EXPECT_NE(thrown([&] { lookUp(c.lookup, rec.env(), shape, c.name, dotted); }),
                "nothing thrown");
      // The pending error is fetched and cleared first, because the VM may not be asked for a
      // class while an exception is pending. Then the expected error class is looked up and the
      // throwable tested against it. The two deletions at the end match the two local references
      // obtained on the way, from ExceptionOccurred and from FindClass.
      EXPECT_EQ(rec.names(), (Names{c.vmFunction, "ExceptionCheck", "ExceptionOccurred",
                                    "ExceptionClear", "FindClass", "ExceptionCheck",
                                    "IsInstanceOf", "ExceptionClear", "DeleteLocalRef",
                                    "DeleteLocalRef"}));
      EXPECT_EQ(rec.calls()[0].args[2], number(dotted));
      // Call 4 is the FindClass from the sequence above, and its first argument is the name of the
      // error class that counts as "not found".
      EXPECT_STREQ(reinterpret_cast<const char*>(rec.calls()[4].args[0]), c.expectedError);
    }
  }
}

TEST_F(ClassesTest, OtherErrorsOfALookupAreJavaExceptions) {
  struct Case {
    Lookup lookup;
    const char* vmFunction;
    const char* expected;
  } cases[] = {
      {Lookup::Method, "GetMethodID", "cJBExceptJavaException: getMethodID"},
      {Lookup::StaticMethod, "GetStaticMethodID", "cJBExceptJavaException: getMethodID"},
      {Lookup::Field, "GetFieldID", "cJBExceptJavaException: getFieldID"},
      {Lookup::StaticField, "GetStaticFieldID", "cJBExceptJavaException: getFieldID"}};
  jclass shape = rawFindClass(kShape);
  for (const Case& c : cases) {
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    RecordingEnv rec(env);
    // A RuntimeException is not the error that stands for a missing member, so it must reach the
    // handler and surface as a cJBExceptJavaException.
    rec.fail(c.vmFunction, Fail::Pending);  // raises a RuntimeException
    EXPECT_EQ(thrown([&] { lookUp(c.lookup, rec.env(), shape, "x", "I"); }), c.expected);
    EXPECT_EQ(handler.classNames, Names{"java.lang.RuntimeException"});
    EXPECT_FALSE(env->ExceptionCheck());
  }
}

TEST_F(ClassesTest, StaticInitialiserThatThrowsReachesTheHandler) {
  // Each lookup gets its own nested class, as the first failed initialisation uses the class up: a
  // second try on the same one would raise a different error.
  struct Case {
    const char* className;
    Lookup lookup;
    const char* name;
    const char* sig;
    const char* expected;
  } cases[] = {{"zortest.classes.BrokenInit$ForMethod", Lookup::StaticMethod, "value", "()I",
                "cJBExceptJavaException: getMethodID"},
               {"zortest.classes.BrokenInit$ForField", Lookup::StaticField, "value", "I",
                "cJBExceptJavaException: getFieldID"}};
  for (const Case& c : cases) {
    // The class must still be uninitialised at this point, since it is the static lookup that sets
    // off the initialiser and has to deal with its exception.
    jclass broken = uninitialized(c.className);
    ASSERT_NE(broken, nullptr);
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    EXPECT_EQ(thrown([&] { lookUp(c.lookup, env, broken, c.name, c.sig); }), c.expected);
    EXPECT_EQ(handler.classNames, Names{"java.lang.ExceptionInInitializerError"});
    EXPECT_FALSE(env->ExceptionCheck());
  }
}

TEST_F(ClassesTest, WhileSuspendedAMissingMemberLeavesTheErrorPending) {
  jclass shape = rawFindClass(kShape);
  // With checking suspended the wrapper does not look at the pending error at all; the null ID
  // alone makes it throw.
  cJBJNI::suspendExceptionChecking();
  EXPECT_EQ(thrown([&] { cJBJNI::GetStaticMethodID(env, shape, "nope", "()V"); }),
            "cJBExceptJNIFailure: getMethodID");
  cJBJNI::resumeExceptionChecking();
  // Taken before the next lookup, which would otherwise enter the VM with an exception already
  // pending.
  EXPECT_EQ(takePending(), "java.lang.NoSuchMethodError");
  cJBJNI::suspendExceptionChecking();
  EXPECT_EQ(thrown([&] { cJBJNI::GetFieldID(env, shape, "nope", "I"); }),
            "cJBExceptJNIFailure: getFieldID objectID=s NULL");
  cJBJNI::resumeExceptionChecking();
  EXPECT_EQ(takePending(), "java.lang.NoSuchFieldError");
}

// ---- objects -----------------------------------------------------------------

TEST_F(ClassesTest, NewObjectARunsTheConstructorWithTheArguments) {
  jclass shape = rawFindClass(kShape);
  jmethodID ctor = env->GetMethodID(shape, "<init>", "(I)V");
  jfieldID sides = env->GetFieldID(shape, "sides", "I");
  jvalue args[1];
  // The constructor's signature is (I)V, so the value belongs in the union's int member; the VM
  // picks the member by signature and cannot check it.
  args[0].i = 7;
  jobject local = cJBJNI::NewObjectA(env, shape, ctor, cJBJNI::LOCAL_REF, "obj", args);
  ASSERT_NE(local, nullptr);
  EXPECT_TRUE(isA(local, JNILocalRefType));
  EXPECT_EQ(env->GetIntField(local, sides), 7);

  RecordingEnv rec(env);
  args[0].i = 9;
  jobject global = cJBJNI::NewObjectA(rec.env(), shape, ctor, cJBJNI::GLOBAL_REF, "obj", args);
  EXPECT_EQ(rec.names(), (Names{"NewObjectA", "ExceptionCheck", "ExceptionClear", "NewGlobalRef",
                                "DeleteLocalRef"}));
  // The argument array reaches the VM as the caller's own pointer, not as a copy.
  EXPECT_EQ(rec.calls()[0].args,
            (std::vector<std::uintptr_t>{number(shape), number(ctor), number(args)}));
  ASSERT_NE(global, nullptr);
  EXPECT_TRUE(isA(global, JNIGlobalRefType));
  EXPECT_EQ(env->GetIntField(global, sides), 9);
  env->DeleteGlobalRef(global);
}

// The three forms of object creation, each given the constructor's one int.
struct NewObjectForm {
  // Serves only to name the form in test output. It differs from the name below for NewObject,
  // which reports its failures as NewObjectV.
  const char* wrapper;
  const char* name;  // in its exceptions, and the VM function it calls
  std::function<jobject(JNIEnv*, jclass, jmethodID, int kind, jint)> call;
};

// Each entry wraps the same int in the way its form wants it: as a jvalue array, as a va_list or
// as a plain variadic argument. The tests can then treat the three alike.
const NewObjectForm kNewObjectForms[] = {
    {"NewObjectA", "NewObjectA",
     [](JNIEnv* e, jclass c, jmethodID m, int k, jint i) {
       jvalue args[1];
       args[0].i = i;
       return cJBJNI::NewObjectA(e, c, m, k, "obj", args);
     }},
    {"NewObjectV", "NewObjectV",
     [](JNIEnv* e, jclass c, jmethodID m, int k, jint i) { return newObjectV(e, c, m, k, "obj", i); }},
    {"NewObject", "NewObjectV",
     [](JNIEnv* e, jclass c, jmethodID m, int k, jint i) {
       return cJBJNI::NewObject(e, c, m, k, "obj", i);
     }},
};

TEST_F(ClassesTest, EveryFormOfNewObjectRunsTheConstructorAndGivesTheKindAskedFor) {
  jclass shape = rawFindClass(kShape);
  jmethodID ctor = env->GetMethodID(shape, "<init>", "(I)V");
  jfieldID sides = env->GetFieldID(shape, "sides", "I");
  for (const NewObjectForm& form : kNewObjectForms) {
    SCOPED_TRACE(form.wrapper);
    jobject local = form.call(env, shape, ctor, cJBJNI::LOCAL_REF, 11);
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(isA(local, JNILocalRefType));
    EXPECT_EQ(env->GetIntField(local, sides), 11);
    env->DeleteLocalRef(local);
    RecordingEnv rec(env);
    jobject weak = form.call(rec.env(), shape, ctor, cJBJNI::WEAKGLOBAL_REF, 12);
    EXPECT_EQ(rec.names(), (Names{form.name, "ExceptionCheck", "ExceptionClear",
                                  "NewWeakGlobalRef", "DeleteLocalRef"}));
    EXPECT_TRUE(isA(weak, JNIWeakGlobalRefType));
    // A weak global reference does not keep its object alive, so the field is read through a local
    // reference made from it.
    jobject strong = env->NewLocalRef(weak);
    EXPECT_EQ(env->GetIntField(strong, sides), 12);
    env->DeleteLocalRef(strong);
    env->DeleteWeakGlobalRef(weak);
  }
}

TEST_F(ClassesTest, EveryFormOfNewObjectRefusesANullClassWithoutAVmCall) {
  jclass shape = rawFindClass(kShape);
  jmethodID ctor = env->GetMethodID(shape, "<init>", "(I)V");
  for (const NewObjectForm& form : kNewObjectForms) {
    RecordingEnv rec(env);
    // The refusal by NewObject also carries the name NewObjectV, because the class is checked in
    // the step the two share and not in NewObject's own first one.
    EXPECT_EQ(thrown([&] { form.call(rec.env(), nullptr, ctor, cJBJNI::LOCAL_REF, 1); }),
              std::string("cJBExceptJNIFailure: ") + form.name);
    EXPECT_TRUE(rec.calls().empty()) << form.wrapper;
  }
}

TEST_F(ClassesTest, ConstructorThatThrowsOrAnAbstractClassIsAJavaException) {
  // The tests pass -1 in both cases. Shape's constructor rejects it, while the constructor of
  // AbstractShape takes no arguments, so the value is not used and the VM refuses to create the
  // object at all.
  struct Case {
    const char* className;
    const char* ctorSig;
    const char* pending;
  } cases[] = {{kShape, "(I)V", "java.lang.IllegalArgumentException"},
               {"zortest/classes/AbstractShape", "()V", "java.lang.InstantiationException"}};
  for (const Case& c : cases) {
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    jclass cls = rawFindClass(c.className);
    jmethodID ctor = env->GetMethodID(cls, "<init>", c.ctorSig);
    for (const NewObjectForm& form : kNewObjectForms) {
      // One handler serves all three forms, so its list is emptied each time and must then hold
      // exactly one name.
      handler.classNames.clear();
      EXPECT_EQ(thrown([&] { form.call(env, cls, ctor, cJBJNI::LOCAL_REF, -1); }),
                std::string("cJBExceptJavaException: ") + form.name);
      EXPECT_EQ(handler.classNames, Names{c.pending}) << form.wrapper;
      EXPECT_FALSE(env->ExceptionCheck());
    }
  }
}

TEST_F(ClassesTest, GetObjectClassGivesTheObjectsOwnClass) {
  jobject square = newObject(kSquare);
  jclass local = cJBJNI::GetObjectClass(env, square, cJBJNI::LOCAL_REF, "cls");
  EXPECT_TRUE(env->IsSameObject(local, rawFindClass(kSquare)));
  // Shape is the superclass, so this rules out an answer that is merely a type the object fits.
  EXPECT_FALSE(env->IsSameObject(local, rawFindClass(kShape)));
  EXPECT_TRUE(isA(local, JNILocalRefType));
  jclass weak = cJBJNI::GetObjectClass(env, square, cJBJNI::WEAKGLOBAL_REF, "cls");
  EXPECT_TRUE(isA(weak, JNIWeakGlobalRefType));
  // IsSameObject compares what the references point to, so a weak and a local reference to one
  // class count as equal.
  EXPECT_TRUE(env->IsSameObject(weak, local));
  env->DeleteWeakGlobalRef(weak);
}

// ---- instance tests ------------------------------------------------------------

TEST_F(ClassesTest, IsInstanceOfWithAClassHandleAsksTheVmOnly) {
  jobject square = newObject(kSquare);
  jobject shape = newObject(kShape);
  // A null object counts as an instance of whatever class is asked for, as JNI defines it, even of
  // Unrelated.
  struct Case {
    jobject object;
    const char* className;
    bool expected;
  } cases[] = {{square, kShape, true},       {square, kSquare, true},
               {shape, kSquare, false},      {square, kUnrelated, false},
               {nullptr, kUnrelated, true},  {shape, "java/lang/Object", true}};
  for (const Case& c : cases) {
    jclass cls = rawFindClass(c.className);
    RecordingEnv rec(env);
    EXPECT_EQ(cJBJNI::IsInstanceOf(rec.env(), c.object, cls), c.expected) << c.className;
    // No ExceptionCheck follows, unlike after the lookups: the VM's answer is returned as it is.
    EXPECT_EQ(rec.names(), Names{"IsInstanceOf"});
  }
}

TEST_F(ClassesTest, IsInstanceOfByNameReturnsTheClassForInstances) {
  jobject square = newObject(kSquare);
  // The result doubles as the answer: non-null means yes and is the class itself. The null object
  // again fits the class asked for, so it too gets a reference back.
  struct Case {
    jobject object;
    const char* name;
    const char* className;
  } cases[] = {{square, "zortest.classes.Shape", kShape},
               {square, kSquare, kSquare},
               {nullptr, "zortest.classes.Unrelated", kUnrelated}};
  for (const Case& c : cases) {
    trackerNotes().clear();
    jclass found = cJBJNI::IsInstanceOf(env, c.object, c.name);
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_TRUE(env->IsSameObject(found, rawFindClass(c.className))) << c.name;
    EXPECT_TRUE(isA(found, JNILocalRefType));
    // Found as a local reference under the wrapper's name; not deleted.
    ASSERT_EQ(trackerNotes().size(), 3u);
    EXPECT_EQ(trackerNotes()[2], (TrackerNote{TrackerNote::Track, found, "IsInstanceOf"}));
  }
}

TEST_F(ClassesTest, IsInstanceOfByNameDeletesTheClassOfANonInstance) {
  jobject shape = newObject(kShape);
  RecordingEnv rec(env);
  // Null means "not an instance". The caller has nothing to release then, so the wrapper must drop
  // the class it looked up.
  EXPECT_EQ(cJBJNI::IsInstanceOf(rec.env(), shape, "zortest.classes.Square"), nullptr);
  ASSERT_EQ(rec.names(), (Names{"FindClass", "ExceptionCheck", "ExceptionClear", "IsInstanceOf",
                                "DeleteLocalRef"}));
  // The wrapper does not return this class, so its reference is read from the recorded
  // IsInstanceOf arguments, then matched with the one deleted and the one in the tracker's notes.
  const std::uintptr_t cls = rec.calls()[3].args[1];
  EXPECT_EQ(rec.calls()[3].args[0], number(shape));
  EXPECT_EQ(rec.calls()[4].args[0], cls);
  ASSERT_EQ(trackerNotes().size(), 4u);
  EXPECT_EQ(trackerNotes()[2],
            (TrackerNote{TrackerNote::Track, reinterpret_cast<void*>(cls), "IsInstanceOf"}));
  EXPECT_EQ(trackerNotes()[3],
            (TrackerNote{TrackerNote::Untrack, reinterpret_cast<void*>(cls), "IsInstanceOf"}));
}

TEST_F(ClassesTest, IsInstanceOfAMissingClassEndsWithFindClassesException) {
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  jobject square = newObject(kSquare);
  // The exception names FindClass because the lookup inside fails by its own rules and its
  // exception passes through. A null name is different: IsInstanceOf refuses that itself, under
  // its own name.
  EXPECT_EQ(thrown([&] { cJBJNI::IsInstanceOf(env, square, "zortest.classes.Missing"); }),
            "cJBExceptJavaException: FindClass");
  EXPECT_EQ(handler.classNames, Names{"java.lang.NoClassDefFoundError"});
  EXPECT_FALSE(env->ExceptionCheck());
}

// ---- Throw, EnsureLocalCapacity ---------------------------------------------

TEST_F(ClassesTest, ThrowLeavesTheThrowablePending) {
  jclass runtime = rawFindClass("java/lang/RuntimeException");
  jmethodID ctor = env->GetMethodID(runtime, "<init>", "()V");
  auto throwable = static_cast<jthrowable>(env->NewObject(runtime, ctor));
  RecordingEnv rec(env);
  EXPECT_NO_THROW(cJBJNI::Throw(rec.env(), throwable));
  // Throw must not be followed by the usual check and clear, which would take away the very
  // exception the caller wanted to leave pending.
  EXPECT_EQ(rec.names(), Names{"Throw"});
  ASSERT_TRUE(env->ExceptionCheck());
  jthrowable pending = env->ExceptionOccurred();
  // Cleared before the comparison, since IsSameObject is not among the calls JNI permits while an
  // exception is pending.
  env->ExceptionClear();
  EXPECT_TRUE(env->IsSameObject(pending, throwable));
}

TEST_F(ClassesTest, ThrowRefusedByTheVmIsAFailure) {
  jclass runtime = rawFindClass("java/lang/RuntimeException");
  jmethodID ctor = env->GetMethodID(runtime, "<init>", "()V");
  auto throwable = static_cast<jthrowable>(env->NewObject(runtime, ctor));
  RecordingEnv rec(env);
  // The recorder makes Throw return an error status. That status alone leads to the exception, as
  // no ExceptionCheck is recorded.
  rec.fail("Throw", Fail::Error);
  EXPECT_EQ(thrown([&] { cJBJNI::Throw(rec.env(), throwable); }), "cJBExceptJNIFailure: Throw");
  EXPECT_EQ(rec.names(), Names{"Throw"});
}

TEST_F(ClassesTest, EnsureLocalCapacityReservesRoomAndReturnsTheVmsStatus) {
  RecordingEnv rec(env);
  EXPECT_EQ(cJBJNI::EnsureLocalCapacity(rec.env(), 600), 0);
  EXPECT_EQ(rec.names(), (Names{"EnsureLocalCapacity", "ExceptionCheck", "ExceptionClear"}));
  EXPECT_EQ(rec.calls()[0].args[0], 600u);
  // The room is really there: under -Xcheck:jni 500 more locals than the
  // frame's 128 would otherwise be reported.
  jclass shape = rawFindClass(kShape);
  for (int i = 0; i < 500; ++i) env->NewLocalRef(shape);

  // HotSpot refuses more than its limit (65536) with JNI_ERR and no exception.
  EXPECT_EQ(cJBJNI::EnsureLocalCapacity(env, INT_MAX), JNI_ERR);
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(ClassesTest, EnsureLocalCapacityChecksForExceptions) {
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  {
    // The exception is raised by the recorder here, and the check after the call turns it into a
    // cJBExceptJavaException after telling the handler.
    RecordingEnv rec(env);
    rec.fail("EnsureLocalCapacity", Fail::Pending);
    EXPECT_EQ(thrown([&] { cJBJNI::EnsureLocalCapacity(rec.env(), 10); }),
              "cJBExceptJavaException: EnsureLocalCapacity");
    EXPECT_EQ(handler.classNames, Names{"java.lang.RuntimeException"});
  }
  cJBJNI::suspendExceptionChecking();
  {
    RecordingEnv rec(env);
    rec.fail("EnsureLocalCapacity", Fail::Error);
    EXPECT_EQ(cJBJNI::EnsureLocalCapacity(rec.env(), 10), JNI_ERR);
    // This mode comes second because it leaves a Java exception pending. The wrapper still returns
    // 0, so while checking is suspended the status does not reveal it.
    rec.fail("EnsureLocalCapacity", Fail::Pending);
    EXPECT_EQ(cJBJNI::EnsureLocalCapacity(rec.env(), 10), 0);
    // Just the two VM calls: suspending leaves out the check and the clear altogether, and does
    // not merely ignore their outcome.
    EXPECT_EQ(rec.names(), (Names{"EnsureLocalCapacity", "EnsureLocalCapacity"}));
  }
  cJBJNI::resumeExceptionChecking();
  EXPECT_EQ(takePending(), "java.lang.RuntimeException");
  // The one throwable is from the first block; the exception raised during suspension did not
  // reach the handler.
  EXPECT_EQ(handler.throwables.size(), 1u);
}

// ---- RegisterNative ------------------------------------------------------------

struct NativeCalls {
  int count = 0;
  int a = 0;
  int b = 0;
};
// A native method is given no context pointer of the test's choosing, so what it received has to
// be passed back through a global.
NativeCalls g_native;

jint JNICALL combineImpl(JNIEnv*, jclass, jint a, jint b) {
  ++g_native.count;
  g_native.a = a;
  g_native.b = b;
  // The result depends on the order of the arguments: 3 and 4 give 34, and swapped they would give
  // 43.
  return a * 10 + b;
}

// The result holds only the pointers it is given, so the strings must outlive its use; the tests
// pass literals. The casts are needed because the JNI struct declares its text fields without
// const.
JNINativeMethod nativeMethod(const char* name, const char* sig, void* fn) {
  JNINativeMethod m;
  m.name = const_cast<char*>(name);
  m.signature = const_cast<char*>(sig);
  m.fnPtr = fn;
  return m;
}

TEST_F(ClassesTest, RegisteredNativeRunsWhenJavaCallsIt) {
  jclass host = rawFindClass("zortest/classes/NativeHost");
  RecordingEnv rec(env);
  cJBJNI::RegisterNative(rec.env(), host,
                         nativeMethod("combine", "(II)I", reinterpret_cast<void*>(&combineImpl)));
  EXPECT_EQ(rec.names(), (Names{"RegisterNatives", "ExceptionCheck", "ExceptionClear"}));
  EXPECT_EQ(rec.calls()[0].args[0], number(host));
  // The wrapper takes a single method by value while the VM function wants an array and its
  // length, so the length must be 1.
  EXPECT_EQ(rec.calls()[0].args[2], 1u);

  // Reset right before the call, so that the count of 1 below can come only from this invocation.
  g_native = NativeCalls{};
  jmethodID callCombine = env->GetStaticMethodID(host, "callCombine", "(II)I");
  // The call goes through an ordinary Java method, which calls the native one. This shows the
  // registration works from Java code: 3 and 4 give 34 in the native function, and 1034 comes
  // back.
  jint result = env->CallStaticIntMethod(host, callCombine, 3, 4);
  ASSERT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(result, 1034);  // Java adds 1000 to what the native method returned
  EXPECT_EQ(g_native.count, 1);
  EXPECT_EQ(g_native.a, 3);
  EXPECT_EQ(g_native.b, 4);
}

TEST_F(ClassesTest, RegisteringWhatTheClassDoesNotDeclareIsAJavaException) {
  jclass host = rawFindClass("zortest/classes/NativeHost");
  // Three ways to miss: a name the class does not have, the right name with a wrong signature, and
  // a method that exists but is not native. The VM answers all three with NoSuchMethodError.
  struct Case {
    const char* name;
    const char* sig;
  } cases[] = {{"noSuchMethod", "(II)I"}, {"combine", "(I)I"}, {"callCombine", "(II)I"}};
  for (const Case& c : cases) {
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    JNINativeMethod m = nativeMethod(c.name, c.sig, reinterpret_cast<void*>(&combineImpl));
    EXPECT_EQ(thrown([&] { cJBJNI::RegisterNative(env, host, m); }),
              "cJBExceptJavaException: RegisterNative")
        << c.name << c.sig;
    EXPECT_EQ(handler.classNames, Names{"java.lang.NoSuchMethodError"});
    EXPECT_FALSE(env->ExceptionCheck());
  }
  cJBJNI::suspendExceptionChecking();
  // RegisterNative returns nothing, so during suspension a failed registration shows only as the
  // pending Java error. Whoever calls it in that state has to look for the error afterwards.
  EXPECT_NO_THROW(cJBJNI::RegisterNative(
      env, host, nativeMethod("noSuchMethod", "()V", reinterpret_cast<void*>(&combineImpl))));
  cJBJNI::resumeExceptionChecking();
  EXPECT_EQ(takePending(), "java.lang.NoSuchMethodError");
}

}  // namespace
