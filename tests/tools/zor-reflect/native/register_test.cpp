// The RegisterNatives tables that zor-reflect native --register wrote at
// build time for the fixtures: compiled together with javac -h's headers (a
// prototype that differs from javac's would not compile), registered with
// the VM (a wrong name or descriptor fails there), and each native method
// called to see that it reaches its own function.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>

// javac -h's declarations, then zor-reflect's for the same functions.
#include "zortest_natives_Nat_ive.h"
#include "zortest_natives_Nat_ive_In_ner.h"
#include "zortest_natives_Nat_ive_In_ner_Deep.h"
#include "register_Nat_ive.h"
#include "register_In_ner.h"
#include "register_Deep.h"
#include "jvm.h"

namespace {
std::string g_called;  // the function that ran last
}  // namespace

extern "C" {
JNIEXPORT jint JNICALL Java_zortest_natives_Nat_1ive_add__II(JNIEnv*, jclass, jint a, jint b) {
  g_called = "add(II)";
  return a + b;
}
JNIEXPORT jlong JNICALL Java_zortest_natives_Nat_1ive_add__JLjava_lang_String_2_3I_3_3Ljava_lang_Object_2(
    JNIEnv*, jobject, jlong a, jstring, jintArray, jobjectArray) {
  g_called = "add(J...)";
  return a + 1;
}
JNIEXPORT void JNICALL Java_zortest_natives_Nat_1ive_under_1score(JNIEnv*, jobject, jclass, jthrowable, jthrowable,
                                                                  jobjectArray) {
  g_called = "under_score";
}
JNIEXPORT jbooleanArray JNICALL Java_zortest_natives_Nat_1ive_bools(JNIEnv*, jobject, jchar c, jshort, jbyte, jfloat,
                                                                    jdouble, jboolean) {
  g_called = std::string("bools ") + static_cast<char>(c);
  return nullptr;
}
JNIEXPORT jobject JNICALL Java_zortest_natives_Nat_1ive_na_000efve(JNIEnv*, jclass, jobject, jthrowable) {
  g_called = "naive";
  return nullptr;
}
JNIEXPORT void JNICALL Java_zortest_natives_Nat_1ive__0d835_0dd18nicode(JNIEnv*, jclass) { g_called = "unicode"; }
JNIEXPORT jdoubleArray JNICALL Java_zortest_natives_Nat_1ive__1lead(JNIEnv*, jclass, jbyteArray, jcharArray,
                                                                    jshortArray, jlongArray, jfloatArray,
                                                                    jobjectArray) {
  g_called = "_lead";
  return nullptr;
}
JNIEXPORT jstring JNICALL Java_zortest_natives_Nat_1ive_plain(JNIEnv*, jobject, jstring s) {
  g_called = "plain";
  return s;
}
JNIEXPORT jstring JNICALL Java_zortest_natives_Nat_1ive_00024In_00024ner_inner(JNIEnv* env, jobject, jobject) {
  g_called = "inner";
  return env->NewStringUTF("from inner");
}
JNIEXPORT void JNICALL Java_zortest_natives_Nat_1ive_00024In_00024ner_00024Deep_deep(JNIEnv*, jobject, jobjectArray) {
  g_called = "deep";
}
}

