#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "capture_logger.h"
#include "jni/cJBJNI.h"
#include "jvm.h"
#include "recording_env.h"
#include "reference_kinds.h"
#include "tracker_spy.h"

namespace {

using zortest::CaptureLogger;
using zortest::Fail;
using zortest::RecordingEnv;
using zortest::RecordingHandler;
using zortest::TrackerNote;
using zortest::trackerNotes;
using Names = std::vector<std::string>;
using Notes = std::vector<TrackerNote>;

// ---- what the Java tables of zortest.calls.Targets hold, in their order ----------

template <class T>
std::vector<T> results();
template <class T>
using Limits = std::numeric_limits<T>;

template <>
std::vector<jboolean> results() { return {JNI_TRUE, JNI_FALSE}; }
template <>
std::vector<jbyte> results() { return {42, Limits<jbyte>::min(), Limits<jbyte>::max(), 0, -1}; }
template <>
std::vector<jchar> results() { return {u'*', 0, 0xFFFF, 0x00E9, 0xD800}; }
template <>
std::vector<jshort> results() { return {42, Limits<jshort>::min(), Limits<jshort>::max(), 0, -1}; }
template <>
std::vector<jint> results() { return {42, Limits<jint>::min(), Limits<jint>::max(), 0, -1}; }
template <>
std::vector<jlong> results() {
  return {static_cast<jlong>(0x8000000000000001ULL), Limits<jlong>::min(), Limits<jlong>::max(), 0,
          -1, 0x0123456789ABCDEF};
}
template <class T>
std::vector<T> floatingResults() {
  return {T(1.5),          Limits<T>::denorm_min(), Limits<T>::min(),       Limits<T>::max(),
          Limits<T>::lowest(), T(-0.0),             Limits<T>::infinity(), -Limits<T>::infinity(),
          Limits<T>::quiet_NaN()};
}
template <>
std::vector<jfloat> results() { return floatingResults<jfloat>(); }
template <>
std::vector<jdouble> results() { return floatingResults<jdouble>(); }

// A value's bytes in hex: results are compared bit for bit (-0.0, NaN).
template <class T>
std::string bitsOf(T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  std::string out;
  char hex[3];
  for (size_t i = sizeof(T); i-- > 0;) {
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    out += hex;
  }
  return out;
}

// ---- the wrappers of each primitive result type ---------------------------------------

// The pointer types fix each result type exactly: a wrapper that widened its
// result (a jfloat returned as double, a jboolean as bool) would not compile.
#define ZORTEST_CALL_FORMS(Name, Type, ArrayType)                                               \
  struct Name##Calls {                                                                          \
    using R = Type;                                                                             \
    static constexpr const char* name = #Name;                                                  \
    static constexpr Type (*A)(JNIEnv*, jobject, jmethodID, const char*, jvalue*) =             \
        &cJBJNI::Call##Name##MethodA;                                                           \
    static constexpr Type (*V)(JNIEnv*, jobject, jmethodID, const char*, va_list) =             \
        &cJBJNI::Call##Name##MethodV;                                                           \
    static constexpr Type (*Plain)(JNIEnv*, jobject, jmethodID, const char*, ...) =             \
        &cJBJNI::Call##Name##Method;                                                            \
    static constexpr Type (*StaticA)(JNIEnv*, jclass, jmethodID, const char*, jvalue*) =        \
        &cJBJNI::CallStatic##Name##MethodA;                                                     \
    static constexpr Type (*StaticV)(JNIEnv*, jclass, jmethodID, const char*, va_list) =        \
        &cJBJNI::CallStatic##Name##MethodV;                                                     \
    static constexpr Type (*StaticPlain)(JNIEnv*, jclass, jmethodID, const char*, ...) =        \
        &cJBJNI::CallStatic##Name##Method;                                                      \
  };
ZOR_EBUTIL_JNI_PRIMITIVES(ZORTEST_CALL_FORMS)
#undef ZORTEST_CALL_FORMS

using AllResultTypes = ::testing::Types<BooleanCalls, ByteCalls, CharCalls, ShortCalls, IntCalls,
                                        LongCalls, FloatCalls, DoubleCalls>;

