#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <type_traits>
#include <vector>

#include "capture_logger.h"
#include "jni/cJBJNI.h"
#include "jvm.h"
#include "reference_kinds.h"
#include "primitives.h"
#include "recording_env.h"
#include "throws.h"
#include "tracker_spy.h"

namespace {

using zortest::bitsOf;
using zortest::CaptureLogger;
using zortest::Fail;
using zortest::javaBitsOf;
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

// The wrappers of one element type, and the VM's own functions to check them
// against.
template <class T>
struct ArrayApi;

#define ZORTEST_ARRAY_API(Name, Type, ArrayType)                                     \
  template <>                                                                        \
  struct ArrayApi<Type> {                                                            \
    using Array = ArrayType;                                                         \
    static constexpr const char* name = #Name;                                       \
    static constexpr auto getRegion = &cJBJNI::Get##Name##ArrayRegion;               \
    static constexpr auto setRegion = &cJBJNI::Set##Name##ArrayRegion;               \
    static constexpr auto newArray = &cJBJNI::New##Name##Array;                      \
    static constexpr auto getElements = &cJBJNI::Get##Name##ArrayElements;           \
    static constexpr auto releaseElements = &cJBJNI::Release##Name##ArrayElements;   \
    static constexpr auto getArray = &cJBJNI::Get##Name##Array;                      \
    static constexpr auto rawNew = &JNINativeInterface_::New##Name##Array;           \
    static constexpr auto rawGetRegion = &JNINativeInterface_::Get##Name##ArrayRegion; \
    static constexpr auto rawSetRegion = &JNINativeInterface_::Set##Name##ArrayRegion; \
    static constexpr auto rawGetElements = &JNINativeInterface_::Get##Name##ArrayElements; \
    static constexpr auto rawReleaseElements =                                       \
        &JNINativeInterface_::Release##Name##ArrayElements;                          \
  };
ZOR_EBUTIL_JNI_PRIMITIVES(ZORTEST_ARRAY_API)
#undef ZORTEST_ARRAY_API

template <class T>
class PrimitiveArrays : public zortest::JvmTest {
protected:
  using Api = ArrayApi<T>;
  using Array = typename Api::Array;

  // A value that no test stores, to see what a wrapper left alone.
  static constexpr T kUntouched = T(7);

  void SetUp() override {
    JvmTest::SetUp();
    trackerNotes().clear();
  }

  static std::string wrapper(const char* prefix, const char* suffix) {
    return std::string(prefix) + Api::name + suffix;
  }

  // The edge values of T; booleans also as bytes other than 0 and 1, which
  // must cross as they are.
  static std::vector<T> values() {
    std::vector<T> v = zortest::edgeValues<T>();
    if constexpr (std::is_same_v<T, jboolean>) {
      v.push_back(2);
      v.push_back(0xFF);
    }
    return v;
  }

  Array rawNew(jsize length) {
    Array array = (env->functions->*Api::rawNew)(env, length);
    EXPECT_NE(array, nullptr);
    return array;
  }
  std::vector<T> rawRead(Array array) {
    std::vector<T> v(static_cast<size_t>(env->GetArrayLength(array)));
    (env->functions->*Api::rawGetRegion)(env, array, 0, static_cast<jsize>(v.size()), v.data());
    return v;
  }
  void rawWrite(Array array, const std::vector<T>& v) {
    (env->functions->*Api::rawSetRegion)(env, array, 0, static_cast<jsize>(v.size()), v.data());
  }

  // What Java code reads at each index of `array`.
  std::vector<jlong> javaView(Array array) {
    jclass view = rawFindClass("zortest/arrays/ArrayView");
    jmethodID bitsAt = env->GetStaticMethodID(view, "bitsAt", "(Ljava/lang/Object;I)J");
    std::vector<jlong> result;
    for (jsize i = 0; i < env->GetArrayLength(array); ++i) {
      result.push_back(env->CallStaticLongMethod(view, bitsAt, array, i));
      EXPECT_FALSE(env->ExceptionCheck());
    }
    env->DeleteLocalRef(view);
    return result;
  }

