#include <gtest/gtest.h>

#include <cstdarg>
#include <cctype>
#include <string>
#include <vector>

#include "jni/cJBJNI.h"
#include "jvm.h"
#include "primitives.h"
#include "recording_env.h"
#include "throws.h"

// The non-virtual calls of the eight primitive types, void and objects: the
// method of the class named, whatever the object overrides it with.

namespace {

using zortest::bitsOf;
using zortest::RecordingEnv;
using zortest::throwsNamed;
using Names = std::vector<std::string>;

template <class T>
struct NonvirtualApi;

#define ZORTEST_NONVIRTUAL_API(Name, Type, ArrayType)                        \
  template <>                                                                \
  struct NonvirtualApi<Type> {                                               \
    static constexpr const char* name = #Name;                               \
    static constexpr auto callA = &cJBJNI::CallNonvirtual##Name##MethodA;    \
    static constexpr auto callV = &cJBJNI::CallNonvirtual##Name##MethodV;    \
    static constexpr auto call = &cJBJNI::CallNonvirtual##Name##Method;      \
    static constexpr auto virtualA = &cJBJNI::Call##Name##MethodA;           \
  };
ZOR_EBUTIL_JNI_PRIMITIVES(ZORTEST_NONVIRTUAL_API)
#undef ZORTEST_NONVIRTUAL_API

// The V form through a variadic helper of the test's.
template <class T>
T callV(JNIEnv* env, jobject obj, jclass clazz, jmethodID m, ...) {
  va_list args;
  va_start(args, m);
  T result = NonvirtualApi<T>::callV(env, obj, clazz, m, "v", args);
  va_end(args);
  return result;
}

class NonvirtualCallsBase : public zortest::JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    base = rawFindClass("zortest/surface/Base");
    jclass derivedClass = rawFindClass("zortest/surface/Derived");
    derived = env->NewObject(derivedClass, env->GetMethodID(derivedClass, "<init>", "()V"));
    ASSERT_NE(derived, nullptr);
  }
  jclass base = nullptr;
  jobject derived = nullptr;
};

template <class T>
class NonvirtualCalls : public NonvirtualCallsBase {};
TYPED_TEST_SUITE(NonvirtualCalls, zortest::PrimitiveTypes);

TYPED_TEST(NonvirtualCalls, ReachTheNamedClassesMethodInEveryForm) {
  using Api = NonvirtualApi<TypeParam>;
  JNIEnv* env = this->env;
  const char letter = zortest::signatureOf<TypeParam>()[0];
  const std::string methodName =
      std::string(1, static_cast<char>(std::tolower(letter))) + "Value";
  const std::string signature = std::string("()") + letter;
  jmethodID m = env->GetMethodID(this->base, methodName.c_str(), signature.c_str());
  ASSERT_NE(m, nullptr);
  // The VM's own answers: Base's through the raw non-virtual call, Derived's
  // through the virtual one.
  const TypeParam virtualAnswer = Api::virtualA(env, this->derived, m, "virtual", nullptr);
  jvalue none[1];
  const TypeParam baseAnswer = [&] {
    RecordingEnv rec(env);
    TypeParam r = Api::callA(rec.env(), this->derived, this->base, m, "a", none);
    EXPECT_EQ(rec.names(), (Names{std::string("CallNonvirtual") + Api::name + "MethodA",
                                  "ExceptionCheck", "ExceptionClear"}));
    return r;
  }();
  EXPECT_NE(bitsOf(baseAnswer), bitsOf(virtualAnswer));
  const std::vector<TypeParam> expected = zortest::edgeValues<TypeParam>();
  EXPECT_EQ(bitsOf(baseAnswer), bitsOf(expected[0]));  // each Base method returns the lowest
  EXPECT_EQ(bitsOf(callV<TypeParam>(env, this->derived, this->base, m)), bitsOf(baseAnswer));
  EXPECT_EQ(bitsOf(Api::call(env, this->derived, this->base, m, "plain")), bitsOf(baseAnswer));
  // Derived's class names Derived's method.
  jclass derivedClass = env->GetObjectClass(this->derived);
  jmethodID own = env->GetMethodID(derivedClass, methodName.c_str(), signature.c_str());
  EXPECT_EQ(bitsOf(Api::call(env, this->derived, derivedClass, own, "plain")),
            bitsOf(virtualAnswer));
}