struct ResultTypeName {
  template <class T>
  static std::string GetName(int) {
    return T::name;
  }
};

std::string signatureLetter(const std::string& typeName) {
  const char* const table[][2] = {{"Boolean", "Z"}, {"Byte", "B"}, {"Char", "C"},  {"Short", "S"},
                                  {"Int", "I"},     {"Long", "J"}, {"Float", "F"}, {"Double", "D"},
                                  {"Void", "V"},    {"Object", "Ljava/lang/Object;"}};
  for (const auto& row : table) {
    if (typeName == row[0]) return row[1];
  }
  ADD_FAILURE() << "no signature for " << typeName;
  return "";
}

// Runs a V form with the arguments after `label` as its va_list.
template <class R, class Target>
R callV(R (*vForm)(JNIEnv*, Target, jmethodID, const char*, va_list), JNIEnv* env, Target target,
        jmethodID methodID, const char* label, ...) {
  va_list args;
  va_start(args, label);
  try {
    R result = vForm(env, target, methodID, label, args);
    va_end(args);
    return result;
  } catch (...) {
    va_end(args);
    throw;
  }
}

// The same for the void and object V forms, static or instance.
template <class Target>
void voidV(void (*vForm)(JNIEnv*, Target, jmethodID, const char*, va_list), JNIEnv* env,
           Target target, jmethodID methodID, const char* label, ...) {
  va_list args;
  va_start(args, label);
  try {
    vForm(env, target, methodID, label, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

template <class Target>
jobject objectV(jobject (*vForm)(JNIEnv*, Target, jmethodID, int, const char*, va_list),
                JNIEnv* env, Target target, jmethodID methodID, int kind, const char* label, ...) {
  va_list args;
  va_start(args, label);
  try {
    jobject result = vForm(env, target, methodID, kind, label, args);
    va_end(args);
    return result;
  } catch (...) {
    va_end(args);
    throw;
  }
}

// The Java arguments (String tag, int which, long stamp, double fraction)
// that the Targets methods check before they answer.
struct JavaArgs {
  jstring tag;
  jint which;
  jlong stamp;
  jdouble fraction;
  jvalue array[4];
};

constexpr jlong kStamp = 0x7123456789ABCDEF;

class CallsTest : public zortest::JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    trackerNotes().clear();
    cls = rawFindClass("zortest/calls/Targets");
    ASSERT_NE(cls, nullptr);
    jmethodID ctor = env->GetMethodID(cls, "<init>", "()V");
    ASSERT_NE(ctor, nullptr);
    target = env->NewObject(cls, ctor);
    ASSERT_FALSE(env->ExceptionCheck());
  }

  jmethodID method(bool isStatic, const std::string& name, const std::string& sig) {
    jmethodID id = isStatic ? env->GetStaticMethodID(cls, name.c_str(), sig.c_str())
                            : env->GetMethodID(cls, name.c_str(), sig.c_str());
    if (env->ExceptionCheck()) env->ExceptionClear();
    EXPECT_NE(id, nullptr) << name << sig;
    return id;
  }

  // The Targets method of a result type: "staticInt" or "instanceInt".
  jmethodID resultMethod(bool isStatic, const std::string& typeName) {
    return method(isStatic, (isStatic ? "static" : "instance") + typeName,
                  "(Ljava/lang/String;IJD)" + signatureLetter(typeName));
  }

  // The arguments that make a Targets method answer with its result `which`;
  // a negative `which` makes it throw.
  JavaArgs argsFor(jint which) {
    JavaArgs a{};
    a.tag = env->NewStringUTF(("tag" + std::to_string(which)).c_str());
    EXPECT_FALSE(env->ExceptionCheck());
    a.which = which;
    a.stamp = kStamp ^ which;
    a.fraction = which + 0.25;
    a.array[0].l = a.tag;
    a.array[1].i = a.which;
    a.array[2].j = a.stamp;
    a.array[3].d = a.fraction;
    return a;
  }

  std::string lastSeen() {
    jfieldID id = env->GetStaticFieldID(cls, "last", "Ljava/lang/String;");
    EXPECT_FALSE(env->ExceptionCheck());
    auto s = static_cast<jstring>(env->GetStaticObjectField(cls, id));
    std::string text = javaString(s);
    env->DeleteLocalRef(s);
    return text;
  }

  std::string readString(jobject ref) {
    jobject local = env->NewLocalRef(ref);  // also readable when `ref` is weak
    std::string text = javaString(static_cast<jstring>(local));
    env->DeleteLocalRef(local);
    return text;
  }

  jclass cls = nullptr;
  jobject target = nullptr;
};

// One way of calling a Java method of result type R.
template <class R>
struct Form {
  std::string wrapper;     // the wrapper called
  std::string name;        // the name in its exceptions and the VM function it calls
  bool isStatic;
  std::function<R(JNIEnv*, jobject target, jmethodID, const char* label, JavaArgs&)> call;
};

template <class C>
std::vector<Form<typename C::R>> formsOf() {
  using A = JavaArgs;
  const std::string n = C::name;
  const std::string c = "Call" + n + "Method";
  const std::string s = "CallStatic" + n + "Method";
  return {
      {c + "A", c + "A", false,
       [](JNIEnv* e, jobject t, jmethodID m, const char* l, A& a) { return C::A(e, t, m, l, a.array); }},
      {c + "V", c + "V", false,
       [](JNIEnv* e, jobject t, jmethodID m, const char* l, A& a) {
         return callV(C::V, e, t, m, l, a.tag, a.which, a.stamp, a.fraction);
       }},
      {c, c + "V", false,
       [](JNIEnv* e, jobject t, jmethodID m, const char* l, A& a) {
         return C::Plain(e, t, m, l, a.tag, a.which, a.stamp, a.fraction);
       }},
      {s + "A", s + "A", true,
       [](JNIEnv* e, jobject t, jmethodID m, const char* l, A& a) {
         return C::StaticA(e, static_cast<jclass>(t), m, l, a.array);
       }},
      {s + "V", s + "V", true,
       [](JNIEnv* e, jobject t, jmethodID m, const char* l, A& a) {
         return callV(C::StaticV, e, static_cast<jclass>(t), m, l, a.tag, a.which, a.stamp,
                      a.fraction);
       }},
      {s, s + "V", true,
       [](JNIEnv* e, jobject t, jmethodID m, const char* l, A& a) {
         return C::StaticPlain(e, static_cast<jclass>(t), m, l, a.tag, a.which, a.stamp,
                               a.fraction);
       }},
  };
}

template <class C>
class CallResultTest : public CallsTest {
protected:
  using R = typename C::R;

  jobject targetOf(const Form<R>& form) { return form.isStatic ? cls : target; }
  jmethodID methodOf(const Form<R>& form) { return resultMethod(form.isStatic, C::name); }
};

TYPED_TEST_SUITE(CallResultTest, AllResultTypes, ResultTypeName);

TYPED_TEST(CallResultTest, EveryResultComesBackExactlyInEveryForm) {
  using R = typename TypeParam::R;
  const std::vector<R> expected = results<R>();
  for (const Form<R>& form : formsOf<TypeParam>()) {
    jmethodID m = this->methodOf(form);
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(form.wrapper + ", result " + std::to_string(i));
      JavaArgs args = this->argsFor(static_cast<jint>(i));
      RecordingEnv rec(this->env);
      // Every other call goes through the default environment with a null
      // label: neither changes the call.
      const bool byDefault = i % 2 == 1;
      if (byDefault) cJBJNI::init(rec.env());
      R result = form.call(byDefault ? nullptr : rec.env(), this->targetOf(form), m,
                           byDefault ? nullptr : "some label", args);
      EXPECT_EQ(bitsOf(result), bitsOf(expected[i]));
      // Only the VM's call and the exception check reach the VM.
      EXPECT_EQ(rec.names(), (Names{form.name, "ExceptionCheck", "ExceptionClear"}));
      cJBJNI::cleanup();
      this->env->DeleteLocalRef(args.tag);
    }
  }
}