  static std::vector<std::uint64_t> bits(const std::vector<T>& v) {
    std::vector<std::uint64_t> result;
    for (T x : v) result.push_back(bitsOf(x));
    return result;
  }
  static std::vector<jlong> javaBits(const std::vector<T>& v) {
    std::vector<jlong> result;
    for (T x : v) result.push_back(javaBitsOf(x));
    return result;
  }
  // Java has no boolean other than false and true, so only canonical values
  // can be compared with what Java reads.
  static bool javaCanSee(const std::vector<T>& v) {
    for (T x : v) {
      if (std::is_same_v<T, jboolean> && x > 1) return false;
    }
    return true;
  }

  // The tracker's notes other than those of the exception messages' memory.
  static std::vector<TrackerNote> referenceNotes() {
    std::vector<TrackerNote> result;
    for (const TrackerNote& note : trackerNotes()) {
      if (note.label != "allocate" && note.label != "free") result.push_back(note);
    }
    return result;
  }
};

TYPED_TEST_SUITE(PrimitiveArrays, zortest::PrimitiveTypes);

TYPED_TEST(PrimitiveArrays, NewArrayComesInTheKindAskedForWithZeroedElements) {
  using T = TypeParam;
  JNIEnv* env = this->env;
  std::string arrayClass = std::string("[") + zortest::signatureOf<T>();
  jclass expectedClass = this->rawFindClass(arrayClass.c_str());
  for (const ReferenceKind& c : kReferenceKinds) {
    for (int length : {0, 3}) {
      SCOPED_TRACE("kind " + std::to_string(c.kind) + ", length " + std::to_string(length));
      jobject array = TestFixture::Api::newArray(env, length, c.kind, "label");
      ASSERT_NE(array, nullptr);  // an empty array too
      EXPECT_EQ(env->GetObjectRefType(array), c.type);
      // A weak reference is used through a local one, as JNI asks.
      auto local = static_cast<typename TestFixture::Array>(env->NewLocalRef(array));
      EXPECT_TRUE(env->IsInstanceOf(local, expectedClass));
      EXPECT_EQ(env->GetArrayLength(local), length);
      for (T element : this->rawRead(local)) EXPECT_EQ(bitsOf(element), bitsOf(T()));
      env->DeleteLocalRef(local);
      zortest::deleteAnyReference(env, array);
    }
  }
}

TYPED_TEST(PrimitiveArrays, NewArrayHandsTheVmsReferenceToTheKindConversion) {
  JNIEnv* env = this->env;
  {
    RecordingEnv rec(env);
    jobject array = TestFixture::Api::newArray(rec.env(), 2, cJBJNI::LOCAL_REF, "mine");
    EXPECT_EQ(rec.names(), (Names{this->wrapper("New", "Array"), "ExceptionCheck",
                                  "ExceptionClear"}));
    EXPECT_EQ(rec.calls()[0].args, Args{2});
    EXPECT_EQ(trackerNotes(), (std::vector<TrackerNote>{{TrackerNote::Track, array, "mine"}}));
    env->DeleteLocalRef(array);
  }
  struct Case {
    int kind;
    const char* create;
  } cases[] = {{cJBJNI::GLOBAL_REF, "NewGlobalRef"}, {cJBJNI::WEAKGLOBAL_REF, "NewWeakGlobalRef"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.create);
    trackerNotes().clear();
    RecordingEnv rec(env);
    jobject array = TestFixture::Api::newArray(rec.env(), 2, c.kind, "mine");
    ASSERT_EQ(rec.names(), (Names{this->wrapper("New", "Array"), "ExceptionCheck",
                                  "ExceptionClear", c.create, "DeleteLocalRef"}));
    // The VM's local reference is the one made global and then deleted.
    std::uintptr_t vmReference = rec.calls()[3].args.at(0);
    EXPECT_EQ(rec.calls()[4].args, Args{vmReference});
    EXPECT_NE(number(array), vmReference);
    ASSERT_FALSE(trackerNotes().empty());
    EXPECT_EQ(trackerNotes().front(),
              (TrackerNote{TrackerNote::Track, reinterpret_cast<void*>(vmReference), "mine"}));
    zortest::deleteAnyReference(env, array);
  }
}

TYPED_TEST(PrimitiveArrays, GlobalArrayThatCannotBeMadeIsReportedAndNull) {
  CaptureLogger log;
  RecordingEnv rec(this->env);
  rec.fail("NewGlobalRef", Fail::Null);
  jobject array = nullptr;
  EXPECT_NO_THROW(array = TestFixture::Api::newArray(rec.env(), 2, cJBJNI::GLOBAL_REF, "label"));
  EXPECT_EQ(array, nullptr);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines().back(), "ERR " + this->wrapper("New", "Array") + ": error creating GlobalRef\n");
}

