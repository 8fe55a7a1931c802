#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "capture_logger.h"
#include "jni/cJBJNI.h"
#include "jvm.h"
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

class ObjectArrays : public zortest::JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    stringClass = rawFindClass("java/lang/String");
    trackerNotes().clear();
  }

  jobjectArray rawStrings(jsize length) {
    jobjectArray array = env->NewObjectArray(length, stringClass, nullptr);
    EXPECT_NE(array, nullptr);
    return array;
  }
  jstring rawString(const char* text) {
    jstring s = env->NewStringUTF(text);
    EXPECT_NE(s, nullptr);
    return s;
  }

  jclass stringClass = nullptr;
};

TEST_F(ObjectArrays, NewArrayIsAllNullInTheKindAskedFor) {
  jclass arrayClass = rawFindClass("[Ljava/lang/String;");
  for (const ReferenceKind& c : kReferenceKinds) {
    for (jsize length : {0, 3}) {
      SCOPED_TRACE("kind " + std::to_string(c.kind) + ", length " + std::to_string(length));
      jobjectArray array = cJBJNI::NewObjectArray(env, length, stringClass, c.kind, "label");
      ASSERT_NE(array, nullptr);  // an empty array too
      EXPECT_EQ(env->GetObjectRefType(array), c.type);
      auto local = static_cast<jobjectArray>(env->NewLocalRef(array));
      EXPECT_TRUE(env->IsInstanceOf(local, arrayClass));
      EXPECT_EQ(env->GetArrayLength(local), length);
      for (jsize i = 0; i < length; ++i) {
        jobject element = env->GetObjectArrayElement(local, i);
        EXPECT_EQ(element, nullptr) << i;
      }
      env->DeleteLocalRef(local);
      zortest::deleteAnyReference(env, array);
    }
  }
}

TEST_F(ObjectArrays, NewArrayAsksTheVmForNoInitialElement) {
  RecordingEnv rec(env);
  jobjectArray array = cJBJNI::NewObjectArray(rec.env(), 2, stringClass, cJBJNI::GLOBAL_REF, "mine");
  ASSERT_EQ(rec.names(), (Names{"NewObjectArray", "ExceptionCheck", "ExceptionClear",
                                "NewGlobalRef", "DeleteLocalRef"}));
  EXPECT_EQ(rec.calls()[0].args, (Args{2, number(stringClass), 0}));
  std::uintptr_t vmReference = rec.calls()[3].args.at(0);
  EXPECT_EQ(rec.calls()[4].args, Args{vmReference});
  EXPECT_NE(number(array), vmReference);
  ASSERT_FALSE(trackerNotes().empty());
  EXPECT_EQ(trackerNotes().front(),
            (TrackerNote{TrackerNote::Track, reinterpret_cast<void*>(vmReference), "mine"}));
  env->DeleteGlobalRef(array);
}

TEST_F(ObjectArrays, ArrayTheVmCannotMakeFailsAsSpecifiedWithCheckingOnAndOff) {
  {
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
        [&] { cJBJNI::NewObjectArray(env, INT_MAX, stringClass, cJBJNI::LOCAL_REF, "huge"); },
        "NewObjectArray"));
    EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
        [&] { cJBJNI::NewObjectArray(env, -1, stringClass, cJBJNI::LOCAL_REF, "negative"); },
        "NewObjectArray"));
    EXPECT_EQ(handler.classNames,
              (Names{"java.lang.OutOfMemoryError", "java.lang.NegativeArraySizeException"}));
    EXPECT_FALSE(env->ExceptionCheck());
    cJBJNI::registerExceptionHandler(nullptr);
  }
  {
    cJBJNI::suspendExceptionChecking();
    EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(
        [&] { cJBJNI::NewObjectArray(env, INT_MAX, stringClass, cJBJNI::LOCAL_REF, "huge"); },
        "NewObjectArray"));
    EXPECT_EQ(pendingClassName(), "java.lang.OutOfMemoryError");
    clearPending();
    cJBJNI::resumeExceptionChecking();
  }
  {
    RecordingEnv rec(env);
    rec.fail("NewObjectArray", Fail::Null);
    EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(
        [&] { cJBJNI::NewObjectArray(rec.env(), 1, stringClass, cJBJNI::LOCAL_REF, "label"); },
        "NewObjectArray"));
  }
}