TYPED_TEST(CallResultTest, NullTargetIsRefusedWithoutAVmCall) {
  using R = typename TypeParam::R;
  for (const Form<R>& form : formsOf<TypeParam>()) {
    SCOPED_TRACE(form.wrapper);
    JavaArgs args = this->argsFor(0);
    CaptureLogger log;
    RecordingEnv rec(this->env);
    try {
      form.call(rec.env(), nullptr, this->methodOf(form), "some label", args);
      ADD_FAILURE() << "no exception";
    } catch (cJBExceptJNIFailure& e) {
      EXPECT_EQ(std::string(e.getErrorMessage()), form.name);
    }
    EXPECT_TRUE(rec.calls().empty());
    EXPECT_EQ(log.lines(), Names{"EXCEPTION cJBExceptJNIFailure : " + form.name + "\n"});
  }
}

TYPED_TEST(CallResultTest, JavaExceptionArrivesUnderTheCheckedNameAfterOneHandlerCall) {
  using R = typename TypeParam::R;
  for (const Form<R>& form : formsOf<TypeParam>()) {
    SCOPED_TRACE(form.wrapper);
    RecordingHandler handler(this->env);
    cJBJNI::registerExceptionHandler(&handler);
    JavaArgs args = this->argsFor(-1);
    try {
      form.call(this->env, this->targetOf(form), this->methodOf(form), "some label", args);
      ADD_FAILURE() << "no exception";
    } catch (cJBExceptJavaException& e) {
      EXPECT_EQ(std::string(e.getErrorMessage()), form.name);
    }
    EXPECT_FALSE(this->env->ExceptionCheck());
    EXPECT_EQ(handler.classNames, Names{"java.lang.IllegalStateException"});
  }
}