TYPED_TEST(PrimitiveArrays, RegionsAndWholeReadsCarryEdgeValuesUnchanged) {
  using T = TypeParam;
  JNIEnv* env = this->env;
  const std::vector<T> values = this->values();
  const jsize n = static_cast<jsize>(values.size());
  auto array = this->rawNew(n);

  // Into Java, with any label.
  for (const char* label : {static_cast<const char*>(nullptr), "label"}) {
    this->rawWrite(array, std::vector<T>(values.size(), T()));
    std::vector<T> source = values;
    TestFixture::Api::setRegion(env, array, 0, n, source.data(), label);
    EXPECT_EQ(this->bits(this->rawRead(array)), this->bits(values));
    EXPECT_EQ(this->bits(source), this->bits(values));  // only read
    if (this->javaCanSee(values)) {
      EXPECT_EQ(this->javaView(array), this->javaBits(values));
    }
  }
  // A part in the middle; the rest stays.
  std::vector<T> expected = values;
  expected[1] = values[0];
  expected[2] = values[1];
  std::vector<T> part = {values[0], values[1]};
  TestFixture::Api::setRegion(env, array, 1, 2, part.data(), "label");
  EXPECT_EQ(this->bits(this->rawRead(array)), this->bits(expected));

  // Out of Java: the whole array, exactly n elements.
  const std::vector<T> reversed(values.rbegin(), values.rend());
  this->rawWrite(array, reversed);
  std::vector<T> buf(values.size() + 1, TestFixture::kUntouched);
  TestFixture::Api::getArray(env, array, buf.data());
  EXPECT_EQ(this->bits(std::vector<T>(buf.begin(), buf.end() - 1)), this->bits(reversed));
  EXPECT_EQ(bitsOf(buf.back()), bitsOf(TestFixture::kUntouched));

  // A region from index 1, n - 2 elements long.
  std::fill(buf.begin(), buf.end(), TestFixture::kUntouched);
  TestFixture::Api::getRegion(env, array, 1, n - 2, buf.data());
  std::vector<T> expectedRegion(reversed.begin() + 1, reversed.end() - 1);
  expectedRegion.resize(buf.size(), TestFixture::kUntouched);
  EXPECT_EQ(this->bits(buf), this->bits(expectedRegion));
}

TYPED_TEST(PrimitiveArrays, EmptyRegionClearsOnlyTheFirstElementAndToleratesANullBuffer) {
  using T = TypeParam;
  JNIEnv* env = this->env;
  auto array = this->rawNew(3);
  this->rawWrite(array, {T(1), T(1), T(1)});
  for (jsize start : {0, 3}) {
    SCOPED_TRACE("start " + std::to_string(start));
    T buf[2] = {TestFixture::kUntouched, TestFixture::kUntouched};
    TestFixture::Api::getRegion(env, array, start, 0, buf);
    EXPECT_EQ(bitsOf(buf[0]), bitsOf(T()));
    EXPECT_EQ(bitsOf(buf[1]), bitsOf(TestFixture::kUntouched));
    // JNI accepts a null buffer for an empty region.
    EXPECT_NO_THROW(TestFixture::Api::getRegion(env, array, start, 0, nullptr));
    EXPECT_NO_THROW(TestFixture::Api::setRegion(env, array, start, 0, nullptr, nullptr));
  }
  EXPECT_EQ(this->bits(this->rawRead(array)), this->bits({T(1), T(1), T(1)}));

  // The whole of an empty array stores nothing.
  auto empty = this->rawNew(0);
  T buf[1] = {TestFixture::kUntouched};
  TestFixture::Api::getArray(env, empty, buf);
  EXPECT_EQ(bitsOf(buf[0]), bitsOf(TestFixture::kUntouched));
  EXPECT_NO_THROW(TestFixture::Api::getArray(env, empty, nullptr));
}

