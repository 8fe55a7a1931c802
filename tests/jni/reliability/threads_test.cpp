// Eight threads, each attached to the VM with its own environment, run the
// whole workload (every wrapper family, strings, arrays, fields, caught Java
// exceptions and every reflection query) at the same time, and check every
// answer. The number of rounds per thread is ZORTEST_ROUNDS, or the flag
// --rounds=N (./reliability_thread_tests --rounds=5000 for a long run).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "jni/cJBJNI.h"
#include "jvm.h"
#include "reflection/cJBReflUtil.h"
#include "workload.h"

namespace {

using zortest::Shared;

constexpr int kThreads = 8;
constexpr int kDefaultRounds = 200;

int rounds() {
  for (const std::string& arg : ::testing::internal::GetArgvs()) {
    if (arg.rfind("--rounds=", 0) == 0) return std::atoi(arg.c_str() + 9);
  }
  const char* value = std::getenv("ZORTEST_ROUNDS");
  return value != nullptr ? std::atoi(value) : kDefaultRounds;
}

class Threads : public zortest::JvmTest {};

TEST_F(Threads, EightAttachedThreadsRunEveryFamilyAtOnce) {
  // Binding and unbinding are serialised by the caller: here, before the
  // threads start and after they end.
  ASSERT_NE(cJBReflUtil::Instance(env), nullptr);
  Shared shared = Shared::make(env);
  const int perThread = rounds();
  std::atomic<long> calls{0};
  std::atomic<int> unexpected{0};
  std::atomic<int> ready{0};

  const auto started = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      JNIEnv* own = nullptr;
      JavaVMAttachArgs args{JNI_VERSION_1_8, const_cast<char*>("zortest worker"), nullptr};
      if (zortest::vm()->AttachCurrentThread(reinterpret_cast<void**>(&own), &args) != JNI_OK) {
        ++unexpected;
        return;
      }
      EXPECT_NE(own, env);
      jobject worker = zortest::newWorker(own, shared, t);
      ++ready;
      while (ready.load() < kThreads) std::this_thread::yield();  // all at once
      for (int r = 0; r < perThread; ++r) {
        for (const zortest::Operation& operation : zortest::operations()) {
          try {
            operation.run(own, shared, worker, t * 10000 + r);
          } catch (cJBExcept& e) {
            ++unexpected;
            ADD_FAILURE() << operation.name << ": " << e.getExceptionType() << " "
                          << (e.getErrorMessage() != nullptr ? e.getErrorMessage() : "");
          } catch (...) {
            ++unexpected;
            ADD_FAILURE() << operation.name << ": an exception";
          }
          ++calls;
        }
      }
      EXPECT_EQ(own->ExceptionCheck(), JNI_FALSE);
      own->DeleteLocalRef(worker);
      zortest::vm()->DetachCurrentThread();
    });
  }
  for (std::thread& thread : threads) thread.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  EXPECT_EQ(unexpected.load(), 0);
  EXPECT_EQ(calls.load(), long{kThreads} * perThread * static_cast<long>(zortest::operations().size()));
  std::printf("%d threads x %d rounds x %zu operations = %ld operations in %.1f s\n", kThreads,
              perThread, zortest::operations().size(), calls.load(), seconds);
  shared.release(env);
  cJBReflUtil::Cleanup(env);
}

}  // namespace