TYPED_TEST(CallResultTest, WithCheckingSuspendedTheVmsAnswerReturnsAndTheExceptionStaysPending) {
  using R = typename TypeParam::R;
  for (const Form<R>& form : formsOf<TypeParam>()) {
    SCOPED_TRACE(form.wrapper);
    JavaArgs args = this->argsFor(-1);
    cJBJNI::suspendExceptionChecking();
    R result = form.call(this->env, this->targetOf(form), this->methodOf(form), nullptr, args);
    EXPECT_EQ(bitsOf(result), bitsOf(R{}));
    EXPECT_TRUE(this->env->ExceptionCheck());
    this->env->ExceptionClear();
    cJBJNI::resumeExceptionChecking();
  }
}

// ---- void results -------------------------------------------------------------

struct VoidForm {
  std::string name;  // the wrapper called
  std::string checkedName;  // in its exceptions, and the VM function it calls
  bool isStatic;
  std::function<void(JNIEnv*, jobject target, jmethodID, const char*, JavaArgs&)> call;
  const char* sideEffect;  // what Targets.last holds after the call with which = 3
};

std::vector<VoidForm> voidForms() {
  using A = JavaArgs;
  return {
      {"CallVoidMethodA", "CallVoidMethodA", false,
       [](JNIEnv* e, jobject t, jmethodID m, const char* l, A& a) {
         cJBJNI::CallVoidMethodA(e, t, m, l, a.array);
       },
       "instance 3"},
      {"CallVoidMethodV", "CallVoidMethodV", false,
       [](JNIEnv* e, jobject t, jmethodID m, const char* l, A& a) {
         voidV(&cJBJNI::CallVoidMethodV, e, t, m, l, a.tag, a.which, a.stamp, a.fraction);
       },
       "instance 3"},
      {"CallVoidMethod", "CallVoidMethodV", false,
       [](JNIEnv* e, jobject t, jmethodID m, const char* l, A& a) {
         cJBJNI::CallVoidMethod(e, t, m, l, a.tag, a.which, a.stamp, a.fraction);
       },
       "instance 3"},
      {"CallStaticVoidMethodA", "CallStaticVoidMethodA", true,
       [](JNIEnv* e, jobject t, jmethodID m, const char* l, A& a) {
         cJBJNI::CallStaticVoidMethodA(e, static_cast<jclass>(t), m, l, a.array);
       },
       "static 3"},
      {"CallStaticVoidMethodV", "CallStaticVoidMethodV", true,
       [](JNIEnv* e, jobject t, jmethodID m, const char* l, A& a) {
         voidV(&cJBJNI::CallStaticVoidMethodV, e, static_cast<jclass>(t), m, l, a.tag, a.which,
               a.stamp, a.fraction);
       },
       "static 3"},
      {"CallStaticVoidMethod", "CallStaticVoidMethodV", true,
       [](JNIEnv* e, jobject t, jmethodID m, const char* l, A& a) {
         cJBJNI::CallStaticVoidMethod(e, static_cast<jclass>(t), m, l, a.tag, a.which, a.stamp,
                                      a.fraction);
       },
       "static 3"},
  };
}