TYPED_TEST(PrimitiveArrays, OutOfRangeRegionsArriveAsJavaExceptions) {
  using T = TypeParam;
  JNIEnv* env = this->env;
  auto array = this->rawNew(4);
  const std::vector<T> ones(4, T(1));
  this->rawWrite(array, ones);
  struct Case {
    jsize start, len;
  } cases[] = {{-1, 1}, {0, 5}, {4, 1}, {3, 2}, {0, -1}, {1, INT_MAX}, {INT_MIN, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + ", len " + std::to_string(c.len));
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    std::vector<T> buf(5, TestFixture::kUntouched);
    EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
        [&] { TestFixture::Api::getRegion(env, array, c.start, c.len, buf.data()); },
        this->wrapper("Get", "ArrayRegion")));
    // The first element was cleared before the VM refused the region.
    EXPECT_EQ(bitsOf(buf[0]), bitsOf(T()));
    for (size_t i = 1; i < buf.size(); ++i) {
      EXPECT_EQ(bitsOf(buf[i]), bitsOf(TestFixture::kUntouched)) << i;
    }
    std::fill(buf.begin(), buf.end(), TestFixture::kUntouched);
    EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
        [&] { TestFixture::Api::setRegion(env, array, c.start, c.len, buf.data(), "label"); },
        this->wrapper("Set", "ArrayRegion")));
    EXPECT_EQ(this->bits(this->rawRead(array)), this->bits(ones));
    EXPECT_EQ(handler.classNames, (Names{"java.lang.ArrayIndexOutOfBoundsException",
                                         "java.lang.ArrayIndexOutOfBoundsException"}));
    EXPECT_FALSE(env->ExceptionCheck());
    cJBJNI::registerExceptionHandler(nullptr);
    for (jthrowable t : handler.throwables) env->DeleteLocalRef(t);
  }
}

TYPED_TEST(PrimitiveArrays, RegionCallsReachTheVmAsGiven) {
  using T = TypeParam;
  auto array = this->rawNew(3);
  std::vector<T> buf(3, T(1));
  RecordingEnv rec(this->env);
  TestFixture::Api::setRegion(rec.env(), array, 1, 2, buf.data(), "label");
  TestFixture::Api::getRegion(rec.env(), array, 0, 3, buf.data());
  const std::string set = this->wrapper("Set", "ArrayRegion");
  const std::string get = this->wrapper("Get", "ArrayRegion");
  EXPECT_EQ(rec.names(), (Names{set, "ExceptionCheck", "ExceptionClear", get, "ExceptionCheck",
                                "ExceptionClear"}));
  EXPECT_EQ(rec.calls()[0].args, (Args{number(array), 1, 2, number(buf.data())}));
  EXPECT_EQ(rec.calls()[3].args, (Args{number(array), 0, 3, number(buf.data())}));
  EXPECT_EQ(this->bits(buf), this->bits({T(), T(1), T(1)}));
}

TYPED_TEST(PrimitiveArrays, WholeReadTakesTheLengthFirstThenTheRegion) {
  using T = TypeParam;
  auto array = this->rawNew(3);
  std::vector<T> buf(3, TestFixture::kUntouched);
  RecordingEnv rec(this->env);
  TestFixture::Api::getArray(rec.env(), array, buf.data());
  EXPECT_EQ(rec.names(), (Names{"GetArrayLength", "ExceptionCheck", "ExceptionClear",
                                this->wrapper("Get", "ArrayRegion"), "ExceptionCheck",
                                "ExceptionClear"}));
  EXPECT_EQ(rec.calls()[0].args, Args{number(array)});
  EXPECT_EQ(rec.calls()[3].args, (Args{number(array), 0, 3, number(buf.data())}));
  EXPECT_EQ(this->bits(buf), this->bits({T(), T(), T()}));
}

