// The flags forms of the reflection queries on several threads at once. The
// delivered library: the spy library's tracker notes are for one thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "flag_cases.h"
#include "jvm.h"
#include "refl_support.h"

namespace {

using zortest::FlagCase;

class FlagThreadsTest : public zortest::ReflTest {
protected:
  void SetUp() override {
    ReflTest::SetUp();
    ASSERT_NE(bind(), nullptr);
  }
};

// Several threads at once, each with its own environment and its own flags,
// while another thread keeps changing the flag variables between their
// values and values that would change every answer.
TEST_F(FlagThreadsTest, ThreadsAskWithTheirOwnFlagsAtOnce) {
  zortest::FlagsGuard keep;
  const int superclasses = cJBReflUtil::CHECK_SUPERCLASSES;
  const int loose = cJBReflUtil::METHODNAME_MATCH_LOOSE;
  const int promotion = cJBReflUtil::DATA_PROMOTION_MATCH;
  const int noReturnCheck = cJBReflUtil::RETURNTYPE_NOCHECK;
  zortest::scrambleFlagVariables();
  std::atomic<bool> asking{true};
  std::thread changer([&] {
    for (bool scrambled = true; asking.load(); scrambled = !scrambled) {
      if (scrambled) {
        cJBReflUtil::CHECK_SUPERCLASSES = superclasses;
        cJBReflUtil::METHODNAME_MATCH_LOOSE = loose;
        cJBReflUtil::DATA_PROMOTION_MATCH = promotion;
        cJBReflUtil::RETURNTYPE_NOCHECK = noReturnCheck;
      } else {
        zortest::scrambleFlagVariables();
      }
      std::this_thread::yield();
    }
  });
  JavaVM* vm = nullptr;
  ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
  // Global references: the cases run on every thread.
  jclass dog = static_cast<jclass>(env->NewGlobalRef(rawFindClass("zortest/reflfix/Dog")));
  jclass string = static_cast<jclass>(env->NewGlobalRef(rawFindClass("java/lang/String")));
  std::vector<FlagCase> cases = zortest::flagCases(dog, string);
  const int kThreads = 4;
  const int kRounds = 30;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<int> attached(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      JNIEnv* own = nullptr;
      if (vm->AttachCurrentThread(reinterpret_cast<void**>(&own), nullptr) != JNI_OK) return;
      attached[t] = 1;
      for (int round = 0; round < kRounds; ++round) {
        // Each thread starts at another case, so that different questions meet.
        for (size_t i = 0; i < cases.size(); ++i) {
          const FlagCase& c = cases[(i + static_cast<size_t>(t) * 7) % cases.size()];
          if (c.run(own) != c.expected) ++mismatches[t];
        }
      }
      vm->DetachCurrentThread();
    });
  }
  for (std::thread& thread : threads) thread.join();
  asking.store(false);
  changer.join();
  env->DeleteGlobalRef(dog);
  env->DeleteGlobalRef(string);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(attached[t], 1) << "thread " << t;
    EXPECT_EQ(mismatches[t], 0) << "thread " << t;
  }
}

}  // namespace