TEST_F(CallsTest, VoidFormsCallTheMethod) {
  for (const VoidForm& form : voidForms()) {
    SCOPED_TRACE(form.name);
    jmethodID m = method(form.isStatic, form.isStatic ? "staticVoid" : "instanceVoid",
                         "(Ljava/lang/String;IJD)V");
    JavaArgs args = argsFor(3);
    env->SetStaticObjectField(cls, env->GetStaticFieldID(cls, "last", "Ljava/lang/String;"),
                              nullptr);
    RecordingEnv rec(env);
    form.call(rec.env(), form.isStatic ? cls : target, m, nullptr, args);
    EXPECT_EQ(rec.names(), (Names{form.checkedName, "ExceptionCheck", "ExceptionClear"}));
    EXPECT_EQ(lastSeen(), form.sideEffect);
  }
}

TEST_F(CallsTest, VoidFormsRefuseANullTargetAndTurnJavaExceptionsIntoExceptions) {
  for (const VoidForm& form : voidForms()) {
    SCOPED_TRACE(form.name);
    jmethodID m = method(form.isStatic, form.isStatic ? "staticVoid" : "instanceVoid",
                         "(Ljava/lang/String;IJD)V");
    JavaArgs args = argsFor(-1);
    {
      RecordingEnv rec(env);
      try {
        form.call(rec.env(), nullptr, m, "label", args);
        ADD_FAILURE() << "no exception for a null target";
      } catch (cJBExceptJNIFailure& e) {
        EXPECT_EQ(std::string(e.getErrorMessage()), form.checkedName);
      }
      EXPECT_TRUE(rec.calls().empty());
    }
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    try {
      form.call(env, form.isStatic ? cls : target, m, "label", args);
      ADD_FAILURE() << "no exception from Java";
    } catch (cJBExceptJavaException& e) {
      EXPECT_EQ(std::string(e.getErrorMessage()), form.checkedName);
    }
    EXPECT_EQ(handler.classNames, Names{"java.lang.IllegalStateException"});
  }
}

// ---- object results -----------------------------------------------------------------

struct ObjectForm {
  std::string wrapper;
  std::string name;  // in exceptions and reports, and the VM function called
  bool isStatic;
  std::function<jobject(JNIEnv*, jobject target, jmethodID, int kind, const char*, JavaArgs&)> call;
};

