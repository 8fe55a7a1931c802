// Null handles given to the wrappers. Where the VM function reads the array,
// object or class it is given (and crashes on a null one), the wrapper refuses
// the null with cJBExceptJNIFailure under its own name and asks the VM
// nothing. Where JNI itself accepts the null, the wrapper passes it on.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "jni/cJBJNI.h"
#include "jvm.h"
#include "recording_env.h"

namespace {

using zortest::RecordingEnv;

struct Refusal {
  std::string name;  // the wrapper's name, the message of what it throws
  std::function<void(JNIEnv*)> call;
};

// The typed families, one row per type and wrapper, from the library's own
// list of the eight types.
std::vector<Refusal> typedRefusals() {
  std::vector<Refusal> rows;
#define ZORTEST_TYPED_ROWS(Name, Type, ArrayType)                                              \
  rows.push_back({"Get" #Name "ArrayRegion", [](JNIEnv* e) {                                   \
                    Type buf[1] = {};                                                          \
                    cJBJNI::Get##Name##ArrayRegion(e, nullptr, 0, 0, buf);                     \
                  }});                                                                         \
  rows.push_back({"Set" #Name "ArrayRegion", [](JNIEnv* e) {                                   \
                    Type buf[1] = {};                                                          \
                    cJBJNI::Set##Name##ArrayRegion(e, nullptr, 0, 1, buf, "t");                \
                  }});                                                                         \
  rows.push_back({"Get" #Name "ArrayElements",                                                 \
                  [](JNIEnv* e) { cJBJNI::Get##Name##ArrayElements(e, nullptr, "t"); }});      \
  rows.push_back({"Release" #Name "ArrayElements", [](JNIEnv* e) {                             \
                    Type elems[1] = {};                                                        \
                    cJBJNI::Release##Name##ArrayElements(e, nullptr, elems, "t");              \
                  }});                                                                         \
  rows.push_back({"Get" #Name "Array", [](JNIEnv* e) {                                         \
                    Type buf[1] = {};                                                          \
                    cJBJNI::Get##Name##Array(e, nullptr, buf);                                 \
                  }});                                                                         \
  rows.push_back({"Get" #Name "Field",                                                         \
                  [](JNIEnv* e) { cJBJNI::Get##Name##Field(e, nullptr, nullptr); }});          \
  rows.push_back({"Set" #Name "Field",                                                         \
                  [](JNIEnv* e) { cJBJNI::Set##Name##Field(e, nullptr, nullptr, Type()); }});
  ZOR_EBUTIL_JNI_PRIMITIVES(ZORTEST_TYPED_ROWS)
#undef ZORTEST_TYPED_ROWS
  return rows;
}

class NullHandles : public zortest::JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    object = rawFindClass("java/lang/Object");
    ASSERT_NE(object, nullptr);
  }
  jclass object = nullptr;
};

TEST_F(NullHandles, AreRefusedUnderTheWrappersNameBeforeTheVMIsAsked) {
  jclass cls = object;
  std::vector<Refusal> rows = {
      {"GetArrayLength", [](JNIEnv* e) { cJBJNI::GetArrayLength(e, nullptr); }},
      {"GetObjectArrayElement",
       [](JNIEnv* e) { cJBJNI::GetObjectArrayElement(e, nullptr, 0, cJBJNI::LOCAL_REF, "t"); }},
      {"SetObjectArrayElement",
       [](JNIEnv* e) { cJBJNI::SetObjectArrayElement(e, nullptr, 0, nullptr, "t"); }},
      {"NewObjectArray",
       [](JNIEnv* e) { cJBJNI::NewObjectArray(e, 1, nullptr, cJBJNI::LOCAL_REF, "t"); }},
      {"GetObjectClass",
       [](JNIEnv* e) { cJBJNI::GetObjectClass(e, nullptr, cJBJNI::LOCAL_REF, "t"); }},
      {"IsInstanceOf", [cls](JNIEnv* e) { cJBJNI::IsInstanceOf(e, cls, static_cast<jclass>(nullptr)); }},
      {"GetMethodID", [](JNIEnv* e) { cJBJNI::GetMethodID(e, nullptr, "hashCode", "()I"); }},
      {"GetStaticMethodID",
       [](JNIEnv* e) { cJBJNI::GetStaticMethodID(e, nullptr, "valueOf", "(I)V"); }},
      {"GetFieldID", [](JNIEnv* e) { cJBJNI::GetFieldID(e, nullptr, "f", "I"); }},
      {"GetStaticFieldID", [](JNIEnv* e) { cJBJNI::GetStaticFieldID(e, nullptr, "f", "I"); }},
      {"GetObjectField",
       [](JNIEnv* e) { cJBJNI::GetObjectField(e, nullptr, nullptr, cJBJNI::LOCAL_REF, "t"); }},
      {"SetObjectField", [](JNIEnv* e) { cJBJNI::SetObjectField(e, nullptr, nullptr, nullptr); }},
      {"Throw", [](JNIEnv* e) { cJBJNI::Throw(e, nullptr); }},
      {"RegisterNative",
       [](JNIEnv* e) {
         JNINativeMethod method{const_cast<char*>("m"), const_cast<char*>("()V"), nullptr};
         cJBJNI::RegisterNative(e, nullptr, method);
       }},
      {"GetStringLength", [](JNIEnv* e) { cJBJNI::GetStringLength(e, nullptr); }},
      {"GetStringUTFLength", [](JNIEnv* e) { cJBJNI::GetStringUTFLength(e, nullptr); }},
  };
  for (Refusal& row : typedRefusals()) rows.push_back(std::move(row));

  for (const Refusal& row : rows) {
    RecordingEnv rec(env);
    try {
      row.call(rec.env());
      ADD_FAILURE() << row.name << " took a null handle";
    } catch (cJBExceptJNIFailure& e) {
      EXPECT_STREQ(e.getErrorMessage(), row.name.c_str());
    } catch (cJBExcept& e) {
      ADD_FAILURE() << row.name << " threw " << e.getExceptionType();
    }
    EXPECT_TRUE(rec.calls().empty()) << row.name << " asked the VM: " << rec.names()[0];
    // The default environment serves a refusal as well.
    cJBJNI::init(env);
    EXPECT_THROW(row.call(nullptr), cJBExceptJNIFailure) << row.name;
    cJBJNI::cleanup();
  }
}

// What JNI itself accepts keeps going to the VM (or is answered as before).
TEST_F(NullHandles, ThatJNIAcceptsAreNotRefused) {
  // A null object is an instance of every class.
  EXPECT_TRUE(cJBJNI::IsInstanceOf(env, nullptr, object));
  jclass named = cJBJNI::IsInstanceOf(env, nullptr, "java/lang/String");
  EXPECT_NE(named, nullptr);
  env->DeleteLocalRef(named);
  // HotSpot finds a static field by its ID alone.
  jclass integer = rawFindClass("java/lang/Integer");
  jfieldID max = env->GetStaticFieldID(integer, "MAX_VALUE", "I");
  ASSERT_NE(max, nullptr);
  if (!zortest::checkJniRun()) {  // -Xcheck:jni insists on the class
    EXPECT_EQ(cJBJNI::GetStaticIntField(env, nullptr, max), 2147483647);
  }
  // Null references and strings: answered without a VM call, as documented.
  RecordingEnv rec(env);
  cJBJNI::DeleteLocalRef(rec.env(), nullptr, "t");
  EXPECT_EQ(cJBJNI::NewGlobalRef(rec.env(), nullptr, "t"), nullptr);
  EXPECT_EQ(cJBJNI::GetStringChars(rec.env(), nullptr, nullptr, "t"), nullptr);
  EXPECT_EQ(cJBJNI::GetStringUTFChars(rec.env(), nullptr, nullptr, "t"), nullptr);
  EXPECT_TRUE(rec.calls().empty());
}

}  // namespace