TEST_F(ObjectArrays, ReferencesThatCannotBeMadeAreReportedUnderTheWrappersName) {
  jobjectArray strings = rawStrings(1);
  env->SetObjectArrayElement(strings, 0, rawString("x"));
  struct Case {
    const char* failing;
    int kind;
    const char* report;
  } cases[] = {{"NewGlobalRef", cJBJNI::GLOBAL_REF, "error creating GlobalRef"},
               {"NewWeakGlobalRef", cJBJNI::WEAKGLOBAL_REF, "error creating WeakGlobalRef"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    CaptureLogger log;
    RecordingEnv rec(env);
    rec.fail(c.failing, Fail::Null, -1);
    jobject made = nullptr;
    EXPECT_NO_THROW(made = cJBJNI::NewObjectArray(rec.env(), 1, stringClass, c.kind, "label"));
    EXPECT_EQ(made, nullptr);
    EXPECT_NO_THROW(made = cJBJNI::GetObjectArrayElement(rec.env(), strings, 0, c.kind, "label"));
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(log.lines()[1], std::string("ERR NewObjectArray: ") + c.report + "\n");
    EXPECT_EQ(log.lines()[3], std::string("ERR GetObjectArrayElement: ") + c.report + "\n");
  }
}

TEST_F(ObjectArrays, ElementsAreStoredAsGivenWhateverTheLabel) {
  jobjectArray array = rawStrings(2);
  jstring value = rawString("stored");
  for (const char* label : {static_cast<const char*>(nullptr), "label"}) {
    SCOPED_TRACE(label != nullptr ? label : "null label");
    env->SetObjectArrayElement(array, 1, nullptr);
    RecordingEnv rec(env);
    cJBJNI::SetObjectArrayElement(rec.env(), array, 1, value, label);
    EXPECT_EQ(rec.names(), (Names{"SetObjectArrayElement", "ExceptionCheck", "ExceptionClear"}));
    EXPECT_EQ(rec.calls()[0].args, (Args{number(array), 1, number(value)}));
    jobject stored = env->GetObjectArrayElement(array, 1);
    EXPECT_TRUE(env->IsSameObject(stored, value));
    env->DeleteLocalRef(stored);
    // The value stays the caller's local reference.
    EXPECT_EQ(env->GetObjectRefType(value), JNILocalRefType);
  }
  cJBJNI::SetObjectArrayElement(env, array, 1, nullptr, "label");
  jobject stored = env->GetObjectArrayElement(array, 1);
  EXPECT_EQ(stored, nullptr);
}

TEST_F(ObjectArrays, ElementsAreReadInTheKindAskedFor) {
  jobjectArray array = rawStrings(2);
  jstring value = rawString("element");
  env->SetObjectArrayElement(array, 1, value);
  for (const ReferenceKind& c : kReferenceKinds) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    trackerNotes().clear();
    RecordingEnv rec(env);
    jobject element = cJBJNI::GetObjectArrayElement(rec.env(), array, 1, c.kind, "label");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(env->GetObjectRefType(element), c.type);
    EXPECT_TRUE(env->IsSameObject(element, value));
    EXPECT_EQ(rec.calls()[0].name, "GetObjectArrayElement");
    EXPECT_EQ(rec.calls()[0].args, (Args{number(array), 1}));
    if (c.type == JNILocalRefType) {
      // The VM's own local reference, noted under the caller's label.
      EXPECT_EQ(rec.names(), (Names{"GetObjectArrayElement", "ExceptionCheck", "ExceptionClear"}));
      EXPECT_EQ(trackerNotes(),
                (std::vector<TrackerNote>{{TrackerNote::Track, element, "label"}}));
    } else {
      // No local reference is left: the VM's one is deleted once copied.
      ASSERT_EQ(rec.names().size(), 5u);
      std::uintptr_t vmReference = rec.calls()[3].args.at(0);
      EXPECT_EQ(rec.calls()[4].name, "DeleteLocalRef");
      EXPECT_EQ(rec.calls()[4].args, Args{vmReference});
      EXPECT_NE(number(element), vmReference);
    }
    zortest::deleteAnyReference(env, element);
  }
}