std::vector<ObjectForm> objectForms() {
  using A = JavaArgs;
  return {
      {"CallObjectMethodA", "CallObjectMethodA", false,
       [](JNIEnv* e, jobject t, jmethodID m, int k, const char* l, A& a) {
         return cJBJNI::CallObjectMethodA(e, t, m, k, l, a.array);
       }},
      {"CallObjectMethodV", "CallObjectMethodV", false,
       [](JNIEnv* e, jobject t, jmethodID m, int k, const char* l, A& a) {
         return objectV(&cJBJNI::CallObjectMethodV, e, t, m, k, l, a.tag, a.which, a.stamp,
                        a.fraction);
       }},
      {"CallObjectMethod", "CallObjectMethodV", false,
       [](JNIEnv* e, jobject t, jmethodID m, int k, const char* l, A& a) {
         return cJBJNI::CallObjectMethod(e, t, m, k, l, a.tag, a.which, a.stamp, a.fraction);
       }},
      {"CallStaticObjectMethodA", "CallStaticObjectMethodA", true,
       [](JNIEnv* e, jobject t, jmethodID m, int k, const char* l, A& a) {
         return cJBJNI::CallStaticObjectMethodA(e, static_cast<jclass>(t), m, k, l, a.array);
       }},
      {"CallStaticObjectMethodV", "CallStaticObjectMethodV", true,
       [](JNIEnv* e, jobject t, jmethodID m, int k, const char* l, A& a) {
         return objectV(&cJBJNI::CallStaticObjectMethodV, e, static_cast<jclass>(t), m, k, l,
                        a.tag, a.which, a.stamp, a.fraction);
       }},
      {"CallStaticObjectMethod", "CallStaticObjectMethodV", true,
       [](JNIEnv* e, jobject t, jmethodID m, int k, const char* l, A& a) {
         return cJBJNI::CallStaticObjectMethod(e, static_cast<jclass>(t), m, k, l, a.tag, a.which,
                                               a.stamp, a.fraction);
       }},
  };
}

class ObjectCallsTest : public CallsTest {
protected:
  jobject targetOf(const ObjectForm& form) { return form.isStatic ? cls : target; }
  // "staticObject" / "instanceObject", or the ones that answer null.
  jmethodID objectMethod(const ObjectForm& form, const char* kind = "Object") {
    return method(form.isStatic, std::string(form.isStatic ? "static" : "instance") + kind,
                  "(Ljava/lang/String;IJD)Ljava/lang/Object;");
  }
};

TEST_F(ObjectCallsTest, ResultInEveryKindOfReference) {
  for (const ObjectForm& form : objectForms()) {
    jmethodID m = objectMethod(form);
    for (const zortest::ReferenceKind& k : zortest::kReferenceKinds) {
      SCOPED_TRACE(form.wrapper + " kind " + std::to_string(k.kind));
      JavaArgs args = argsFor(5);
      trackerNotes().clear();
      RecordingEnv rec(env);
      jobject result = form.call(rec.env(), targetOf(form), m, k.kind, "caller's label", args);
      zortest::expectReferenceInKind(env, rec, {form.name, "ExceptionCheck", "ExceptionClear"},
                                     result, k, "caller's label");
      EXPECT_EQ(readString(result), form.isStatic ? "static 5" : "instance 5");
      zortest::deleteAnyReference(env, result);
      env->DeleteLocalRef(args.tag);
    }
  }
}

TEST_F(ObjectCallsTest, ThousandsOfGlobalResultsLeaveNoLocalReferenceInTheFrame) {
  // Far more than the test's local frame holds: one leaked local reference per
  // call makes -Xcheck:jni complain.
  JavaArgs args = argsFor(2);
  for (const ObjectForm& form : objectForms()) {
    jmethodID m = objectMethod(form);
    for (int kind : {cJBJNI::GLOBAL_REF, cJBJNI::WEAKGLOBAL_REF}) {
      for (int i = 0; i < 3000; ++i) {
        jobject result = form.call(env, targetOf(form), m, kind, "loop", args);
        ASSERT_NE(result, nullptr) << form.wrapper;
        ASSERT_NE(env->GetObjectRefType(result), JNILocalRefType) << form.wrapper;
        zortest::deleteAnyReference(env, result);
      }
    }
  }
}

TEST_F(ObjectCallsTest, JavaMethodReturningNullGivesNullInEveryKind) {
  for (const ObjectForm& form : objectForms()) {
    jmethodID m = objectMethod(form, "Nothing");
    for (int kind : {cJBJNI::LOCAL_REF, cJBJNI::GLOBAL_REF, cJBJNI::WEAKGLOBAL_REF}) {
      SCOPED_TRACE(form.wrapper + " kind " + std::to_string(kind));
      JavaArgs args = argsFor(1);
      CaptureLogger log;
      RecordingEnv rec(env);
      EXPECT_EQ(form.call(rec.env(), targetOf(form), m, kind, "label", args), nullptr);
      EXPECT_EQ(rec.names(), (Names{form.name, "ExceptionCheck", "ExceptionClear"}));
      EXPECT_TRUE(log.lines().empty());
    }
  }
}

