// The flags forms of the reflection queries on several threads at once. The
// delivered library: the spy library's tracker notes are for one thread.
#include <gtest/gtest.h>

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
// while the flag variables hold values that would change every answer.
TEST_F(FlagThreadsTest, ThreadsAskWithTheirOwnFlagsAtOnce) {
  zortest::FlagsGuard keep;
  zortest::scrambleFlagVariables();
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
  env->DeleteGlobalRef(dog);
  env->DeleteGlobalRef(string);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(attached[t], 1) << "thread " << t;
    EXPECT_EQ(mismatches[t], 0) << "thread " << t;
  }
}

}  // namespace