TYPED_TEST(NonvirtualCalls, RefuseANullObjectOrClassBeforeTheVmIsAsked) {
  using Api = NonvirtualApi<TypeParam>;
  JNIEnv* env = this->env;
  const std::string a = std::string("CallNonvirtual") + Api::name + "MethodA";
  const std::string v = std::string("CallNonvirtual") + Api::name + "MethodV";
  RecordingEnv rec(env);
  jmethodID any = reinterpret_cast<jmethodID>(1);  // never reaches the VM
  EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(
      [&] { Api::callA(rec.env(), nullptr, this->base, any, "a", nullptr); }, a));
  EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(
      [&] { Api::callA(rec.env(), this->derived, nullptr, any, "a", nullptr); }, a));
  EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(
      [&] { callV<TypeParam>(rec.env(), this->derived, nullptr, any); }, v));
  EXPECT_TRUE(throwsNamed<cJBExceptJNIFailure>(
      [&] { Api::call(rec.env(), nullptr, this->base, any, "plain"); }, v));
  EXPECT_EQ(rec.names(), Names{});
}

TEST_F(NonvirtualCallsBase, VoidAndObjectFormsAndTheirArguments) {
  jmethodID touch = env->GetMethodID(base, "touch", "()V");
  jfieldID touchedBy = env->GetFieldID(base, "touchedBy", "Ljava/lang/String;");
  cJBJNI::CallNonvirtualVoidMethod(env, derived, base, touch, "touch");
  EXPECT_EQ(javaString(static_cast<jstring>(env->GetObjectField(derived, touchedBy))), "Base");
  cJBJNI::CallVoidMethod(env, derived, touch, "touch");
  EXPECT_EQ(javaString(static_cast<jstring>(env->GetObjectField(derived, touchedBy))), "Derived");
  cJBJNI::CallNonvirtualVoidMethodA(env, derived, base, touch, "touch", nullptr);
  EXPECT_EQ(javaString(static_cast<jstring>(env->GetObjectField(derived, touchedBy))), "Base");

  // Arguments in each form: Base adds, Derived multiplies.
  jmethodID add = env->GetMethodID(base, "add", "(II)I");
  jvalue args[2];
  args[0].i = 6;
  args[1].i = 7;
  EXPECT_EQ(cJBJNI::CallNonvirtualIntMethodA(env, derived, base, add, "add", args), 13);
  EXPECT_EQ(cJBJNI::CallNonvirtualIntMethod(env, derived, base, add, "add", jint{6}, jint{7}), 13);
  EXPECT_EQ(cJBJNI::CallIntMethod(env, derived, add, "add", jint{6}, jint{7}), 42);

  jmethodID name = env->GetMethodID(base, "name", "()Ljava/lang/String;");
  jobject global =
      cJBJNI::CallNonvirtualObjectMethod(env, derived, base, name, cJBJNI::GLOBAL_REF, "name");
  EXPECT_EQ(env->GetObjectRefType(global), JNIGlobalRefType);
  EXPECT_EQ(javaString(static_cast<jstring>(global)), "Base");
  env->DeleteGlobalRef(global);

  // Base's fail throws, Derived's does not: the exception is the V form's.
  jmethodID fail = env->GetMethodID(base, "fail", "()V");
  cJBJNI::CallVoidMethod(env, derived, fail, "fail");
  zortest::RecordingHandler handler(env);
  cJBJNI::registerExceptionHandler(&handler);
  EXPECT_TRUE(throwsNamed<cJBExceptJavaException>(
      [&] { cJBJNI::CallNonvirtualVoidMethod(env, derived, base, fail, "fail"); },
      "CallNonvirtualVoidMethodV"));
  EXPECT_EQ(handler.classNames, Names{"java.lang.IllegalStateException"});
  EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