TEST_F(ObjectCallsTest, NullTargetIsRefusedWithoutAVmCall) {
  for (const ObjectForm& form : objectForms()) {
    SCOPED_TRACE(form.wrapper);
    JavaArgs args = argsFor(1);
    RecordingEnv rec(env);
    try {
      form.call(rec.env(), nullptr, objectMethod(form), cJBJNI::GLOBAL_REF, "label", args);
      ADD_FAILURE() << "no exception";
    } catch (cJBExceptJNIFailure& e) {
      EXPECT_EQ(std::string(e.getErrorMessage()), form.name);
    }
    EXPECT_TRUE(rec.calls().empty());
  }
}

TEST_F(ObjectCallsTest, JavaExceptionArrivesUnderTheCheckedNameAfterOneHandlerCall) {
  for (const ObjectForm& form : objectForms()) {
    SCOPED_TRACE(form.wrapper);
    RecordingHandler handler(env);
    cJBJNI::registerExceptionHandler(&handler);
    JavaArgs args = argsFor(-1);
    try {
      form.call(env, targetOf(form), objectMethod(form), cJBJNI::GLOBAL_REF, "label", args);
      ADD_FAILURE() << "no exception";
    } catch (cJBExceptJavaException& e) {
      EXPECT_EQ(std::string(e.getErrorMessage()), form.name);
    }
    EXPECT_EQ(handler.classNames, Names{"java.lang.IllegalStateException"});
  }
}

TEST_F(ObjectCallsTest, FailedConversionIsReportedUnderTheCheckedName) {
  for (const ObjectForm& form : objectForms()) {
    SCOPED_TRACE(form.wrapper);
    JavaArgs args = argsFor(4);
    CaptureLogger log;
    RecordingEnv rec(env);
    rec.fail("NewGlobalRef", Fail::Null);
    EXPECT_EQ(form.call(rec.env(), targetOf(form), objectMethod(form), cJBJNI::GLOBAL_REF, "label",
                        args),
              nullptr);
    EXPECT_EQ(log.lines(), (Names{"ERR -cJBJNI::setGlobalReference error creating GlobalRef\n",
                                  "ERR " + form.name + ": error creating GlobalRef\n"}));
    EXPECT_EQ(rec.names().back(), "DeleteLocalRef");
  }
}

// ---- variable arguments of many kinds ---------------------------------------------------

