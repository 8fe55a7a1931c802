#ifndef ZORTEST_FIELDS_FIELD_FIXTURE_H
#define ZORTEST_FIELDS_FIELD_FIXTURE_H

#include <jni.h>

#include <string>

#include "jvm.h"

namespace zortest {

// A fresh zortest.fields.FieldHolder object per test, with the class's static
// fields put back to their starting values.
class FieldTest : public zortest::JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    holderClass = rawFindClass("zortest/fields/FieldHolder");
    ASSERT_NE(holderClass, nullptr);
    jmethodID reset = env->GetStaticMethodID(holderClass, "reset", "()V");
    env->CallStaticVoidMethod(holderClass, reset);
    ASSERT_FALSE(env->ExceptionCheck());
    jmethodID ctor = env->GetMethodID(holderClass, "<init>", "()V");
    holder = env->NewObject(holderClass, ctor);
    ASSERT_FALSE(env->ExceptionCheck());
    ASSERT_NE(holder, nullptr);
  }

  // The primitive field as Java code reads it (see FieldHolder.bitsOf);
  // `target` is null for a static field.
  jlong javaBits(jobject target, const std::string& field) {
    jmethodID bits = env->GetStaticMethodID(holderClass, "bitsOf",
                                            "(Lzortest/fields/FieldHolder;Ljava/lang/String;)J");
    jstring name = env->NewStringUTF(field.c_str());
    jlong result = env->CallStaticLongMethod(holderClass, bits, target, name);
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(name);
    return result;
  }

  jclass holderClass = nullptr;
  jobject holder = nullptr;
};

}  // namespace zortest

#endif
