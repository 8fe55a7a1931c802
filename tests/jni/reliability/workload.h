#ifndef ZORTEST_RELIABILITY_WORKLOAD_H
#define ZORTEST_RELIABILITY_WORKLOAD_H

// One table of operations that use every wrapper family that makes
// references, and every reflection query, against zortest.reliability.Worker.
// Each checks what it is answered and deletes every reference it is handed,
// so that running it leaves the local frame as it found it. The threads test
// runs the whole table on many threads at once; the reference tests run each
// operation in a loop within one frame and count what is left.

#include <jni.h>

#include <vector>

namespace zortest {

// What the operations share, made once on the thread that binds the
// reflection helper: global class references (valid on every thread).
struct Shared {
  jclass worker = nullptr;  // zortest.reliability.Worker
  jclass string = nullptr;  // java.lang.String

  static Shared make(JNIEnv* env);
  void release(JNIEnv* env);
};

struct Operation {
  const char* name;
  // Runs once with this thread's environment, a Worker of this thread and a
  // number (0 <= k < 100000) that varies the values.
  void (*run)(JNIEnv* env, const Shared& shared, jobject worker, int k);
};

const std::vector<Operation>& operations();

// A new Worker(seed) as a local reference, made without the library.
jobject newWorker(JNIEnv* env, const Shared& shared, int seed);

}  // namespace zortest

#endif
