#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "capture_logger.h"
#include "field_fixture.h"
#include "jni/cJBJNI.h"
#include "reference_kinds.h"
#include "recording_env.h"
#include "throws.h"
#include "tracker_spy.h"

namespace {

using zortest::CaptureLogger;
using zortest::Fail;
using zortest::ReferenceKind;
using zortest::kReferenceKinds;
using zortest::number;
using zortest::RecordingEnv;
using zortest::RecordingHandler;
using zortest::throwsNamed;
using zortest::TrackerNote;
using zortest::trackerNotes;
using Names = std::vector<std::string>;
using Args = std::vector<std::uintptr_t>;

// The object-valued fields of the holder, seen through the wrappers: the
// instance fields of the object or the static fields of the class.
struct ObjectSide {
  std::string getName, setName;  // the wrappers' own names
  jobject target;
  jfieldID valueField;  // starts with a string
  jfieldID nullField;   // starts null
  std::function<jobject(JNIEnv*, jfieldID, int, const char*)> get;
  std::function<void(JNIEnv*, jfieldID, jobject)> set;
  std::function<jobject(jfieldID)> rawGet;
};

class ObjectFields : public zortest::FieldTest {
protected:
  void SetUp() override {
    FieldTest::SetUp();
    trackerNotes().clear();
  }

  std::vector<ObjectSide> sides() {
    const char* sig = "Ljava/lang/Object;";
    return {side("", holder, env->GetFieldID(holderClass, "instanceObject", sig),
                 env->GetFieldID(holderClass, "instanceNull", sig), cJBJNI::GetObjectField,
                 cJBJNI::SetObjectField, &JNINativeInterface_::GetObjectField),
            side("Static", holderClass, env->GetStaticFieldID(holderClass, "staticObject", sig),
                 env->GetStaticFieldID(holderClass, "staticNull", sig),
                 cJBJNI::GetStaticObjectField, cJBJNI::SetStaticObjectField,
                 &JNINativeInterface_::GetStaticObjectField)};
  }

  // `target` is the object or the class, `get` and `set` the wrappers and
  // `rawGet` the VM's function for that kind of field.
  template <class Target, class Get, class Set, class RawGet>
  ObjectSide side(const char* infix, Target target, jfieldID valueField, jfieldID nullField,
                  Get get, Set set, RawGet rawGet) {
    EXPECT_NE(valueField, nullptr) << infix;
    EXPECT_NE(nullField, nullptr) << infix;
    JNIEnv* e = env;
    return ObjectSide{
        std::string("Get") + infix + "ObjectField",
        std::string("Set") + infix + "ObjectField",
        target,
        valueField,
        nullField,
        [=](JNIEnv* env, jfieldID f, int kind, const char* label) {
          return get(env, target, f, kind, label);
        },
        [=](JNIEnv* env, jfieldID f, jobject v) { set(env, target, f, v); },
        [=](jfieldID f) { return (e->functions->*rawGet)(e, target, f); }};
  }

