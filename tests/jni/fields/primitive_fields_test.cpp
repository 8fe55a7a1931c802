#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "field_fixture.h"
#include "jni/cJBJNI.h"
#include "jvm.h"
#include "primitives.h"
#include "recording_env.h"
#include "throws.h"

namespace {

using zortest::bitsOf;
using zortest::describe;
using zortest::FieldTest;
using zortest::Fail;
using zortest::javaBitsOf;
using zortest::number;
using zortest::RecordingEnv;
using zortest::RecordingHandler;
using zortest::throwsNamed;
using Names = std::vector<std::string>;
using Args = std::vector<std::uintptr_t>;

// The wrappers of one value type, and the VM's own functions to check them
// against.
template <class T>
struct FieldApi;

#define ZORTEST_FIELD_API(Name, Type, ArrayType)                                         \
  template <>                                                                            \
  struct FieldApi<Type> {                                                                \
    static constexpr const char* name = #Name;                                           \
    static constexpr auto get = &cJBJNI::Get##Name##Field;                               \
    static constexpr auto set = &cJBJNI::Set##Name##Field;                               \
    static constexpr auto getStatic = &cJBJNI::GetStatic##Name##Field;                   \
    static constexpr auto setStatic = &cJBJNI::SetStatic##Name##Field;                   \
    static constexpr auto rawGet = &JNINativeInterface_::Get##Name##Field;               \
    static constexpr auto rawSet = &JNINativeInterface_::Set##Name##Field;               \
    static constexpr auto rawGetStatic = &JNINativeInterface_::GetStatic##Name##Field;   \
    static constexpr auto rawSetStatic = &JNINativeInterface_::SetStatic##Name##Field;   \
  };
ZOR_EBUTIL_JNI_PRIMITIVES(ZORTEST_FIELD_API)
#undef ZORTEST_FIELD_API

// One field of type T seen through the wrappers and through the VM: the
// instance field of the holder object or the static field of its class.
template <class T>
struct FieldSide {
  std::string javaName;           // "instanceInt", "staticInt"
  std::string getName, setName;   // the wrappers' own names
  jobject target;                 // the object, or the class for a static field
  jobject javaTarget;             // what FieldHolder.bitsOf wants: the object or null
  jfieldID field;
  T initial;                      // the value Java starts the field with
  std::function<T(JNIEnv*)> get;  // through the wrapper
  std::function<void(JNIEnv*, T)> set;
  std::function<T()> rawGet;  // straight from the VM
  std::function<void(T)> rawSet;
};

template <class T>
class PrimitiveFields : public FieldTest {
protected:
  using Api = FieldApi<T>;

  std::vector<FieldSide<T>> sides() {
    const std::vector<T> edges = zortest::edgeValues<T>();
    const T staticInitial = std::is_same_v<T, jboolean> ? T(JNI_TRUE) : edges[1];
    const std::string sig = zortest::signatureOf<T>();
    jfieldID instanceField =
        env->GetFieldID(holderClass, (std::string("instance") + Api::name).c_str(), sig.c_str());
    jfieldID staticField =
        env->GetStaticFieldID(holderClass, (std::string("static") + Api::name).c_str(), sig.c_str());
    return {side("instance", "", holder, holder, instanceField, edges[0], Api::get, Api::set,
                 Api::rawGet, Api::rawSet),
            side("static", "Static", holderClass, nullptr, staticField, staticInitial,
                 Api::getStatic, Api::setStatic, Api::rawGetStatic, Api::rawSetStatic)};
  }

private:
  // `target` is the object or the class, `get` and `set` the wrappers,
  // `rawGet` and `rawSet` the VM's functions for that kind of field.
  template <class Target, class Get, class Set, class RawGet, class RawSet>
  FieldSide<T> side(const char* javaPrefix, const char* infix, Target target, jobject javaTarget,
                    jfieldID field, T initial, Get get, Set set, RawGet rawGet, RawSet rawSet) {
    EXPECT_NE(field, nullptr) << javaPrefix << Api::name;
    JNIEnv* e = env;
    return FieldSide<T>{
        std::string(javaPrefix) + Api::name,
        std::string("Get") + infix + Api::name + "Field",
        std::string("Set") + infix + Api::name + "Field",
        target,
        javaTarget,
        field,
        initial,
        [=](JNIEnv* env) { return get(env, target, field); },
        [=](JNIEnv* env, T v) { set(env, target, field, v); },
        [=] { return (e->functions->*rawGet)(e, target, field); },
        [=](T v) { (e->functions->*rawSet)(e, target, field, v); }};
  }
};

TYPED_TEST_SUITE(PrimitiveFields, zortest::PrimitiveTypes);

TYPED_TEST(PrimitiveFields, ReadsGiveTheExtremesJavaStoredThere) {
  for (const auto& side : this->sides()) {
    SCOPED_TRACE(side.javaName);
    EXPECT_EQ(bitsOf(side.get(this->env)), bitsOf(side.initial)) << describe(side.get(this->env));
  }
}

TYPED_TEST(PrimitiveFields, EdgeValuesCrossUnchangedInBothDirections) {
  using T = TypeParam;
  const std::vector<T> values = zortest::edgeValues<T>();
  for (const auto& side : this->sides()) {
    for (size_t i = 0; i < values.size(); ++i) {
      const T value = values[i];
      const T other = values[(i + 1) % values.size()];
      SCOPED_TRACE(side.javaName + " = " + describe(value));
      // Native to Java.
      side.rawSet(other);
      side.set(this->env, value);
      EXPECT_EQ(bitsOf(side.rawGet()), bitsOf(value));
      EXPECT_EQ(this->javaBits(side.javaTarget, side.javaName), javaBitsOf(value));
      // Java to native.
      side.rawSet(other);
      EXPECT_EQ(bitsOf(side.get(this->env)), bitsOf(other));
    }
  }
}

TYPED_TEST(PrimitiveFields, EachWrapperMakesOneVmCallAndTheCheck) {
  using T = TypeParam;
  for (const auto& side : this->sides()) {
    SCOPED_TRACE(side.javaName);
    RecordingEnv rec(this->env);
    const T value = T(1);
    side.set(rec.env(), value);
    EXPECT_EQ(bitsOf(side.get(rec.env())), bitsOf(value));
    EXPECT_EQ(rec.names(), (Names{side.setName, "ExceptionCheck", "ExceptionClear", side.getName,
                                  "ExceptionCheck", "ExceptionClear"}));
    EXPECT_EQ(rec.calls()[0].args,
              (Args{number(side.target), number(side.field), static_cast<std::uintptr_t>(bitsOf(value))}));
    EXPECT_EQ(rec.calls()[3].args, (Args{number(side.target), number(side.field)}));
  }
}

TYPED_TEST(PrimitiveFields, PendingExceptionIsThrownUnderTheWrappersName) {
  using T = TypeParam;
  for (const auto& side : this->sides()) {
    for (bool reading : {true, false}) {
      const std::string& name = reading ? side.getName : side.setName;
      SCOPED_TRACE(name);
      RecordingHandler handler(this->env);
      cJBJNI::registerExceptionHandler(&handler);
      RecordingEnv rec(this->env);
      rec.fail(name, Fail::Pending);
      EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
          [&] {
            if (reading) {
              side.get(rec.env());
            } else {
              side.set(rec.env(), T(1));
            }
          },
          name));
      EXPECT_EQ(handler.classNames, Names{"java.lang.RuntimeException"});
      EXPECT_FALSE(this->env->ExceptionCheck());
      cJBJNI::registerExceptionHandler(nullptr);
    }
  }
}

