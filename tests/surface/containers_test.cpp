#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "jni/cJBArrays.h"
#include "jni/cJBChars.h"
#include "jni/cJBCritical.h"
#include "jni/cJBJNI.h"
#include "jni/cJBMonitor.h"
#include "jvm.h"
#include "probe.h"
#include "primitives.h"
#include "recording_env.h"
#include "throws.h"
#include "tracker_spy.h"

// Arrays as C++ ranges and containers, for the eight primitive types: the
// elements and critical guards in a range-for, vectors to Java arrays and
// back, and the typed array constructors; and the scoped monitor.

namespace {

using zortest::bitsOf;
using zortest::javaBitsOf;
using zortest::RecordingEnv;
using zortest::throwsNamed;
using Names = std::vector<std::string>;

template <class T>
class Containers : public zortest::JvmTest {
protected:
  using Array = cJBArrayHandle<T>;

  // Edge values of T (booleans as 0 and 1 only: Java reads any other byte as
  // true, so a value would not come back as it went).
  static std::vector<T> values() { return zortest::edgeValues<T>(); }

  // What Java code reads at each index.
  std::vector<jlong> javaView(jobject array) {
    jclass view = rawFindClass("zortest/arrays/ArrayView");
    jmethodID bitsAt = env->GetStaticMethodID(view, "bitsAt", "(Ljava/lang/Object;I)J");
    std::vector<jlong> out;
    for (jsize i = 0; i < env->GetArrayLength(static_cast<jarray>(array)); ++i) {
      out.push_back(env->CallStaticLongMethod(view, bitsAt, array, i));
      EXPECT_FALSE(env->ExceptionCheck());
    }
    return out;
  }
  static std::vector<jlong> javaBits(const std::vector<T>& v) {
    std::vector<jlong> out;
    for (T x : v) out.push_back(javaBitsOf(x));
    return out;
  }
  static std::vector<std::uint64_t> bits(const std::vector<T>& v) {
    std::vector<std::uint64_t> out;
    for (T x : v) out.push_back(bitsOf(x));
    return out;
  }
  // A Java array holding `v`.
  Array arrayOf(const std::vector<T>& v) {
    Array array = cJBJNI::toJavaArray(env, v);
    EXPECT_NE(array, nullptr);
    return array;
  }
};
TYPED_TEST_SUITE(Containers, zortest::PrimitiveTypes);

TYPED_TEST(Containers, VectorsBecomeJavaArraysAndComeBackUnchanged) {
  JNIEnv* env = this->env;
  const std::vector<TypeParam> v = this->values();
  auto array = cJBJNI::toJavaArray(env, v);
  static_assert(std::is_same_v<decltype(array), typename TestFixture::Array>,
                "toJavaArray gives the array type of its elements");
  EXPECT_EQ(env->GetObjectRefType(array), JNILocalRefType);
  EXPECT_EQ(this->javaView(array), this->javaBits(v));
  EXPECT_EQ(this->bits(cJBJNI::toStdVector(env, array)), this->bits(v));

  // In another kind, and empty.
  auto global = cJBJNI::toJavaArray(env, v, cJBJNI::GLOBAL_REF);
  EXPECT_EQ(env->GetObjectRefType(global), JNIGlobalRefType);
  EXPECT_EQ(this->javaView(global), this->javaBits(v));
  env->DeleteGlobalRef(global);
  auto empty = cJBJNI::toJavaArray(env, std::vector<TypeParam>());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(env->GetArrayLength(empty), 0);
  EXPECT_TRUE(cJBJNI::toStdVector(env, empty).empty());

  EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(
      [&] { cJBJNI::toStdVector(env, static_cast<typename TestFixture::Array>(nullptr)); },
      "toStdVector"));
}

