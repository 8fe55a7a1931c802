/*
 * Gives reflection tests a way to look into cJBReflUtil's protected static state, to change its
 * flags for a while and to run with a helper of their own. ReflTest calls Cleanup before and after
 * a test, so a test starts unbound and calls bind() when it wants the helper. ReflPeek hands out
 * the addresses of the static handles, so a test can read or clear what the binding stored. Text
 * that a query returns goes through take, which copies it and gives the memory back.
 */
#ifndef ZORTEST_REFL_SUPPORT_H
#define ZORTEST_REFL_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jni/cJBJNI.h"
#include "jvm.h"
#include "reflection/cJBReflUtil.h"

namespace zortest {

// Opens the helper's protected state to the tests.
struct ReflPeek : cJBReflUtil {
  using cJBReflUtil::Class_ReflClass;
  using cJBReflUtil::Class_ReflObject;
  using cJBReflUtil::Class_ReflUtil;
  using cJBReflUtil::isRunning;

  using cJBReflUtil::MID_ReflClass_getCtorSignatureByNameAndSig;
  using cJBReflUtil::MID_ReflObject_doesClassExist;
  using cJBReflUtil::MID_ReflObject_doesClassHaveField;
  using cJBReflUtil::MID_ReflObject_doesClassHaveFieldWithType;
  using cJBReflUtil::MID_ReflObject_doesClassHaveMethod;
  using cJBReflUtil::MID_ReflObject_doesClassHaveMethodAndSig;
  using cJBReflUtil::MID_ReflObject_getFieldNameUniqueMatch;
  using cJBReflUtil::MID_ReflObject_getMethodNameUniqueMatch;
  using cJBReflUtil::MID_ReflObject_getMethodRTNameByNameAndSig;
  using cJBReflUtil::MID_ReflObject_getObjectArrayDepth;
  using cJBReflUtil::MID_ReflObject_getSignatureByNameAndSig;
  using cJBReflUtil::MID_ReflObject_getTypeByFieldName;
  using cJBReflUtil::MID_ReflObject_getTypeByFieldNameAndType;
  using cJBReflUtil::MID_ReflObject_isObjectAnArray;
  using cJBReflUtil::MID_ReflObject_isObjectPrimitiveArray;
  using cJBReflUtil::MID_ReflUtil_getClassName;

  // The sixteen method IDs in binding order.
  static std::vector<jmethodID*> methodIDs() {
    // Addresses rather than values: the list stays valid across bind and Cleanup, and a test can
    // write through it. A test that indexes the list depends on this order.
    return {&MID_ReflObject_getSignatureByNameAndSig,    &MID_ReflObject_getObjectArrayDepth,
            &MID_ReflObject_isObjectAnArray,             &MID_ReflObject_isObjectPrimitiveArray,
            &MID_ReflObject_doesClassHaveMethod,         &MID_ReflObject_doesClassHaveField,
            &MID_ReflObject_doesClassExist,              &MID_ReflObject_getMethodRTNameByNameAndSig,
            &MID_ReflObject_getMethodNameUniqueMatch,    &MID_ReflObject_getFieldNameUniqueMatch,
            &MID_ReflObject_getTypeByFieldNameAndType,   &MID_ReflObject_getTypeByFieldName,
            &MID_ReflObject_doesClassHaveFieldWithType,  &MID_ReflObject_doesClassHaveMethodAndSig,
            &MID_ReflUtil_getClassName,                  &MID_ReflClass_getCtorSignatureByNameAndSig};
  }
  static std::vector<jclass*> classHandles() {
    return {&Class_ReflClass, &Class_ReflObject, &Class_ReflUtil};
  }
  // Clears the method IDs alone; the class handles and isRunning keep what they had.
  static void forgetMethodIDs() {
    for (jmethodID* id : methodIDs()) *id = nullptr;
  }
};

// Restores the eight flag variables when it goes out of scope.
class FlagsGuard {
public:
  // Saving and restoring pair up by index alone, so slots() has to list the same variables in the
  // same order on both calls.
  FlagsGuard() : saved_(slots().size()) {
    for (size_t i = 0; i < saved_.size(); ++i) saved_[i] = *slots()[i];
  }
  // Also runs when a failing ASSERT leaves the test early, so changed flags do not reach the next
  // test.
  ~FlagsGuard() {
    for (size_t i = 0; i < saved_.size(); ++i) *slots()[i] = saved_[i];
  }
  // A copy would write the saved values back a second time, at the end of its own life.
  FlagsGuard(const FlagsGuard&) = delete;
  FlagsGuard& operator=(const FlagsGuard&) = delete;

private:
  static std::vector<int*> slots() {
    return {&cJBReflUtil::CHECK_NOSUPERCLASSES,   &cJBReflUtil::CHECK_SUPERCLASSES,
            &cJBReflUtil::METHODNAME_MATCH_LOOSE, &cJBReflUtil::METHODNAME_MATCH_EXACTCASE,
            &cJBReflUtil::DATA_NOPROMOTION_MATCH, &cJBReflUtil::DATA_PROMOTION_MATCH,
            &cJBReflUtil::RETURNTYPE_CHECK,       &cJBReflUtil::RETURNTYPE_NOCHECK};
  }
  std::vector<int> saved_;
};

// A text answer as a std::string ("<null>" for none), given back to the bridge.
inline std::string take(char* answer) {
  if (answer == nullptr) return "<null>";
  // The copy has to be made before freeMemory, after which answer may no longer be read.
  std::string text(answer);
  cJBJNI::freeMemory(answer);
  return text;
}

// Every test starts and ends without a helper.
class ReflTest : public JvmTest {
protected:
  // The base goes first here and last in TearDown, because Cleanup needs env.
  void SetUp() override {
    JvmTest::SetUp();
    cJBReflUtil::Cleanup(env);
  }
  void TearDown() override {
    cJBReflUtil::Cleanup(env);
    JvmTest::TearDown();
  }

  cJBReflUtil* bind() {
    cJBReflUtil* helper = cJBReflUtil::Instance(env);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value; a failed
    // binding is reported and the test goes on with null.
    EXPECT_NE(helper, nullptr);
    return helper;
  }

  // A static object field of a fixture class, as a local reference.
  jobject staticObject(const char* className, const char* field) {
    jclass c = rawFindClass(className);
    // JNI matches the declared type exactly: a field declared as String is not found here, even if
    // it holds an Object.
    jfieldID id = env->GetStaticFieldID(c, field, "Ljava/lang/Object;");
    EXPECT_NE(id, nullptr) << field;
    return env->GetStaticObjectField(c, id);
  }
};

}  // namespace zortest

#endif