TEST_F(ObjectArrays, NullElementIsAnOrdinaryAnswer) {
  jobjectArray array = rawStrings(1);
  CaptureLogger log;
  for (int kind : {cJBJNI::LOCAL_REF, cJBJNI::GLOBAL_REF, cJBJNI::WEAKGLOBAL_REF}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    RecordingEnv rec(env);
    jobject element = reinterpret_cast<jobject>(1);
    EXPECT_NO_THROW(element = cJBJNI::GetObjectArrayElement(rec.env(), array, 0, kind, "label"));
    EXPECT_EQ(element, nullptr);
    // Nothing was made, noted or reported.
    EXPECT_EQ(rec.names(), (Names{"GetObjectArrayElement", "ExceptionCheck", "ExceptionClear"}));
  }
  EXPECT_TRUE(trackerNotes().empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ObjectArrays, IndexesOutOfRangeArriveAsJavaExceptions) {
  jobjectArray array = rawStrings(2);
  jstring value = rawString("x");
  for (jsize index : {-1, 2, INT_MAX, INT_MIN}) {
    SCOPED_TRACE("index " + std::to_string(index));
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
        [&] { cJBJNI::GetObjectArrayElement(env, array, index, cJBJNI::GLOBAL_REF, "label"); },
        "GetObjectArrayElement"));
    EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
        [&] { cJBJNI::SetObjectArrayElement(env, array, index, value, "label"); },
        "SetObjectArrayElement"));
    EXPECT_EQ(handler.classNames, (Names{"java.lang.ArrayIndexOutOfBoundsException",
                                         "java.lang.ArrayIndexOutOfBoundsException"}));
    EXPECT_FALSE(env->ExceptionCheck());
    cJBJNI::registerExceptionHandler(nullptr);
    for (jthrowable t : handler.throwables) env->DeleteLocalRef(t);
  }
}

TEST_F(ObjectArrays, ValueOfTheWrongClassIsRefused) {
  jobjectArray array = rawStrings(1);
  jobject notAString = rawFindClass("java/lang/Integer");  // a java.lang.Class
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
      [&] { cJBJNI::SetObjectArrayElement(env, array, 0, notAString, nullptr); },
      "SetObjectArrayElement"));
  EXPECT_EQ(handler.classNames, Names{"java.lang.ArrayStoreException"});
  EXPECT_FALSE(env->ExceptionCheck());
  jobject element = env->GetObjectArrayElement(array, 0);
  EXPECT_EQ(element, nullptr);
}

TEST_F(ObjectArrays, DefaultEnvironmentServesTheObjectArrayWrappers) {
  RecordingEnv rec(env);
  cJBJNI::init(rec.env());
  jstring value = rawString("x");
  jobjectArray array = cJBJNI::NewObjectArray(nullptr, 1, stringClass, cJBJNI::LOCAL_REF, nullptr);
  ASSERT_NE(array, nullptr);
  cJBJNI::SetObjectArrayElement(nullptr, array, 0, value, nullptr);
  jobject element = cJBJNI::GetObjectArrayElement(nullptr, array, 0, cJBJNI::LOCAL_REF, nullptr);
  EXPECT_TRUE(env->IsSameObject(element, value));
  EXPECT_EQ(cJBJNI::GetArrayLength(nullptr, array), 1);
  Names vmCalls;
  for (const std::string& name : rec.names()) {
    if (name != "ExceptionCheck" && name != "ExceptionClear") vmCalls.push_back(name);
  }
  EXPECT_EQ(vmCalls, (Names{"NewObjectArray", "SetObjectArrayElement", "GetObjectArrayElement",
                            "GetArrayLength"}));
}

class ArrayLength : public zortest::JvmTest {};

TEST_F(ArrayLength, IsTheVmsLengthOfAnyArray) {
  jclass stringClass = rawFindClass("java/lang/String");
  struct Case {
    jarray array;
    jsize length;
  } cases[] = {{env->NewIntArray(0), 0},
               {env->NewBooleanArray(1), 1},
               {env->NewDoubleArray(1000), 1000},
               {env->NewObjectArray(3, stringClass, nullptr), 3}};
  for (const Case& c : cases) {
    RecordingEnv rec(env);
    EXPECT_EQ(cJBJNI::GetArrayLength(rec.env(), c.array), c.length);
    EXPECT_EQ(rec.names(), (Names{"GetArrayLength", "ExceptionCheck", "ExceptionClear"}));
    EXPECT_EQ(rec.calls()[0].args, Args{number(c.array)});
  }
}

TEST_F(ArrayLength, PendingExceptionIsThrownUnderItsName) {
  jintArray array = env->NewIntArray(1);
  RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  RecordingEnv rec(env);
  rec.fail("GetArrayLength", Fail::Pending);
  EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
      [&] { cJBJNI::GetArrayLength(rec.env(), array); }, "GetArrayLength"));
  EXPECT_EQ(handler.classNames, Names{"java.lang.RuntimeException"});
  EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