TYPED_TEST(Containers, TypedConstructorsGiveOwnedArraysOfTheirType) {
  JNIEnv* env = this->env;
  auto zeros = cJBNewArray<TypeParam>(env, 4);
  static_assert(std::is_same_v<decltype(zeros), cJBLocalRef<typename TestFixture::Array>>,
                "an owned reference of the array's own type");
  ASSERT_TRUE(zeros);
  EXPECT_EQ(this->bits(cJBJNI::toStdVector(env, zeros.get())),
            this->bits(std::vector<TypeParam>(4, TypeParam{})));
  const std::vector<TypeParam> v = this->values();
  auto filled = cJBNewArray(env, v);
  static_assert(std::is_same_v<decltype(filled), cJBLocalRef<typename TestFixture::Array>>,
                "an owned reference of the array's own type");
  EXPECT_EQ(this->javaView(filled.get()), this->javaBits(v));
}

TYPED_TEST(Containers, ElementGuardsAreRangesWhoseChangesGoBack) {
  JNIEnv* env = this->env;
  const std::vector<TypeParam> v = this->values();
  auto array = this->arrayOf(v);
  {
    cJBArrayElements<TypeParam> elems(env, array);
    EXPECT_EQ(elems.size(), static_cast<jsize>(v.size()));
    EXPECT_EQ(elems.end() - elems.begin(), elems.size());
    std::vector<TypeParam> seen;
    for (TypeParam& x : elems) {
      seen.push_back(x);
      x = TypeParam(1);
    }
    EXPECT_EQ(this->bits(seen), this->bits(v));
    cJBArrayElements<TypeParam> moved(std::move(elems));
    EXPECT_EQ(elems.begin(), elems.end());  // NOLINT: a moved-from guard is empty
  }
  EXPECT_EQ(this->javaView(array), this->javaBits(std::vector<TypeParam>(v.size(), TypeParam(1))));
}

TYPED_TEST(Containers, CriticalGuardsAreRangesAndCallNothingInTheirRegion) {
  JNIEnv* env = this->env;
  const std::vector<TypeParam> v = this->values();
  auto array = this->arrayOf(v);
  RecordingEnv rec(env);
  {
    cJBCriticalArray<TypeParam> elems(rec.env(), array);
    // The length is asked for before the region, nothing after it began.
    EXPECT_EQ(rec.names(), (Names{"GetArrayLength", "ExceptionCheck", "ExceptionClear",
                                  "GetPrimitiveArrayCritical"}));
    rec.clear();
    EXPECT_EQ(elems.size(), static_cast<jsize>(v.size()));
    std::vector<TypeParam> seen;
    for (TypeParam& x : elems) {
      seen.push_back(x);
      x = TypeParam(0);
    }
    EXPECT_EQ(this->bits(seen), this->bits(v));
    EXPECT_EQ(rec.names(), Names{});
  }
  EXPECT_EQ(rec.names(), Names{"ReleasePrimitiveArrayCritical"});
  const std::vector<TypeParam> zeros(v.size(), TypeParam(0));
  EXPECT_EQ(this->javaView(array), this->javaBits(zeros));

  // abort() ends the region at once (HotSpot lends the array itself, so
  // there is no copy whose changes it could drop); the guard is then an
  // empty range.
  {
    cJBCriticalArray<TypeParam> elems(rec.env(), array);
    rec.clear();
    elems.abort();
    EXPECT_EQ(rec.names(), Names{"ReleasePrimitiveArrayCritical"});
    EXPECT_EQ(rec.calls()[0].args.at(2), static_cast<std::uintptr_t>(JNI_ABORT));
    EXPECT_EQ(elems.size(), 0);
    EXPECT_EQ(elems.begin(), elems.end());
    rec.clear();
  }
  EXPECT_EQ(rec.names(), Names{});

  EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(
      [&] { cJBCriticalArray<TypeParam> none(env, nullptr); }, "GetPrimitiveArrayCritical"));
}

class Guards : public zortest::JvmTest {
protected:
  bool holds(jobject o) { return zortest::surface::holdsMonitor(env, o); }
  jobject newObject() {
    jclass c = rawFindClass("java/lang/Object");
    return env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
  }
};

