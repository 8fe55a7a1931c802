#ifndef ZORTEST_TYPED_TYPED_FIXTURE_H
#define ZORTEST_TYPED_TYPED_FIXTURE_H

#include <jni.h>

#include <string>

#include "jvm.h"
#include "typed/cJBTyped.h"

namespace zortest {

// The fixture classes of tests/typed/java, as tags.
ZOR_EBUTIL_JAVA_CLASS(Fixture, "zortest/typed/Fixture");
ZOR_EBUTIL_JAVA_CLASS(Point, "zortest.typed.Point");  // the dotted form
ZOR_EBUTIL_JAVA_CLASS(Polar, "zortest/typed/Point$Polar");

// A test against the real VM with a raw handle of the fixture class at hand.
class TypedTest : public JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    fixtureClass = rawFindClass("zortest/typed/Fixture");
    ASSERT_NE(fixtureClass, nullptr);
    jmethodID ctor = env->GetMethodID(fixtureClass, "<init>", "()V");
    fixture = env->NewObject(fixtureClass, ctor);
    ASSERT_NE(fixture, nullptr);
  }

  // A static field of the fixture class as raw JNI reads it.
  std::string staticString(const char* field) {
    jfieldID id = env->GetStaticFieldID(fixtureClass, field, "Ljava/lang/String;");
    auto value = static_cast<jstring>(env->GetStaticObjectField(fixtureClass, id));
    std::string text = javaString(value);
    env->DeleteLocalRef(value);
    return text;
  }

  jclass fixtureClass = nullptr;
  jobject fixture = nullptr;
};

}  // namespace zortest

#endif