TYPED_TEST(PrimitiveFields, UncheckedTheVmsAnswerComesBackAndTheExceptionStays) {
  using T = TypeParam;
  for (const auto& side : this->sides()) {
    SCOPED_TRACE(side.javaName);
    cJBJNI::suspendExceptionChecking();
    {
      RecordingEnv rec(this->env);
      rec.fail(side.getName, Fail::Pending);  // answers 0 with an exception pending
      T value = side.initial;
      EXPECT_NO_THROW(value = side.get(rec.env()));
      EXPECT_EQ(bitsOf(value), bitsOf(T()));
      EXPECT_EQ(rec.names(), Names{side.getName});
    }
    EXPECT_EQ(this->pendingClassName(), "java.lang.RuntimeException");
    this->clearPending();
    {
      RecordingEnv rec(this->env);
      rec.fail(side.setName, Fail::Pending);
      EXPECT_NO_THROW(side.set(rec.env(), T(1)));
      EXPECT_EQ(rec.names(), Names{side.setName});
    }
    EXPECT_EQ(this->pendingClassName(), "java.lang.RuntimeException");
    this->clearPending();
    cJBJNI::resumeExceptionChecking();
  }
}

TYPED_TEST(PrimitiveFields, DefaultEnvironmentServesEveryFamily) {
  using T = TypeParam;
  RecordingEnv rec(this->env);
  cJBJNI::init(rec.env());
  const T value = zortest::edgeValues<T>()[1];
  Names expected;
  for (const auto& side : this->sides()) {
    side.set(nullptr, value);
    EXPECT_EQ(bitsOf(side.get(nullptr)), bitsOf(value)) << side.javaName;
    expected.insert(expected.end(), {side.setName, "ExceptionCheck", "ExceptionClear",
                                     side.getName, "ExceptionCheck", "ExceptionClear"});
  }
  EXPECT_EQ(rec.names(), expected);
}

// HotSpot stores a boolean field as 0 or 1 whatever byte it is given, so what
// can be seen is only that the wrapper hands the byte on as it is.
TEST_F(FieldTest, BooleanBytesAreHandedToTheVmAsTheyAre) {
  jfieldID instance = env->GetFieldID(holderClass, "instanceBoolean", "Z");
  jfieldID statics = env->GetStaticFieldID(holderClass, "staticBoolean", "Z");
  RecordingEnv rec(env);
  for (jboolean value : {jboolean(2), jboolean(0xFF), jboolean(0x80)}) {
    rec.clear();
    cJBJNI::SetBooleanField(rec.env(), holder, instance, value);
    cJBJNI::SetStaticBooleanField(rec.env(), holderClass, statics, value);
    ASSERT_EQ(rec.calls().size(), 6u);
    EXPECT_EQ(rec.calls()[0].args.at(2), std::uintptr_t{value});
    EXPECT_EQ(rec.calls()[3].args.at(2), std::uintptr_t{value});
    // Reads give what the VM holds.
    EXPECT_EQ(cJBJNI::GetBooleanField(env, holder, instance), env->GetBooleanField(holder, instance));
    EXPECT_EQ(cJBJNI::GetStaticBooleanField(env, holderClass, statics),
              env->GetStaticBooleanField(holderClass, statics));
  }
}

}  // namespace
