// No wrapper family and no reflection query leaves a local reference behind:
// each operation of the workload runs in a loop within one JNI frame (no
// frame of its own), and the thread's local references are counted exactly
// before and after. Under -Xcheck:jni the declared capacity is small as well,
// so that the VM itself reports a reference left per call.

#include <gtest/gtest.h>

#include <string>

#include "jni/cJBJNI.h"
#include "jvm.h"
#include "local_refs.h"
#include "reflection/cJBReflUtil.h"
#include "workload.h"

namespace {

using zortest::LocalRefCounter;
using zortest::Operation;
using zortest::Shared;

constexpr int kCalls = 100;
// Far below kCalls: a reference left per call exceeds it under -Xcheck:jni.
constexpr int kCapacity = 8;

class LocalRefs : public zortest::JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    const char* why = "";
    ASSERT_TRUE(counter.attach(zortest::vm(), env, &why)) << why;
    ASSERT_NE(cJBReflUtil::Instance(env), nullptr);
    shared = Shared::make(env);
    worker = zortest::newWorker(env, shared, 7);
  }
  void TearDown() override {
    env->DeleteLocalRef(worker);
    shared.release(env);
    cJBReflUtil::Cleanup(env);
    JvmTest::TearDown();
  }

  // How many local references `calls` runs of `operation` leave behind.
  int leftBy(const Operation& operation, int calls) {
    operation.run(env, shared, worker, 0);  // classes loaded, IDs resolved
    const int before = counter.count(env);
    EXPECT_EQ(cJBJNI::EnsureLocalCapacity(env, kCapacity), 0);
    for (int k = 1; k <= calls; ++k) operation.run(env, shared, worker, k);
    return counter.count(env) - before;
  }

  LocalRefCounter counter;
  Shared shared;
  jobject worker = nullptr;
};

// The count sees what is left: one reference per call shows as kCalls.
TEST_F(LocalRefs, TheCountSeesEveryReferenceLeft) {
  const int before = counter.count(env);
  ASSERT_GE(before, 1);  // the worker at least
  for (int i = 0; i < 10; ++i) env->NewLocalRef(worker);
  EXPECT_EQ(counter.count(env), before + 10);
  jobject extra = env->NewLocalRef(worker);
  EXPECT_EQ(counter.count(env), before + 11);
  env->DeleteLocalRef(extra);
  EXPECT_EQ(counter.count(env), before + 10);
}

class EveryOperation : public LocalRefs, public ::testing::WithParamInterface<size_t> {};

TEST_P(EveryOperation, LeavesNoLocalReference) {
  const Operation& operation = zortest::operations()[GetParam()];
  EXPECT_EQ(leftBy(operation, kCalls), 0) << operation.name;
  EXPECT_FALSE(env->ExceptionCheck());
}

std::string nameOf(const ::testing::TestParamInfo<size_t>& info) {
  std::string name;
  for (const char* p = zortest::operations()[info.param].name; *p != '\0'; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) {
      name.push_back(*p);
    } else if (!name.empty() && name.back() != '_') {
      name.push_back('_');
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Workload, EveryOperation,
                         ::testing::Range<size_t>(0, zortest::operations().size()), nameOf);

// A handler shown the throwable may keep using it until the caller's frame
// ends, so exactly that one reference per Java exception stays; an expected
// missing-member error is shown to no handler and leaves nothing.
class Shown : public cJBExceptionHandler {
public:
  void handleException(jthrowable) override { ++seen; }
  int seen = 0;
};

TEST_F(LocalRefs, WithAHandlerOnlyTheThrowablesItWasShownStay) {
  Shown handler;
  cJBJNI::registerExceptionHandler(&handler);
  for (const Operation& operation : zortest::operations()) {
    const std::string name = operation.name;
    if (name == "missing members") {
      EXPECT_EQ(leftBy(operation, kCalls), 0);
      EXPECT_EQ(handler.seen, 0);
    }
    if (name == "caught Java exceptions") {
      handler.seen = 0;
      // Few calls: what the handler keeps stays within the declared capacity.
      EXPECT_EQ(leftBy(operation, 10), 2 * 10);
      EXPECT_EQ(handler.seen, 2 * 11);
    }
  }
}

}  // namespace