namespace {

class RegisteredNatives : public zortest::JvmTest {
protected:
  jclass registered(const char* name, const JNINativeMethod* methods, jint count) {
    jclass c = env->FindClass(name);
    EXPECT_NE(c, nullptr) << name;
    EXPECT_EQ(env->RegisterNatives(c, methods, count), JNI_OK) << name;
    return c;
  }
  jobject make(jclass c, const char* signature, jvalue* args) {
    return env->NewObjectA(c, env->GetMethodID(c, "<init>", signature), args);
  }
  // Calls the method and says which function ran.
  template <class Call>
  std::string ran(Call call) {
    g_called.clear();
    call();
    EXPECT_FALSE(env->ExceptionCheck());
    return g_called;
  }
};

#define ZOR_COUNT(table) static_cast<jint>(sizeof table / sizeof table[0])

TEST_F(RegisteredNatives, EveryMethodReachesItsFunction) {
  jclass outer = registered("zortest/natives/Nat_ive", natives_zortest_natives_Nat_1ive,
                            ZOR_COUNT(natives_zortest_natives_Nat_1ive));
  jclass inner = registered("zortest/natives/Nat_ive$In$ner", natives_zortest_natives_Nat_1ive_00024In_00024ner,
                            ZOR_COUNT(natives_zortest_natives_Nat_1ive_00024In_00024ner));
  jclass deep = registered("zortest/natives/Nat_ive$In$ner$Deep",
                           natives_zortest_natives_Nat_1ive_00024In_00024ner_00024Deep,
                           ZOR_COUNT(natives_zortest_natives_Nat_1ive_00024In_00024ner_00024Deep));
  jobject object = make(outer, "()V", nullptr);
  jvalue none[6] = {};

  jvalue two[2];
  two[0].i = 2;
  two[1].i = 3;
  jint sum = 0;
  EXPECT_EQ(ran([&] { sum = env->CallStaticIntMethodA(outer, env->GetStaticMethodID(outer, "add", "(II)I"), two); }),
            "add(II)");
  EXPECT_EQ(sum, 5);
  jvalue four[4] = {};
  four[0].j = 7;
  jlong plusOne = 0;
  EXPECT_EQ(ran([&] {
              plusOne = env->CallLongMethodA(
                  object, env->GetMethodID(outer, "add", "(JLjava/lang/String;[I[[Ljava/lang/Object;)J"), four);
            }),
            "add(J...)");
  EXPECT_EQ(plusOne, 8);
  EXPECT_EQ(ran([&] {
              env->CallVoidMethodA(object,
                                   env->GetMethodID(outer, "under_score",
                                                    "(Ljava/lang/Class;Ljava/lang/Throwable;Ljava/lang/"
                                                    "RuntimeException;[Ljava/lang/String;)V"),
                                   none);
            }),
            "under_score");
  jvalue chars[6] = {};
  chars[0].c = 'q';
  EXPECT_EQ(ran([&] { env->CallObjectMethodA(object, env->GetMethodID(outer, "bools", "(CSBFDZ)[Z"), chars); }),
            "bools q");
  EXPECT_EQ(ran([&] {
              env->CallStaticObjectMethodA(
                  outer,
                  env->GetStaticMethodID(outer, "na\xC3\xAFve",
                                         "(Ljava/util/List;Lzortest/natives/Nat_ive$Problem;)Ljava/lang/Object;"),
                  none);
            }),
            "naive");
  EXPECT_EQ(ran([&] {
              env->CallStaticVoidMethodA(outer, env->GetStaticMethodID(outer, "\xED\xA0\xB5\xED\xB4\x98nicode", "()V"),
                                         none);
            }),
            "unicode");
  EXPECT_EQ(ran([&] {
              env->CallStaticObjectMethodA(outer, env->GetStaticMethodID(outer, "_lead", "([B[C[S[J[F[Ljava/lang/Class;)[D"),
                                           none);
            }),
            "_lead");
  jvalue text[1];
  text[0].l = env->NewStringUTF("same");
  jobject back = nullptr;
  EXPECT_EQ(ran([&] {
              back = env->CallObjectMethodA(object, env->GetMethodID(outer, "plain", "(Ljava/lang/String;)Ljava/lang/String;"),
                                            text);
            }),
            "plain");
  EXPECT_TRUE(env->IsSameObject(back, text[0].l));

  jobject innerObject = make(inner, "()V", nullptr);
  jobject said = nullptr;
  EXPECT_EQ(ran([&] {
              said = env->CallObjectMethodA(innerObject,
                                            env->GetMethodID(inner, "inner", "(Lzortest/natives/Nat_ive;)Ljava/lang/String;"),
                                            none);
            }),
            "inner");
  EXPECT_EQ(javaString(static_cast<jstring>(said)), "from inner");
  jvalue outerArg[1];
  outerArg[0].l = innerObject;
  jobject deepObject = make(deep, "(Lzortest/natives/Nat_ive$In$ner;)V", outerArg);
  EXPECT_EQ(ran([&] {
              env->CallVoidMethodA(deepObject,
                                   env->GetMethodID(deep, "deep", "([Lzortest/natives/Nat_ive$In$ner$Deep;)V"), none);
            }),
            "deep");
  for (jclass c : {outer, inner, deep}) EXPECT_EQ(env->UnregisterNatives(c), JNI_OK);
}

}  // namespace
