#include "workload.h"

#include <gtest/gtest.h>

#include <string>

#include "jni/cJBJNI.h"
#include "primitives.h"
#include "reflection/cJBReflUtil.h"

namespace zortest {
namespace {

const char* const kLabel = "workload";
const char* const kWorker = "zortest.reliability.Worker";

// The value Worker.at<T>(k) answers, computed as Java does.
template <class T>
T valueAt(int k);
template <> jboolean valueAt<jboolean>(int k) { return k % 2 == 0 ? JNI_TRUE : JNI_FALSE; }
template <> jbyte valueAt<jbyte>(int k) { return static_cast<jbyte>(k * 3); }
template <> jchar valueAt<jchar>(int k) { return static_cast<jchar>(0x4E00 + k % 100); }
template <> jshort valueAt<jshort>(int k) { return static_cast<jshort>(k * 7); }
template <> jint valueAt<jint>(int k) { return k * 11; }
template <> jlong valueAt<jlong>(int k) { return k * 1000003LL; }
template <> jfloat valueAt<jfloat>(int k) { return static_cast<jfloat>(k) * 0.5f; }
template <> jdouble valueAt<jdouble>(int k) { return k * 0.25; }

// A bridge-memory answer as a string ("<null>" for none), given back.
std::string take(char* answer) {
  if (answer == nullptr) return "<null>";
  std::string text(answer);
  cJBJNI::freeMemory(answer);
  return text;
}

// The wrappers of one primitive type, from the library's list of the eight.
#define ZORTEST_FAMILY(Name, Type, ArrayType)                                        \
  struct Name##Family {                                                              \
    using T = Type;                                                                  \
    using Array = ArrayType;                                                         \
    static constexpr const char* field = "f" #Name;                                  \
    static constexpr const char* staticField = "s" #Name;                            \
    static constexpr const char* method = "next" #Name;                              \
    static constexpr const char* staticMethod = "at" #Name;                          \
    static constexpr auto callA = &cJBJNI::Call##Name##MethodA;                      \
    static constexpr auto call = &cJBJNI::Call##Name##Method;                        \
    static constexpr auto callStaticA = &cJBJNI::CallStatic##Name##MethodA;          \
    static constexpr auto callStatic = &cJBJNI::CallStatic##Name##Method;            \
    static constexpr auto getField = &cJBJNI::Get##Name##Field;                      \
    static constexpr auto setField = &cJBJNI::Set##Name##Field;                      \
    static constexpr auto getStaticField = &cJBJNI::GetStatic##Name##Field;          \
    static constexpr auto setStaticField = &cJBJNI::SetStatic##Name##Field;          \
    static constexpr auto newArray = &cJBJNI::New##Name##Array;                      \
    static constexpr auto setRegion = &cJBJNI::Set##Name##ArrayRegion;               \
    static constexpr auto getRegion = &cJBJNI::Get##Name##ArrayRegion;               \
    static constexpr auto getElements = &cJBJNI::Get##Name##ArrayElements;           \
    static constexpr auto releaseElements = &cJBJNI::Release##Name##ArrayElements;   \
    static constexpr auto getArray = &cJBJNI::Get##Name##Array;                      \
  };
ZOR_EBUTIL_JNI_PRIMITIVES(ZORTEST_FAMILY)
#undef ZORTEST_FAMILY

template <class F>
std::string signature(const char* params) {
  return std::string(params) + signatureOf<typename F::T>();
}

// Method calls of one type: instance and static, by array, list and V form
// (the plain forms run the V ones).
template <class F>
void calls(JNIEnv* env, const Shared& s, jobject worker, int k) {
  using T = typename F::T;
  const std::string sig = signature<F>("(I)");
  jmethodID method = cJBJNI::GetMethodID(env, s.worker, F::method, sig.c_str());
  jmethodID staticMethod = cJBJNI::GetStaticMethodID(env, s.worker, F::staticMethod, sig.c_str());
  jvalue args[1];
  args[0].i = k;
  EXPECT_EQ(F::callA(env, worker, method, kLabel, args), valueAt<T>(k)) << F::method;
  EXPECT_EQ(F::call(env, worker, method, kLabel, k + 1), valueAt<T>(k + 1)) << F::method;
  EXPECT_EQ(F::callStaticA(env, s.worker, staticMethod, kLabel, args), valueAt<T>(k));
  EXPECT_EQ(F::callStatic(env, s.worker, staticMethod, kLabel, k + 2), valueAt<T>(k + 2));
}

// Fields of one type: the worker's own field is written and read back; the
// static field, shared by all threads, only ever holds at<T>(1).
template <class F>
void fields(JNIEnv* env, const Shared& s, jobject worker, int k) {
  using T = typename F::T;
  const std::string sig = signature<F>("");
  jfieldID field = cJBJNI::GetFieldID(env, s.worker, F::field, sig.c_str());
  jfieldID staticField = cJBJNI::GetStaticFieldID(env, s.worker, F::staticField, sig.c_str());
  F::setField(env, worker, field, valueAt<T>(k));
  EXPECT_EQ(F::getField(env, worker, field), valueAt<T>(k)) << F::field;
  F::setStaticField(env, s.worker, staticField, valueAt<T>(1));
  EXPECT_EQ(F::getStaticField(env, s.worker, staticField), valueAt<T>(1)) << F::staticField;
}

// Deletes a reference of the kind a wrapper was asked for.
void drop(JNIEnv* env, jobject ref, int kind) {
  if (kind == cJBJNI::GLOBAL_REF) {
    cJBJNI::DeleteGlobalRef(env, ref, kLabel);
  } else if (kind == cJBJNI::WEAKGLOBAL_REF) {
    cJBJNI::DeleteWeakGlobalRef(env, ref, kLabel);
  } else {
    cJBJNI::DeleteLocalRef(env, ref, kLabel);
  }
}

// A reference a wrapper made in `kind`, held strongly while it is used: the
// only reference to a new object may be a weak one, and the collector may
// take the object at any moment (then `use` is null and there is nothing to
// look at). Deleted, with its strong hold, when it goes.
struct Held {
  Held(JNIEnv* env, jobject made, int kind)
      : env(env), made(made), kind(kind),
        use(kind == cJBJNI::WEAKGLOBAL_REF ? env->NewLocalRef(made) : made) {}
  ~Held() {
    if (kind == cJBJNI::WEAKGLOBAL_REF && use != nullptr) env->DeleteLocalRef(use);
    drop(env, made, kind);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  JNIEnv* env;
  jobject made;
  int kind;
  jobject use;
};

const int kKinds[] = {cJBJNI::LOCAL_REF, cJBJNI::GLOBAL_REF, cJBJNI::WEAKGLOBAL_REF};

// Arrays of one type: made in each reference kind, written by region, read
// by region, whole and through lent elements.
template <class F>
void arrays(JNIEnv* env, const Shared&, jobject, int k) {
  using T = typename F::T;
  using Array = typename F::Array;
  for (int kind : kKinds) {
    jobject made = F::newArray(env, 4, kind, kLabel);
    ASSERT_NE(made, nullptr);
    Held held(env, made, kind);
    auto array = static_cast<Array>(held.use);
    if (array == nullptr) continue;  // a weak reference whose array was collected
    T in[4] = {valueAt<T>(k), valueAt<T>(k + 1), valueAt<T>(k + 2), valueAt<T>(k + 3)};
    F::setRegion(env, array, 0, 4, in, kLabel);
    T region[2] = {};
    F::getRegion(env, array, 1, 2, region);
    EXPECT_EQ(region[0], in[1]);
    EXPECT_EQ(region[1], in[2]);
    T whole[4] = {};
    F::getArray(env, array, whole);
    EXPECT_EQ(whole[3], in[3]);
    EXPECT_EQ(cJBJNI::GetArrayLength(env, array), 4);
    T* elements = F::getElements(env, array, kLabel);
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements[0], in[0]);
    F::releaseElements(env, array, elements, kLabel);
  }
}

std::string utf(JNIEnv* env, jstring s) {
  const char* chars = cJBJNI::GetStringUTFChars(env, s, nullptr, kLabel);
  std::string text(chars);
  cJBJNI::ReleaseStringUTFChars(env, s, chars, kLabel);
  return text;
}

void findClass(JNIEnv* env, const Shared&, jobject, int) {
  for (int kind : kKinds) {
    jclass found = cJBJNI::FindClass(env, kWorker, kind, kLabel);
    ASSERT_NE(found, nullptr);
    drop(env, found, kind);
  }
}

void missingClass(JNIEnv* env, const Shared&, jobject, int) {
  EXPECT_THROW(cJBJNI::FindClass(env, "zortest.reliability.Missing", cJBJNI::LOCAL_REF, kLabel),
               cJBExceptJavaException);
  EXPECT_EQ(env->ExceptionCheck(), JNI_FALSE);
}

void missingMembers(JNIEnv* env, const Shared& s, jobject, int) {
  EXPECT_THROW(cJBJNI::GetMethodID(env, s.worker, "optional", "()V"), cJBExceptJNIFailure);
  EXPECT_THROW(cJBJNI::GetStaticMethodID(env, s.worker, "optional", "()V"), cJBExceptJNIFailure);
  EXPECT_THROW(cJBJNI::GetFieldID(env, s.worker, "optional", "I"), cJBExceptJNIFailure);
  EXPECT_THROW(cJBJNI::GetStaticFieldID(env, s.worker, "optional", "I"), cJBExceptJNIFailure);
  EXPECT_EQ(env->ExceptionCheck(), JNI_FALSE);
}

void javaExceptions(JNIEnv* env, const Shared& s, jobject worker, int k) {
  jmethodID fail = cJBJNI::GetMethodID(env, s.worker, "fail", "(I)V");
  jmethodID failStatic = cJBJNI::GetStaticMethodID(env, s.worker, "failStatic", "(I)V");
  jvalue args[1];
  args[0].i = k;
  EXPECT_THROW(cJBJNI::CallVoidMethodA(env, worker, fail, kLabel, args), cJBExceptJavaException);
  EXPECT_THROW(cJBJNI::CallStaticVoidMethodA(env, s.worker, failStatic, kLabel, args),
               cJBExceptJavaException);
  EXPECT_EQ(env->ExceptionCheck(), JNI_FALSE);
}

void objects(JNIEnv* env, const Shared& s, jobject worker, int k) {
  jmethodID ctor = cJBJNI::GetMethodID(env, s.worker, "<init>", "(I)V");
  for (int kind : kKinds) {
    jvalue args[1];
    args[0].i = k;
    jobject made = cJBJNI::NewObjectA(env, s.worker, ctor, kind, kLabel, args);
    ASSERT_NE(made, nullptr);
    Held object(env, made, kind);
    if (object.use == nullptr) continue;  // collected already
    Held of(env, cJBJNI::GetObjectClass(env, object.use, kind, kLabel), kind);
    EXPECT_TRUE(env->IsSameObject(of.made, s.worker));
  }
  EXPECT_TRUE(cJBJNI::IsInstanceOf(env, worker, s.worker));
  jclass named = cJBJNI::IsInstanceOf(env, worker, kWorker);
  ASSERT_NE(named, nullptr);
  cJBJNI::DeleteLocalRef(env, named, kLabel);
  EXPECT_EQ(cJBJNI::IsInstanceOf(env, worker, "java.lang.String"), nullptr);
}

void objectCallsAndFields(JNIEnv* env, const Shared& s, jobject worker, int k) {
  const std::string text = "text " + std::to_string(k);
  jstring in = cJBJNI::NewStringUTF(env, text.c_str(), cJBJNI::LOCAL_REF);
  jmethodID echo = cJBJNI::GetMethodID(env, s.worker, "echo", "(Ljava/lang/String;)Ljava/lang/String;");
  for (int kind : kKinds) {
    jvalue args[1];
    args[0].l = in;
    jobject out = cJBJNI::CallObjectMethodA(env, worker, echo, kind, kLabel, args);
    EXPECT_TRUE(env->IsSameObject(out, in));
    drop(env, out, kind);
  }
  jmethodID describe = cJBJNI::GetStaticMethodID(env, s.worker, "describe", "(I)Ljava/lang/String;");
  auto described =
      static_cast<jstring>(cJBJNI::CallStaticObjectMethod(env, s.worker, describe, cJBJNI::LOCAL_REF, kLabel, k));
  EXPECT_EQ(utf(env, described), "k=" + std::to_string(k));
  cJBJNI::DeleteLocalRef(env, described, kLabel);

  jfieldID field = cJBJNI::GetFieldID(env, s.worker, "text", "Ljava/lang/String;");
  cJBJNI::SetObjectField(env, worker, field, in);
  auto back = static_cast<jstring>(cJBJNI::GetObjectField(env, worker, field, cJBJNI::LOCAL_REF, kLabel));
  EXPECT_EQ(utf(env, back), text);
  cJBJNI::DeleteLocalRef(env, back, kLabel);
  jfieldID staticField = cJBJNI::GetStaticFieldID(env, s.worker, "sText", "Ljava/lang/String;");
  auto fixed = static_cast<jstring>(
      cJBJNI::GetStaticObjectField(env, s.worker, staticField, cJBJNI::GLOBAL_REF, kLabel));
  cJBJNI::SetStaticObjectField(env, s.worker, staticField, fixed);
  EXPECT_EQ(utf(env, fixed), "static");
  cJBJNI::DeleteGlobalRef(env, fixed, kLabel);
  cJBJNI::DeleteLocalRef(env, in, kLabel);
}

void objectArrays(JNIEnv* env, const Shared& s, jobject worker, int) {
  for (int kind : kKinds) {
    jobjectArray made = cJBJNI::NewObjectArray(env, 2, s.worker, kind, kLabel);
    ASSERT_NE(made, nullptr);
    Held held(env, made, kind);
    auto array = static_cast<jobjectArray>(held.use);
    if (array == nullptr) continue;  // collected already
    cJBJNI::SetObjectArrayElement(env, array, 1, worker, kLabel);
    Held element(env, cJBJNI::GetObjectArrayElement(env, array, 1, kind, kLabel), kind);
    EXPECT_TRUE(env->IsSameObject(element.made, worker));  // the worker stays reachable
    EXPECT_EQ(cJBJNI::GetObjectArrayElement(env, array, 0, kind, kLabel), nullptr);
  }
}

void strings(JNIEnv* env, const Shared&, jobject, int k) {
  const std::string text = "gr\xc3\xbc\xc3\x9f" "e " + std::to_string(k);
  jstring modified = cJBJNI::NewStringUTF(env, text.c_str(), cJBJNI::LOCAL_REF);
  EXPECT_EQ(utf(env, modified), text);
  const jchar units[] = {0x67, 0xFC, static_cast<jchar>(0xD800 + k % 1024), 0xDC00, 0x4E00};
  jstring wide = cJBJNI::NewString(env, units, 5, cJBJNI::LOCAL_REF);
  const jchar* chars = cJBJNI::GetStringChars(env, wide, nullptr, kLabel);
  ASSERT_NE(chars, nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(chars[i], units[i]);
  cJBJNI::ReleaseStringChars(env, wide, chars, kLabel);
  cJBJNI::DeleteLocalRef(env, wide, kLabel);
  cJBJNI::DeleteLocalRef(env, modified, kLabel);
}

void references(JNIEnv* env, const Shared&, jobject worker, int) {
  jobject global = cJBJNI::NewGlobalRef(env, worker, kLabel);
  jobject weak = cJBJNI::NewWeakGlobalRef(env, worker, kLabel);
  EXPECT_TRUE(env->IsSameObject(global, worker));
  EXPECT_TRUE(env->IsSameObject(weak, worker));
  cJBJNI::DeleteWeakGlobalRef(env, weak, kLabel);
  cJBJNI::DeleteGlobalRef(env, global, kLabel);
  jobject slot = nullptr;
  cJBJNI::setGlobalReference(env, &slot, worker, kLabel);
  EXPECT_NE(slot, nullptr);
  cJBJNI::deleteGlobalReference(env, &slot, kLabel);
  cJBJNI::setWeakGlobalReference(env, &slot, worker, kLabel);
  EXPECT_NE(slot, nullptr);
  cJBJNI::deleteWeakGlobalReference(env, &slot, kLabel);
  jobject copy = cJBJNI::copyReferenceToWeakReference(env, worker, kLabel);
  EXPECT_TRUE(env->IsSameObject(copy, worker));
  cJBJNI::DeleteWeakGlobalRef(env, copy, kLabel);
  EXPECT_EQ(cJBJNI::EnsureLocalCapacity(env, 4), 0);
  EXPECT_GE(cJBJNI::GetVersion(env), JNI_VERSION_1_8);
}

// Every reflection query, answered about the Worker class and objects.
void reflection(JNIEnv* env, const Shared& s, jobject worker, int) {
  jclass c = s.worker;
  EXPECT_EQ(take(cJBReflUtil::getMethodSignature(env, c, "nextInt", nullptr)), "(I)I");
  EXPECT_EQ(take(cJBReflUtil::getMethodReturnType(env, c, "nextLong", "(I)")), "J");
  EXPECT_EQ(cJBReflUtil::doesClassHaveMethod(env, c, "nextDouble", true), 1);
  EXPECT_EQ(cJBReflUtil::doesClassHaveMethodAndSig(env, c, "echo",
                                                   "(Ljava/lang/String;)Ljava/lang/String;"), 1);
  EXPECT_EQ(take(cJBReflUtil::getMethodNameUniqueMatch(env, c, "ECHO")), "echo");
  EXPECT_EQ(take(cJBReflUtil::getMethodNameUniqueMatch(env, c, "nothingLikeIt")), "<null>");
  EXPECT_EQ(cJBReflUtil::doesClassHaveField(env, c, "fInt"), 1);
  EXPECT_EQ(cJBReflUtil::doesClassHaveFieldWithType(env, c, "fShort", "S"), 1);
  EXPECT_EQ(take(cJBReflUtil::getFieldType(env, c, "fDouble", nullptr)), "D");
  EXPECT_EQ(take(cJBReflUtil::getFieldNameUniqueMatch(env, c, "TEXT")), "text");
  EXPECT_EQ(cJBReflUtil::doesClassExist(env, kWorker), 1);
  EXPECT_EQ(cJBReflUtil::doesClassExist(env, "zortest.reliability.Missing"), 0);
  EXPECT_EQ(take(cJBReflUtil::getCtorSignature(env, kWorker, "(I)")), "(I)V");
  EXPECT_EQ(take(cJBReflUtil::getObjectClassName(env, worker)), kWorker);
  jintArray ints = env->NewIntArray(3);
  EXPECT_EQ(cJBReflUtil::isObjectAnArray(env, ints), 1);
  EXPECT_EQ(cJBReflUtil::getObjectArrayDepth(env, ints), 1);
  EXPECT_EQ(take(cJBReflUtil::isObjectPrimitiveArray(env, ints)), "I");
  EXPECT_EQ(cJBReflUtil::isObjectAnArray(env, worker), 0);
  env->DeleteLocalRef(ints);
}

template <class F>
void typed(JNIEnv* env, const Shared& s, jobject worker, int k) {
  calls<F>(env, s, worker, k);
  fields<F>(env, s, worker, k);
  arrays<F>(env, s, worker, k);
}

}  // namespace

Shared Shared::make(JNIEnv* env) {
  Shared s;
  s.worker = static_cast<jclass>(cJBJNI::FindClass(env, kWorker, cJBJNI::GLOBAL_REF, kLabel));
  s.string = static_cast<jclass>(cJBJNI::FindClass(env, "java.lang.String", cJBJNI::GLOBAL_REF, kLabel));
  return s;
}

void Shared::release(JNIEnv* env) {
  cJBJNI::DeleteGlobalRef(env, worker, kLabel);
  cJBJNI::DeleteGlobalRef(env, string, kLabel);
  worker = string = nullptr;
}

jobject newWorker(JNIEnv* env, const Shared& shared, int seed) {
  jmethodID ctor = env->GetMethodID(shared.worker, "<init>", "(I)V");
  return env->NewObject(shared.worker, ctor, seed);
}

const std::vector<Operation>& operations() {
  static const std::vector<Operation> table = {
      {"classes", &findClass},
      {"missing class", &missingClass},
      {"missing members", &missingMembers},
      {"caught Java exceptions", &javaExceptions},
      {"objects", &objects},
      {"object calls and fields", &objectCallsAndFields},
      {"object arrays", &objectArrays},
      {"strings", &strings},
      {"references", &references},
      {"reflection queries", &reflection},
#define ZORTEST_TYPED(Name, Type, ArrayType) {#Name " calls, fields and arrays", &typed<Name##Family>},
      ZOR_EBUTIL_JNI_PRIMITIVES(ZORTEST_TYPED)
#undef ZORTEST_TYPED
  };
  return table;
}

}  // namespace zortest