TEST_F(CallsTest, PlainFormsPassMixedArgumentsInOrder) {
  const std::string sig =
      "(Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;IJDZCSBF)";
  jmethodID staticInt = method(true, "staticMixed", sig + "I");
  jmethodID instanceInt = method(false, "instanceMixed", sig + "I");
  jmethodID staticObject = method(true, "staticMixedObject", sig + "Ljava/lang/Object;");
  jstring first = env->NewStringUTF("first");
  ASSERT_FALSE(env->ExceptionCheck());
  const jobject none = nullptr;
  const jint i = -7;
  const jlong l = Limits<jlong>::min() + 1;
  const jdouble d = 2.5;
  const jboolean z = JNI_TRUE;
  const jchar ch = 0x00E9;
  const jshort sh = -300;
  const jbyte by = -5;
  const jfloat fl = 0.75f;
  const std::string expected =
      "first|targets|null|-7|-9223372036854775807|2.5|true|233|-300|-5|0.75";

  EXPECT_EQ(cJBJNI::CallStaticIntMethod(env, cls, staticInt, "label", first, target, none, i, l, d,
                                        z, ch, sh, by, fl),
            i);
  EXPECT_EQ(lastSeen(), expected);
  EXPECT_EQ(cJBJNI::CallIntMethod(env, target, instanceInt, "label", first, target, none, i, l, d,
                                  z, ch, sh, by, fl),
            i);
  EXPECT_EQ(lastSeen(), expected);
  jobject answer = cJBJNI::CallStaticObjectMethod(env, cls, staticObject, cJBJNI::LOCAL_REF,
                                                  "label", first, target, none, i, l, d, z, ch, sh,
                                                  by, fl);
  EXPECT_EQ(readString(answer), expected);
  env->DeleteLocalRef(answer);

  jmethodID instanceObject = method(false, "instanceMixedObject", sig + "Ljava/lang/Object;");
  answer = cJBJNI::CallObjectMethod(env, target, instanceObject, cJBJNI::LOCAL_REF, "label", first,
                                    target, none, i, l, d, z, ch, sh, by, fl);
  EXPECT_EQ(readString(answer), expected);
  env->DeleteLocalRef(answer);
  const jfieldID last = env->GetStaticFieldID(cls, "last", "Ljava/lang/String;");
  env->SetStaticObjectField(cls, last, nullptr);
  cJBJNI::CallStaticVoidMethod(env, cls, method(true, "staticMixedVoid", sig + "V"), "label", first,
                               target, none, i, l, d, z, ch, sh, by, fl);
  EXPECT_EQ(lastSeen(), expected);
  env->SetStaticObjectField(cls, last, nullptr);
  cJBJNI::CallVoidMethod(env, target, method(false, "instanceMixedVoid", sig + "V"), "label", first,
                         target, none, i, l, d, z, ch, sh, by, fl);
  EXPECT_EQ(lastSeen(), expected);
}

}  // namespace

namespace {

void JNICALL endNativeSession(JNIEnv*, jclass) { cJBJNI::cleanup(); }

// The called Java method may call back into native code that ends its use of
// the default environment; the wrapper must finish with the environment it
// resolved before the call.
TEST_F(CallsTest, ObjectFormsFinishWithTheEnvironmentResolvedBeforeTheCall) {
  jclass callsBack = rawFindClass("zortest/calls/CallsBack");
  ASSERT_NE(callsBack, nullptr);
  JNINativeMethod native{const_cast<char*>("endNativeSession"), const_cast<char*>("()V"),
                         reinterpret_cast<void*>(&endNativeSession)};
  ASSERT_EQ(env->RegisterNatives(callsBack, &native, 1), 0);
  jmethodID staticAnswer =
      env->GetStaticMethodID(callsBack, "answerAfterCallback", "()Ljava/lang/Object;");
  jmethodID ctor = env->GetMethodID(callsBack, "<init>", "()V");
  jmethodID instanceAnswer =
      env->GetMethodID(callsBack, "instanceAnswerAfterCallback", "()Ljava/lang/Object;");
  jobject instance = env->NewObject(callsBack, ctor);
  ASSERT_FALSE(env->ExceptionCheck());

  using Call = jobject (*)(jclass, jobject, jmethodID, jmethodID);
  const std::pair<const char*, Call> forms[] = {
      {"CallObjectMethodA",
       [](jclass, jobject o, jmethodID, jmethodID m) {
         return cJBJNI::CallObjectMethodA(nullptr, o, m, cJBJNI::GLOBAL_REF, "l", nullptr);
       }},
      {"CallStaticObjectMethodA",
       [](jclass c, jobject, jmethodID m, jmethodID) {
         return cJBJNI::CallStaticObjectMethodA(nullptr, c, m, cJBJNI::GLOBAL_REF, "l", nullptr);
       }},
      {"CallStaticObjectMethod",
       [](jclass c, jobject, jmethodID m, jmethodID) {
         return cJBJNI::CallStaticObjectMethod(nullptr, c, m, cJBJNI::GLOBAL_REF, "l");
       }},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.first);
    cJBJNI::init(env);
    jobject result = form.second(callsBack, instance, staticAnswer, instanceAnswer);
    EXPECT_EQ(cJBJNI::m_hJNI, nullptr);  // the callback did end the session
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(env->GetObjectRefType(result), JNIGlobalRefType);
    EXPECT_EQ(readString(result), "answered");
    env->DeleteGlobalRef(result);
  }
}

}  // namespace