TYPED_TEST(PrimitiveArrays, WholeReadFailureIsNamedAfterTheStepThatFailed) {
  using T = TypeParam;
  auto array = this->rawNew(3);
  struct Case {
    std::string failing, name;
  } cases[] = {{"GetArrayLength", "GetArrayLength"},
               {this->wrapper("Get", "ArrayRegion"), this->wrapper("Get", "Array")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    RecordingHandler handler(this->env);
    cJBJNI::registerExceptionHandler(&handler);
    std::vector<T> buf(3, TestFixture::kUntouched);
    RecordingEnv rec(this->env);
    rec.fail(c.failing, Fail::Pending);
    EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
        [&] { TestFixture::Api::getArray(rec.env(), array, buf.data()); }, c.name));
    EXPECT_EQ(handler.classNames, Names{"java.lang.RuntimeException"});
    EXPECT_FALSE(this->env->ExceptionCheck());
    // A failed length step reads nothing.
    Names names = rec.names();
    bool regionRead = std::find(names.begin(), names.end(),
                                this->wrapper("Get", "ArrayRegion")) != names.end();
    EXPECT_EQ(regionRead, c.failing != "GetArrayLength");
    EXPECT_EQ(bitsOf(buf[0]), bitsOf(TestFixture::kUntouched));
  }
}

TYPED_TEST(PrimitiveArrays, ElementBufferChangesReachJavaAtTheRelease) {
  using T = TypeParam;
  const std::vector<T> values = this->values();
  auto array = this->rawNew(static_cast<jsize>(values.size()));
  RecordingEnv rec(this->env);
  T* elems = TestFixture::Api::getElements(rec.env(), array, "got");
  ASSERT_NE(elems, nullptr);
  for (size_t i = 0; i < values.size(); ++i) elems[i] = values[i];
  TestFixture::Api::releaseElements(rec.env(), array, elems, "released");

  EXPECT_EQ(this->bits(this->rawRead(array)), this->bits(values));
  if (this->javaCanSee(values)) {
      EXPECT_EQ(this->javaView(array), this->javaBits(values));
    }
  EXPECT_EQ(rec.names(), (Names{this->wrapper("Get", "ArrayElements"), "ExceptionCheck",
                                "ExceptionClear", this->wrapper("Release", "ArrayElements"),
                                "ExceptionCheck", "ExceptionClear"}));
  EXPECT_EQ(rec.calls()[0].args, (Args{number(array), 0}));            // isCopy not asked
  EXPECT_EQ(rec.calls()[3].args, (Args{number(array), number(elems), 0}));  // mode 0
  EXPECT_EQ(trackerNotes(), (std::vector<TrackerNote>{{TrackerNote::Track, elems, "got"},
                                                      {TrackerNote::Untrack, elems, "released"}}));
}

TYPED_TEST(PrimitiveArrays, ElementBufferFailuresLeaveNoNote) {
  JNIEnv* env = this->env;
  auto array = this->rawNew(2);
  const std::string get = this->wrapper("Get", "ArrayElements");
  const std::string release = this->wrapper("Release", "ArrayElements");
  {
    // A healthy VM never refuses the buffer without an exception.
    RecordingEnv rec(env);
    rec.fail(get, Fail::Null);
    EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(
        [&] { TestFixture::Api::getElements(rec.env(), array, "label"); }, get));
  }
  {
    RecordingEnv rec(env);
    rec.fail(get, Fail::Pending);
    EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
        [&] { TestFixture::Api::getElements(rec.env(), array, "label"); }, get));
  }
  EXPECT_TRUE(this->referenceNotes().empty());
  {
    auto* elems = (env->functions->*TestFixture::Api::rawGetElements)(env, array, nullptr);
    ASSERT_NE(elems, nullptr);
    {
      RecordingEnv rec(env);
      rec.fail(release, Fail::Pending);
      EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
          [&] { TestFixture::Api::releaseElements(rec.env(), array, elems, "label"); }, release));
    }
    // The note stays when the VM did not take the buffer back.
    EXPECT_TRUE(this->referenceNotes().empty());
    (env->functions->*TestFixture::Api::rawReleaseElements)(env, array, elems, JNI_ABORT);
  }
  EXPECT_FALSE(env->ExceptionCheck());
}