  std::string text(jobject s) { return javaString(static_cast<jstring>(s)); }
};

TEST_F(ObjectFields, ReadsComeInTheKindAskedFor) {
  for (const ObjectSide& side : sides()) {
    jobject expected = side.rawGet(side.valueField);
    for (const ReferenceKind& c : kReferenceKinds) {
      SCOPED_TRACE(side.getName + ", kind " + std::to_string(c.kind));
      trackerNotes().clear();
      RecordingEnv rec(env);
      jobject value = side.get(rec.env(), side.valueField, c.kind, "label");
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(env->GetObjectRefType(value), c.type);
      EXPECT_TRUE(env->IsSameObject(value, expected));
      ASSERT_GE(rec.calls().size(), 3u);
      EXPECT_EQ(rec.calls()[0].name, side.getName);
      EXPECT_EQ(rec.calls()[0].args, (Args{number(side.target), number(side.valueField)}));
      if (c.type == JNILocalRefType) {
        // The VM's own local reference, noted under the caller's label.
        EXPECT_EQ(rec.names(), (Names{side.getName, "ExceptionCheck", "ExceptionClear"}));
        EXPECT_EQ(trackerNotes(), (std::vector<TrackerNote>{{TrackerNote::Track, value, "label"}}));
      } else {
        // No local reference is left: the VM's one is deleted once copied.
        const char* create = c.type == JNIGlobalRefType ? "NewGlobalRef" : "NewWeakGlobalRef";
        ASSERT_EQ(rec.names(), (Names{side.getName, "ExceptionCheck", "ExceptionClear", create,
                                      "DeleteLocalRef"}));
        std::uintptr_t vmReference = rec.calls()[3].args.at(0);
        EXPECT_EQ(rec.calls()[4].args, Args{vmReference});
        EXPECT_NE(number(value), vmReference);
      }
      zortest::deleteAnyReference(env, value);
    }
    env->DeleteLocalRef(expected);
  }
}

TEST_F(ObjectFields, NullFieldGivesNullAndMakesNothing) {
  CaptureLogger log;
  for (const ObjectSide& side : sides()) {
    for (int kind : {cJBJNI::LOCAL_REF, cJBJNI::GLOBAL_REF, cJBJNI::WEAKGLOBAL_REF}) {
      SCOPED_TRACE(side.getName + ", kind " + std::to_string(kind));
      RecordingEnv rec(env);
      jobject value = reinterpret_cast<jobject>(1);
      EXPECT_NO_THROW(value = side.get(rec.env(), side.nullField, kind, "label"));
      EXPECT_EQ(value, nullptr);
      EXPECT_EQ(rec.names(), (Names{side.getName, "ExceptionCheck", "ExceptionClear"}));
    }
  }
  EXPECT_TRUE(trackerNotes().empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ObjectFields, WritesStoreTheCallersValueAndLeaveItTheCallers) {
  jstring local = env->NewStringUTF("local value");
  jobject global = env->NewGlobalRef(local);
  for (const ObjectSide& side : sides()) {
    for (jobject value : {static_cast<jobject>(local), global}) {
      SCOPED_TRACE(side.setName);
      RecordingEnv rec(env);
      side.set(rec.env(), side.valueField, value);
      EXPECT_EQ(rec.names(), (Names{side.setName, "ExceptionCheck", "ExceptionClear"}));
      EXPECT_EQ(rec.calls()[0].args,
                (Args{number(side.target), number(side.valueField), number(value)}));
      jobject stored = side.rawGet(side.valueField);
      EXPECT_TRUE(env->IsSameObject(stored, value));
      env->DeleteLocalRef(stored);
      // Read back through the wrapper: the same object.
      jobject read = side.get(env, side.valueField, cJBJNI::LOCAL_REF, nullptr);
      EXPECT_TRUE(env->IsSameObject(read, value));
      env->DeleteLocalRef(read);
    }
    // Null is stored too.
    side.set(env, side.valueField, nullptr);
    jobject stored = side.rawGet(side.valueField);
    EXPECT_EQ(stored, nullptr);
    EXPECT_EQ(side.get(env, side.valueField, cJBJNI::GLOBAL_REF, "label"), nullptr);
  }
  EXPECT_EQ(env->GetObjectRefType(local), JNILocalRefType);
  EXPECT_EQ(env->GetObjectRefType(global), JNIGlobalRefType);
  EXPECT_EQ(text(local), "local value");
  env->DeleteGlobalRef(global);
}

TEST_F(ObjectFields, ReferencesThatCannotBeMadeAreReportedUnderTheWrappersName) {
  struct Case {
    const char* failing;
    int kind;
    const char* report;
  } cases[] = {{"NewGlobalRef", cJBJNI::GLOBAL_REF, "error creating GlobalRef"},
               {"NewWeakGlobalRef", cJBJNI::WEAKGLOBAL_REF, "error creating WeakGlobalRef"}};
  for (const ObjectSide& side : sides()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(side.getName + ", " + c.failing);
      CaptureLogger log;
      RecordingEnv rec(env);
      rec.fail(c.failing, Fail::Null);
      jobject value = reinterpret_cast<jobject>(1);
      EXPECT_NO_THROW(value = side.get(rec.env(), side.valueField, c.kind, "label"));
      EXPECT_EQ(value, nullptr);
      ASSERT_FALSE(log.lines().empty());
      EXPECT_EQ(log.lines().back(), "ERR " + side.getName + ": " + c.report + "\n");
    }
  }
}

TEST_F(ObjectFields, PendingExceptionIsThrownUnderTheWrappersName) {
  jstring value = env->NewStringUTF("x");
  for (const ObjectSide& side : sides()) {
    for (bool reading : {true, false}) {
      const std::string& name = reading ? side.getName : side.setName;
      SCOPED_TRACE(name);
      RecordingHandler handler(env);
      cJBJNI::registerExceptionHandler(&handler);
      RecordingEnv rec(env);
      rec.fail(name, Fail::Pending);
      EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
          [&] {
            if (reading) {
              side.get(rec.env(), side.valueField, cJBJNI::GLOBAL_REF, "label");
            } else {
              side.set(rec.env(), side.valueField, value);
            }
          },
          name));
      EXPECT_EQ(handler.classNames, Names{"java.lang.RuntimeException"});
      EXPECT_FALSE(env->ExceptionCheck());
      cJBJNI::registerExceptionHandler(nullptr);
    }
  }
}

TEST_F(ObjectFields, UncheckedAReadGivesTheVmsNullAndTheExceptionStays) {
  for (const ObjectSide& side : sides()) {
    SCOPED_TRACE(side.getName);
    cJBJNI::suspendExceptionChecking();
    {
      RecordingEnv rec(env);
      rec.fail(side.getName, Fail::Pending);  // answers null with an exception pending
      jobject value = reinterpret_cast<jobject>(1);
      EXPECT_NO_THROW(value = side.get(rec.env(), side.valueField, cJBJNI::GLOBAL_REF, "label"));
      EXPECT_EQ(value, nullptr);
      EXPECT_EQ(rec.names(), Names{side.getName});
    }
    EXPECT_EQ(pendingClassName(), "java.lang.RuntimeException");
    clearPending();
    cJBJNI::resumeExceptionChecking();
  }
}

TEST_F(ObjectFields, DefaultEnvironmentServesTheObjectFieldWrappers) {
  RecordingEnv rec(env);
  cJBJNI::init(rec.env());
  jstring value = env->NewStringUTF("by default");
  Names expected;
  for (const ObjectSide& side : sides()) {
    side.set(nullptr, side.valueField, value);
    jobject read = side.get(nullptr, side.valueField, cJBJNI::LOCAL_REF, nullptr);
    EXPECT_TRUE(env->IsSameObject(read, value)) << side.getName;
    expected.insert(expected.end(), {side.setName, "ExceptionCheck", "ExceptionClear",
                                     side.getName, "ExceptionCheck", "ExceptionClear"});
  }
  EXPECT_EQ(rec.names(), expected);
}

}  // namespace