TEST_F(Guards, TheCriticalStringIsARangeOfItsUnits) {
  jstring text = cJBJNI::toJavaString(env, u"a\u00e9\U0001F600", cJBJNI::LOCAL_REF);
  RecordingEnv rec(env);
  std::u16string seen;
  {
    cJBCriticalString chars(rec.env(), text);
    EXPECT_EQ(rec.names(), (Names{"GetStringLength", "ExceptionCheck", "ExceptionClear",
                                  "GetStringCritical"}));
    rec.clear();
    EXPECT_EQ(chars.size(), 4);
    for (jchar unit : chars) seen.push_back(static_cast<char16_t>(unit));
    EXPECT_EQ(chars.view(), u"a\u00e9\U0001F600");
    EXPECT_EQ(rec.names(), Names{});
  }
  EXPECT_EQ(rec.names(), Names{"ReleaseStringCritical"});
  EXPECT_EQ(seen, u"a\u00e9\U0001F600");
  EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>([&] { cJBCriticalString none(env, nullptr); },
                                               "GetStringCritical"));
}

TEST_F(Guards, TheMonitorIsHeldForItsScopeAndLeftWhenAnExceptionUnwinds) {
  jobject lock = newObject();
  {
    cJBMonitor held(env, lock);
    EXPECT_TRUE(holds(lock));
    {
      cJBMonitor again(env, lock);  // reentrant, as Java's synchronized is
    }
    EXPECT_TRUE(holds(lock));
  }
  EXPECT_FALSE(holds(lock));
  try {
    cJBMonitor held(env, lock);
    throw std::runtime_error("leaving");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(holds(lock));

  // Left early, once.
  {
    cJBMonitor held(env, lock);
    held.exit();
    EXPECT_FALSE(holds(lock));
    EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>([&] { held.exit(); }, "MonitorExit"));
  }
  EXPECT_FALSE(holds(lock));
  EXPECT_TRUE(
      throwsNamed<cJBExceptJNIFailure>([&] { cJBMonitor none(env, nullptr); }, "MonitorEnter"));
}

TEST_F(Guards, TheMonitorLeavesAJavaExceptionRaisedInItsScopePending) {
  jobject lock = newObject();
  jclass errorClass = rawFindClass("java/lang/IllegalStateException");
  {
    cJBMonitor held(env, lock);
    cJBJNI::Throw(env, static_cast<jthrowable>(env->AllocObject(errorClass)));
  }
  EXPECT_EQ(pendingClassName(), "java.lang.IllegalStateException");
  clearPending();
  EXPECT_FALSE(holds(lock));
}

}  // namespace

namespace {

// The tracker hears of each critical buffer twice, handed out and given
// back, under the label it was borrowed with; the guards' under their names.
TEST_F(Guards, CriticalBuffersAreNotedOutAndBack) {
  using zortest::TrackerNote;
  using Notes = std::vector<TrackerNote>;
  jintArray array = cJBJNI::toJavaArray(env, std::vector<jint>{1, 2});
  jstring text = cJBJNI::toJavaString(env, u"ab", cJBJNI::LOCAL_REF);
  zortest::trackerNotes().clear();
  void* elems = cJBJNI::GetPrimitiveArrayCritical(env, array, nullptr, "raw");
  cJBJNI::ReleasePrimitiveArrayCritical(env, array, elems, 0, "raw");
  const jchar* chars = cJBJNI::GetStringCritical(env, text, nullptr, "text");
  cJBJNI::ReleaseStringCritical(env, text, chars, "text");
  EXPECT_EQ(zortest::trackerNotes(),
            (Notes{{TrackerNote::Track, elems, "raw"}, {TrackerNote::Untrack, elems, "raw"},
                   {TrackerNote::Track, chars, "text"}, {TrackerNote::Untrack, chars, "text"}}));
  zortest::trackerNotes().clear();
  const void* guarded = nullptr;
  {
    cJBCriticalArray<jint> guard(env, array);
    guarded = guard.get();
  }
  EXPECT_EQ(zortest::trackerNotes(), (Notes{{TrackerNote::Track, guarded, "cJBCriticalArray"},
                                            {TrackerNote::Untrack, guarded, "cJBCriticalArray"}}));
}

}  // namespace