TYPED_TEST(PrimitiveArrays, ArrayTheVmCannotMakeFailsAsSpecifiedWithCheckingOnAndOff) {
  JNIEnv* env = this->env;
  const std::string name = this->wrapper("New", "Array");
  {
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
        [&] { TestFixture::Api::newArray(env, INT_MAX, cJBJNI::LOCAL_REF, "huge"); }, name));
    EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
        [&] { TestFixture::Api::newArray(env, -1, cJBJNI::GLOBAL_REF, "negative"); }, name));
    EXPECT_EQ(handler.classNames,
              (Names{"java.lang.OutOfMemoryError", "java.lang.NegativeArraySizeException"}));
    EXPECT_FALSE(env->ExceptionCheck());
    cJBJNI::registerExceptionHandler(nullptr);
  }
  {
    // Unchecked, the empty result still throws and the Java exception stays.
    cJBJNI::suspendExceptionChecking();
    EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(
        [&] { TestFixture::Api::newArray(env, INT_MAX, cJBJNI::LOCAL_REF, "huge"); }, name));
    EXPECT_EQ(this->pendingClassName(), "java.lang.OutOfMemoryError");
    this->clearPending();
    cJBJNI::resumeExceptionChecking();
  }
  {
    RecordingEnv rec(env);
    rec.fail(name, Fail::Null);
    EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(
        [&] { TestFixture::Api::newArray(rec.env(), 1, cJBJNI::LOCAL_REF, "label"); }, name));
  }
  EXPECT_TRUE(this->referenceNotes().empty());
}

TYPED_TEST(PrimitiveArrays, DefaultEnvironmentServesEveryFamily) {
  using T = TypeParam;
  RecordingEnv rec(this->env);
  cJBJNI::init(rec.env());
  auto array = static_cast<typename TestFixture::Array>(
      TestFixture::Api::newArray(nullptr, 2, cJBJNI::LOCAL_REF, nullptr));
  ASSERT_NE(array, nullptr);
  std::vector<T> values = {this->values()[0], this->values()[1]};
  TestFixture::Api::setRegion(nullptr, array, 0, 2, values.data(), nullptr);
  std::vector<T> buf(2, TestFixture::kUntouched);
  TestFixture::Api::getRegion(nullptr, array, 1, 1, buf.data());
  EXPECT_EQ(bitsOf(buf[0]), bitsOf(values[1]));
  TestFixture::Api::getArray(nullptr, array, buf.data());
  EXPECT_EQ(this->bits(buf), this->bits(values));
  T* elems = TestFixture::Api::getElements(nullptr, array, nullptr);
  ASSERT_NE(elems, nullptr);
  TestFixture::Api::releaseElements(nullptr, array, elems, nullptr);
  EXPECT_EQ(cJBJNI::GetArrayLength(nullptr, array), 2);

  Names vmCalls;
  for (const std::string& name : rec.names()) {
    if (name != "ExceptionCheck" && name != "ExceptionClear") vmCalls.push_back(name);
  }
  EXPECT_EQ(vmCalls, (Names{this->wrapper("New", "Array"), this->wrapper("Set", "ArrayRegion"),
                            this->wrapper("Get", "ArrayRegion"), "GetArrayLength",
                            this->wrapper("Get", "ArrayRegion"),
                            this->wrapper("Get", "ArrayElements"),
                            this->wrapper("Release", "ArrayElements"), "GetArrayLength"}));
}

}  // namespace
