// What the guarded wrappers cost over the JNI sequence they must make.
//
// Every row measures one path three ways, in rotating blocks within one
// benchmark run: the raw JNI call alone, its c3 twin (the raw call followed by
// ExceptionCheck and ExceptionClear, the floor of a checked call) and the
// wrapper. Each run of a row is one Google Benchmark repetition, whose time
// per call is the median over its blocks; the table shows the medians of five
// repetitions. The wrapper's native heap allocations are
// counted per call (a counting operator new here, and counting memory
// callbacks for the last row) and a row fails if the path allocates where
// none is specified.
//
// ./dev bench builds this in Release and runs it; extra arguments go to
// Google Benchmark (for instance --benchmark_filter=FindClass).
#include <benchmark/benchmark.h>
#include <jni.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "jni/cJBChars.h"
#include "jni/cJBJNI.h"
#include "jni/cJBRefs.h"
#include "jni/cJBThreadScope.h"
#include "reflection/cJBReflUtil.h"
#include "start_vm.h"
#include "typed/cJBTyped.h"

#if defined(__linux__)
#  include <dirent.h>
#  include <fcntl.h>
#  include <sched.h>
#  include <spawn.h>
#  include <sys/syscall.h>
#  include <sys/wait.h>
#  include <unistd.h>
extern char** environ;
#endif

#if defined(_MSC_VER)
#  define ZOR_BENCH_NOINLINE __declspec(noinline)
#else
#  define ZOR_BENCH_NOINLINE __attribute__((noinline))
#endif

// ---- allocation counting ------------------------------------------------------------

namespace {
// Allocations made by this thread (the benchmark's), through operator new or
// the memory callbacks.
thread_local long t_allocations = 0;

void* countedAllocation(std::size_t size) {
  ++t_allocations;
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

char* countingAllocate(int size) {
  ++t_allocations;
  return static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
}
void countingFree(char* p) { std::free(p); }

// ---- the VM and what the rows call ---------------------------------------------------

JNIEnv* g_env = nullptr;
JavaVM* g_vm = nullptr;
jclass g_target = nullptr;  // zorbench.Target
jobject g_instance = nullptr;
jmethodID g_id = nullptr, g_get = nullptr, g_text = nullptr, g_textOf = nullptr,
          g_fail = nullptr;
jfieldID g_staticInt = nullptr, g_instanceInt = nullptr;
jstring g_short = nullptr, g_long = nullptr;  // 5 and 256 characters
jintArray g_ints16 = nullptr, g_ints1024 = nullptr, g_ints4096 = nullptr;
jclass g_reflObject = nullptr;  // com/morvik/javab/ReflObject, for the raw query
jmethodID g_getSignature = nullptr;
std::string g_pinning = "not pinned";
bool g_throughput = true;  // run zor_reflect_bench for the batch row

jobject global(jobject local) {
  jobject ref = g_env->NewGlobalRef(local);
  g_env->DeleteLocalRef(local);
  return ref;
}

void need(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "zor_bench: %s\n", what);
  if (g_env != nullptr && g_env->ExceptionCheck()) g_env->ExceptionDescribe();
  std::exit(2);
}

jintArray newIntArray(jsize length) {
  jintArray array = g_env->NewIntArray(length);
  need(array != nullptr, "cannot make an int array");
  return static_cast<jintArray>(global(array));
}

void startJvm() {
  g_env = startVm(ZOR_BENCH_CLASSPATH);
  need(g_env != nullptr, "cannot create a Java VM");
  need(g_env->GetJavaVM(&g_vm) == JNI_OK, "no JavaVM for the environment");
  cJBJNI::init(g_env);
  jclass target = g_env->FindClass("zorbench/Target");
  need(target != nullptr, "zorbench.Target not on the class path");
  g_target = static_cast<jclass>(global(target));
  g_id = g_env->GetStaticMethodID(g_target, "id", "(I)I");
  g_get = g_env->GetMethodID(g_target, "get", "()I");
  g_text = g_env->GetStaticMethodID(g_target, "text", "()Ljava/lang/String;");
  g_textOf = g_env->GetMethodID(g_target, "textOf", "()Ljava/lang/String;");
  g_fail = g_env->GetStaticMethodID(g_target, "fail", "()I");
  g_staticInt = g_env->GetStaticFieldID(g_target, "staticInt", "I");
  g_instanceInt = g_env->GetFieldID(g_target, "instanceInt", "I");
  need(g_id && g_get && g_text && g_textOf && g_fail && g_staticInt && g_instanceInt,
       "zorbench.Target lacks a member");
  g_instance = global(g_env->AllocObject(g_target));
  g_short = static_cast<jstring>(global(g_env->NewStringUTF("hello")));
  std::string text;
  for (int i = 0; i < 256; ++i) text += static_cast<char>('a' + i % 26);
  g_long = static_cast<jstring>(global(g_env->NewStringUTF(text.c_str())));
  g_ints16 = newIntArray(16);
  g_ints1024 = newIntArray(1024);
  g_ints4096 = newIntArray(4096);
  jclass reflObject = g_env->FindClass("com/morvik/javab/ReflObject");
  need(reflObject != nullptr, "the helper jar is not on the class path");
  g_reflObject = static_cast<jclass>(global(reflObject));
  g_getSignature = g_env->GetStaticMethodID(
      g_reflObject, "getSignatureByNameAndSig",
      "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;I)Ljava/lang/String;");
  need(g_getSignature != nullptr, "ReflObject.getSignatureByNameAndSig not found");
  need(cJBReflUtil::Instance(g_env) != nullptr, "cannot bind the reflection helper");
}

#if defined(__linux__)
// The CPUs the process was given, and the one CPU the benchmark's thread runs
// on once pinned (empty until then).
cpu_set_t g_allCpus;
cpu_set_t g_pinnedCpu;
bool g_pinned = false;

// Gives the calling thread every CPU again for as long as it lives: a child
// process inherits the affinity of the thread that starts it, and a tool run
// from a shell is not pinned to one CPU.
class Unpinned {
public:
  Unpinned() {
    if (g_pinned) sched_setaffinity(0, sizeof g_allCpus, &g_allCpus);
  }
  ~Unpinned() {
    if (g_pinned) sched_setaffinity(0, sizeof g_pinnedCpu, &g_pinnedCpu);
  }
  Unpinned(const Unpinned&) = delete;
  Unpinned& operator=(const Unpinned&) = delete;
};
#endif

// Runs the benchmark's thread on one CPU and every other thread of the process
// (the VM's) on the rest, where the machine has more than one.
void pinAwayFromVm() {
#if defined(__linux__)
  cpu_set_t& all = g_allCpus;
  if (sched_getaffinity(0, sizeof all, &all) != 0 || CPU_COUNT(&all) < 2) return;
  int mine = -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &all)) mine = cpu;
  }
  cpu_set_t others = all;
  CPU_CLR(mine, &others);
  const long self = syscall(SYS_gettid);
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks)) {
      long tid = std::strtol(entry->d_name, nullptr, 10);
      if (tid > 0 && tid != self) sched_setaffinity(static_cast<pid_t>(tid), sizeof others, &others);
    }
    closedir(tasks);
  }
  cpu_set_t& me = g_pinnedCpu;
  CPU_ZERO(&me);
  CPU_SET(mine, &me);
  if (sched_setaffinity(0, sizeof me, &me) == 0) {
    g_pinned = true;
    g_pinning = "pinned to CPU " + std::to_string(mine) + ", the VM's threads on the other " +
                std::to_string(CPU_COUNT(&others));
  }
#endif
}

// ---- raw sequences ---------------------------------------------------------------------

// The floor of a checked call: ExceptionCheck and ExceptionClear after it.
inline void c3() {
  if (g_env->ExceptionCheck()) {
  }
  g_env->ExceptionClear();
}

ZOR_BENCH_NOINLINE jint rawStaticV(jclass clazz, jmethodID method, ...) {
  va_list args;
  va_start(args, method);
  jint result = g_env->CallStaticIntMethodV(clazz, method, args);
  va_end(args);
  return result;
}
ZOR_BENCH_NOINLINE jint wrappedStaticV(jclass clazz, jmethodID method, ...) {
  va_list args;
  va_start(args, method);
  jint result = cJBJNI::CallStaticIntMethodV(g_env, clazz, method, "bench", args);
  va_end(args);
  return result;
}
ZOR_BENCH_NOINLINE jint rawInstanceV(jobject obj, jmethodID method, ...) {
  va_list args;
  va_start(args, method);
  jint result = g_env->CallIntMethodV(obj, method, args);
  va_end(args);
  return result;
}
ZOR_BENCH_NOINLINE jint wrappedInstanceV(jobject obj, jmethodID method, ...) {
  va_list args;
  va_start(args, method);
  jint result = cJBJNI::CallIntMethodV(g_env, obj, method, "bench", args);
  va_end(args);
  return result;
}

// What getMethodSignature does, in raw JNI with the checked-call floor after
// each call: the name as a Java string, the helper call, the answer copied
// into a new buffer, the characters released, the local references deleted.
char* rawMethodSignature(jobject clazz, const char* name) {
  jstring nameString = g_env->NewStringUTF(name);
  c3();
  jint flags = cJBReflUtil::RETURNTYPE_NOCHECK | cJBReflUtil::DATA_PROMOTION_MATCH |
               cJBReflUtil::METHODNAME_MATCH_LOOSE | cJBReflUtil::CHECK_SUPERCLASSES;
  jobject answer = g_env->CallStaticObjectMethod(g_reflObject, g_getSignature, clazz, nameString,
                                                 nullptr, flags);
  c3();
  char* copy = nullptr;
  if (answer != nullptr) {
    const char* chars = g_env->GetStringUTFChars(static_cast<jstring>(answer), nullptr);
    c3();
    std::size_t size = std::strlen(chars) + 1;
    copy = static_cast<char*>(::operator new(size));
    std::memcpy(copy, chars, size);
    g_env->ReleaseStringUTFChars(static_cast<jstring>(answer), chars);
    c3();
    g_env->DeleteLocalRef(answer);
  }
  g_env->DeleteLocalRef(nameString);
  return copy;
}

struct SmallFailure {
  int code;
};
struct SmallKeptFailure {
  jobject kept;
};

// The raw sequence of a pending Java exception with the small throw made one
// frame further down, as a wrapper's throw is: what that frame alone costs.
ZOR_BENCH_NOINLINE void rawThrowOneFrameDown(int code) {
  benchmark::DoNotOptimize(g_env->CallStaticIntMethodA(g_target, g_fail, nullptr));
  if (g_env->ExceptionCheck()) {
    jthrowable t = g_env->ExceptionOccurred();
    g_env->ExceptionClear();
    g_env->ExceptionClear();
    g_env->DeleteLocalRef(t);
    throw SmallFailure{code};
  }
}

// ---- rows ------------------------------------------------------------------------------

// A variant runs `n` calls; the references it keeps for the caller's release
// go to `held` (room for n).
using Variant = std::function<void(int n, jobject* held)>;

enum class Held { None, Global, Weak };

// The thread a row's variants run on: the benchmark's own, or a thread of
// their own that the library attached (until it ends, or by a scope held
// around all the calls).
enum class OnThread { Benchmark, AttachedUntilItEnds, AttachedByAScope };

struct Row {
  std::string path;
  double target;      // ratio to the c3 twin, or ns over it with `overNs`
  bool overNs;        // the target is a difference in ns
  double allowedAllocations;  // per call, what the wrapper may allocate; < 0: not checked
  int block;          // calls per timed block
  Held held;
  Variant raw, c3, wrapped;  // raw may be empty
  int iterations = 0;  // rounds per repetition; 0: as many as 0.1 s allows
  bool costOnly = false;  // shows what one step costs: its ns, no ratio
  OnThread thread = OnThread::Benchmark;
  mutable bool warm = false;
};

std::vector<Row>& rows() {
  static std::vector<Row> all;
  return all;
}

using Clock = std::chrono::steady_clock;
double g_clockCost = 0;  // ns of one pair of clock readings

void calibrateClock() {
  std::vector<double> samples;
  for (int i = 0; i < 2001; ++i) {
    auto t0 = Clock::now();
    auto t1 = Clock::now();
    samples.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
  }
  std::nth_element(samples.begin(), samples.begin() + 1000, samples.end());
  g_clockCost = samples[1000];
}

void release(jobject* held, int n, Held kind) {
  for (int i = 0; i < n; ++i) {
    if (held[i] == nullptr) continue;
    if (kind == Held::Global) g_env->DeleteGlobalRef(held[i]);
    if (kind == Held::Weak) g_env->DeleteWeakGlobalRef(held[i]);
    held[i] = nullptr;
  }
}

// A thread for the rows that run elsewhere than on the benchmark's thread:
// it runs each block it is given while the benchmark's thread waits, and
// times the block itself, so that handing it over is not measured. It
// inherits the benchmark's CPU.
class RowThread {
public:
  explicit RowThread(OnThread kind) : thread_([this, kind] { body(kind); }) {}
  ~RowThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  RowThread(const RowThread&) = delete;
  RowThread& operator=(const RowThread&) = delete;

  // The time of `block` run on the thread, in ns.
  double run(const std::function<void()>& block) {
    std::unique_lock<std::mutex> lock(mutex_);
    task_ = &block;
    wake_.notify_all();
    wake_.wait(lock, [this] { return task_ == nullptr; });
    return elapsed_;
  }

private:
  void body(OnThread kind) {
    if (kind == OnThread::AttachedUntilItEnds) {
      cJBThreadScope::attachUntilThreadExit("zor bench");
      serve();
    } else {
      cJBThreadScope outer("zor bench");
      serve();
    }
  }
  void serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || task_ != nullptr; });
      if (task_ == nullptr) return;
      auto t0 = Clock::now();
      (*task_)();
      auto t1 = Clock::now();
      elapsed_ = std::chrono::duration<double, std::nano>(t1 - t0).count();
      task_ = nullptr;
      wake_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  const std::function<void()>* task_ = nullptr;
  double elapsed_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

// Lets the JIT compile what a row calls before its first measurement.
void warmUp(const Row& row) {
  row.warm = true;
  if (row.iterations > 0 || row.thread != OnThread::Benchmark) return;
  std::vector<jobject> held(static_cast<std::size_t>(row.block), nullptr);
  for (int round = 0; round < 200; ++round) {
    for (const Variant* v : {&row.raw, &row.c3, &row.wrapped}) {
      if (!*v) continue;
      g_env->PushLocalFrame(2 * row.block + 32);
      (*v)(row.block, held.data());
      g_env->PopLocalFrame(nullptr);
      release(held.data(), row.block, row.held);
    }
  }
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
  return values[middle];
}

// One repetition of a row: rounds of one block of each variant, their order
// rotating from round to round. A variant's time per call is the median over
// its blocks, so that a block which a garbage collection or another process
// happened to stall does not count.
void runRow(benchmark::State& state, const Row& row) {
  if (!row.warm) warmUp(row);
  const Variant* variants[3] = {row.raw ? &row.raw : nullptr, &row.c3, &row.wrapped};
  std::vector<double> perCall[3];
  long allocations = 0;
  long wrappedCalls = 0;
  std::vector<jobject> held(static_cast<std::size_t>(row.block), nullptr);
  std::unique_ptr<RowThread> elsewhere;
  if (row.thread != OnThread::Benchmark) elsewhere = std::make_unique<RowThread>(row.thread);
  int round = 0;
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      const int which = (round + k) % 3;
      if (variants[which] == nullptr) continue;
      need(g_env->PushLocalFrame(2 * row.block + 32) == 0, "no local frame");
      // Made before the count starts: the hand-over is the harness's own.
      const std::function<void()> block = [&] { (*variants[which])(row.block, held.data()); };
      const long before = t_allocations;
      double ns = 0;
      if (elsewhere) {
        // The block's own time, taken on its thread (whose allocations
        // are not counted: the rows that run there allocate nothing).
        ns = elsewhere->run(block);
      } else {
        auto t0 = Clock::now();
        (*variants[which])(row.block, held.data());
        auto t1 = Clock::now();
        ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
      }
      if (which == 2) {
        allocations += t_allocations - before;
        wrappedCalls += row.block;
      }
      g_env->PopLocalFrame(nullptr);
      release(held.data(), row.block, row.held);
      perCall[which].push_back((ns - g_clockCost) / row.block);
    }
    ++round;
  }
  const double raw = median(perCall[0]), c3 = median(perCall[1]), wrapped = median(perCall[2]);
  state.counters["raw_ns"] = raw;
  state.counters["c3_ns"] = c3;
  state.counters["ns"] = wrapped;
  state.counters["ratio"] = c3 > 0 ? wrapped / c3 : 0.0;
  state.counters["over_ns"] = wrapped - c3;
  state.counters["allocations"] = wrappedCalls != 0 ? double(allocations) / double(wrappedCalls) : 0.0;
}

void add(Row row) { rows().push_back(std::move(row)); }

// A row whose three variants repeat one statement each.
#define ZOR_LOOP(statement)                  \
  [](int n, jobject* held) {                 \
    (void)held;                              \
    for (int i = 0; i < n; ++i) {            \
      statement;                             \
    }                                        \
  }

const char* kindName(int kind) {
  return kind == cJBJNI::GLOBAL_REF ? "global" : kind == cJBJNI::WEAKGLOBAL_REF ? "weak global" : "local";
}

Held heldFor(int kind) {
  return kind == cJBJNI::GLOBAL_REF ? Held::Global : kind == cJBJNI::WEAKGLOBAL_REF ? Held::Weak : Held::None;
}

// The raw twin's conversion of a new local reference to `kind`.
inline jobject rawConvert(jobject local, int kind) {
  if (kind == cJBJNI::GLOBAL_REF) {
    jobject ref = g_env->NewGlobalRef(local);
    g_env->DeleteLocalRef(local);
    return ref;
  }
  if (kind == cJBJNI::WEAKGLOBAL_REF) {
    jobject ref = g_env->NewWeakGlobalRef(local);
    g_env->DeleteLocalRef(local);
    return ref;
  }
  return local;
}

void defineRows() {
  const int B = 128;
  // Method calls with int results, A forms: explicit and default environment.
  for (bool viaDefault : {false, true}) {
    const std::string env = viaDefault ? " (default env)" : "";
    add({"CallStaticIntMethodA" + env, 1.02, false, 0, B, Held::None,
         ZOR_LOOP(jvalue a[1]; a[0].i = i; benchmark::DoNotOptimize(g_env->CallStaticIntMethodA(g_target, g_id, a))),
         ZOR_LOOP(jvalue a[1]; a[0].i = i; benchmark::DoNotOptimize(g_env->CallStaticIntMethodA(g_target, g_id, a)); c3()),
         viaDefault ? Variant(ZOR_LOOP(jvalue a[1]; a[0].i = i;
                                       benchmark::DoNotOptimize(cJBJNI::CallStaticIntMethodA(nullptr, g_target, g_id, "bench", a))))
                    : Variant(ZOR_LOOP(jvalue a[1]; a[0].i = i;
                                       benchmark::DoNotOptimize(cJBJNI::CallStaticIntMethodA(g_env, g_target, g_id, "bench", a))))});
    add({"CallIntMethodA" + env, 1.02, false, 0, B, Held::None,
         ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallIntMethodA(g_instance, g_get, nullptr))),
         ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallIntMethodA(g_instance, g_get, nullptr)); c3()),
         viaDefault ? Variant(ZOR_LOOP(benchmark::DoNotOptimize(cJBJNI::CallIntMethodA(nullptr, g_instance, g_get, "bench", nullptr))))
                    : Variant(ZOR_LOOP(benchmark::DoNotOptimize(cJBJNI::CallIntMethodA(g_env, g_instance, g_get, "bench", nullptr))))});
  }
  // V and plain forms.
  add({"CallStaticIntMethodV", 1.02, false, 0, B, Held::None,
       ZOR_LOOP(benchmark::DoNotOptimize(rawStaticV(g_target, g_id, i))),
       ZOR_LOOP(benchmark::DoNotOptimize(rawStaticV(g_target, g_id, i)); c3()),
       ZOR_LOOP(benchmark::DoNotOptimize(wrappedStaticV(g_target, g_id, i)))});
  add({"CallStaticIntMethod", 1.02, false, 0, B, Held::None,
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallStaticIntMethod(g_target, g_id, i))),
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallStaticIntMethod(g_target, g_id, i)); c3()),
       ZOR_LOOP(benchmark::DoNotOptimize(cJBJNI::CallStaticIntMethod(g_env, g_target, g_id, "bench", i)))});
  add({"CallIntMethodV", 1.02, false, 0, B, Held::None,
       ZOR_LOOP(benchmark::DoNotOptimize(rawInstanceV(g_instance, g_get))),
       ZOR_LOOP(benchmark::DoNotOptimize(rawInstanceV(g_instance, g_get)); c3()),
       ZOR_LOOP(benchmark::DoNotOptimize(wrappedInstanceV(g_instance, g_get)))});
  add({"CallIntMethod", 1.02, false, 0, B, Held::None,
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallIntMethod(g_instance, g_get))),
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallIntMethod(g_instance, g_get)); c3()),
       ZOR_LOOP(benchmark::DoNotOptimize(cJBJNI::CallIntMethod(g_env, g_instance, g_get, "bench")))});
  // Fields.
  add({"GetStaticIntField", 1.03, false, 0, B, Held::None,
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->GetStaticIntField(g_target, g_staticInt))),
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->GetStaticIntField(g_target, g_staticInt)); c3()),
       ZOR_LOOP(benchmark::DoNotOptimize(cJBJNI::GetStaticIntField(g_env, g_target, g_staticInt)))});
  add({"GetIntField", 1.03, false, 0, B, Held::None,
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->GetIntField(g_instance, g_instanceInt))),
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->GetIntField(g_instance, g_instanceInt)); c3()),
       ZOR_LOOP(benchmark::DoNotOptimize(cJBJNI::GetIntField(g_env, g_instance, g_instanceInt)))});
  // Arrays: region reads and element buffers.
  static jint buffer[4096];
  const std::pair<jintArray*, int> arrays[] = {{&g_ints16, 16}, {&g_ints1024, 1024}, {&g_ints4096, 4096}};
  for (const auto& [array, length] : arrays) {
    jintArray* a = array;
    int len = length;
    add({"GetIntArrayRegion " + std::to_string(len), 1.02, false, 0, B, Held::None,
         [a, len](int n, jobject*) { for (int i = 0; i < n; ++i) { g_env->GetIntArrayRegion(*a, 0, len, buffer); benchmark::ClobberMemory(); } },
         [a, len](int n, jobject*) { for (int i = 0; i < n; ++i) { g_env->GetIntArrayRegion(*a, 0, len, buffer); c3(); benchmark::ClobberMemory(); } },
         [a, len](int n, jobject*) { for (int i = 0; i < n; ++i) { cJBJNI::GetIntArrayRegion(g_env, *a, 0, len, buffer); benchmark::ClobberMemory(); } }});
  }
  for (const auto& [array, length] : arrays) {
    jintArray* a = array;
    add({"GetIntArrayElements + release " + std::to_string(length), 1.02, false, 0, B, Held::None,
         [a](int n, jobject*) { for (int i = 0; i < n; ++i) { jint* e = g_env->GetIntArrayElements(*a, nullptr); benchmark::DoNotOptimize(e); g_env->ReleaseIntArrayElements(*a, e, 0); } },
         [a](int n, jobject*) { for (int i = 0; i < n; ++i) { jint* e = g_env->GetIntArrayElements(*a, nullptr); c3(); benchmark::DoNotOptimize(e); g_env->ReleaseIntArrayElements(*a, e, 0); c3(); } },
         [a](int n, jobject*) { for (int i = 0; i < n; ++i) { jint* e = cJBJNI::GetIntArrayElements(g_env, *a, "bench"); benchmark::DoNotOptimize(e); cJBJNI::ReleaseIntArrayElements(g_env, *a, e, "bench"); } }});
  }
  // New references in each kind.
  for (int kind : {cJBJNI::LOCAL_REF, cJBJNI::GLOBAL_REF, cJBJNI::WEAKGLOBAL_REF}) {
    const std::string k = std::string(" (") + kindName(kind) + ")";
    add({"NewStringUTF" + k, 1.05, false, 0, B, heldFor(kind),
         [kind](int n, jobject* held) { for (int i = 0; i < n; ++i) held[i] = rawConvert(g_env->NewStringUTF("hello"), kind); },
         [kind](int n, jobject* held) { for (int i = 0; i < n; ++i) { jstring s = g_env->NewStringUTF("hello"); c3(); held[i] = rawConvert(s, kind); } },
         [kind](int n, jobject* held) { for (int i = 0; i < n; ++i) held[i] = cJBJNI::NewStringUTF(g_env, "hello", kind); }});
    add({"CallStaticObjectMethodA" + k, 1.05, false, 0, B, heldFor(kind),
         [kind](int n, jobject* held) { for (int i = 0; i < n; ++i) held[i] = rawConvert(g_env->CallStaticObjectMethodA(g_target, g_text, nullptr), kind); },
         [kind](int n, jobject* held) { for (int i = 0; i < n; ++i) { jobject r = g_env->CallStaticObjectMethodA(g_target, g_text, nullptr); c3(); held[i] = rawConvert(r, kind); } },
         [kind](int n, jobject* held) { for (int i = 0; i < n; ++i) held[i] = cJBJNI::CallStaticObjectMethodA(g_env, g_target, g_text, kind, "bench", nullptr); }});
  }
  add({"CallObjectMethodA (local)", 1.05, false, 0, B, Held::None,
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallObjectMethodA(g_instance, g_textOf, nullptr))),
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallObjectMethodA(g_instance, g_textOf, nullptr)); c3()),
       ZOR_LOOP(benchmark::DoNotOptimize(cJBJNI::CallObjectMethodA(g_env, g_instance, g_textOf, cJBJNI::LOCAL_REF, "bench", nullptr)))});
  // Lent characters.
  for (jstring* s : {&g_short, &g_long}) {
    const std::string size = s == &g_short ? " 5" : " 256";
    add({"GetStringUTFChars + release" + size, 1.10, false, 0, B, Held::None,
         [s](int n, jobject*) { for (int i = 0; i < n; ++i) { const char* c = g_env->GetStringUTFChars(*s, nullptr); benchmark::DoNotOptimize(c); g_env->ReleaseStringUTFChars(*s, c); } },
         [s](int n, jobject*) { for (int i = 0; i < n; ++i) { const char* c = g_env->GetStringUTFChars(*s, nullptr); c3(); benchmark::DoNotOptimize(c); g_env->ReleaseStringUTFChars(*s, c); c3(); } },
         [s](int n, jobject*) { for (int i = 0; i < n; ++i) { const char* c = cJBJNI::GetStringUTFChars(g_env, *s, nullptr, "bench"); benchmark::DoNotOptimize(c); cJBJNI::ReleaseStringUTFChars(g_env, *s, c, "bench"); } }});
    add({"GetStringChars + release" + size, 1.25, false, 0, B, Held::None,
         [s](int n, jobject*) { for (int i = 0; i < n; ++i) { const jchar* c = g_env->GetStringChars(*s, nullptr); benchmark::DoNotOptimize(c); g_env->ReleaseStringChars(*s, c); } },
         [s](int n, jobject*) { for (int i = 0; i < n; ++i) { const jchar* c = g_env->GetStringChars(*s, nullptr); c3(); benchmark::DoNotOptimize(c); g_env->ReleaseStringChars(*s, c); c3(); } },
         [s](int n, jobject*) { for (int i = 0; i < n; ++i) { const jchar* c = cJBJNI::GetStringChars(g_env, *s, nullptr, "bench"); benchmark::DoNotOptimize(c); cJBJNI::ReleaseStringChars(g_env, *s, c, "bench"); } }});
  }
  // What two steps cost that the wrappers must take: the length of a UTF-16
  // string, which its buffer's label needs (JNI tells it only through a VM
  // call), and a name buffer of FindClass's size from the default allocator.
  Row length{"  cost: GetStringLength, for a UTF-16 label", 0, false, -1, B, Held::None,
             nullptr,
             ZOR_LOOP(benchmark::DoNotOptimize(g_env->GetStringLength(g_long))),
             ZOR_LOOP(benchmark::DoNotOptimize(g_env->GetStringLength(g_long)))};
  length.costOnly = true;
  add(length);
  Row nameBuffer{"  cost: allocateMemory + freeMemory, 17 bytes", 0, false, -1, B, Held::None,
             nullptr,
             ZOR_LOOP(cJBJNI::freeMemory(cJBJNI::allocateMemory(17))),
             ZOR_LOOP(cJBJNI::freeMemory(cJBJNI::allocateMemory(17)))};
  nameBuffer.costOnly = true;
  add(nameBuffer);
  Row exceptionObject{"  cost: the exception object, made and freed", 0, false, -1, B, Held::None,
                      nullptr,
                      ZOR_LOOP(cJBExceptJavaException e("CallStaticIntMethodA"); benchmark::DoNotOptimize(&e)),
                      ZOR_LOOP(cJBExceptJavaException e("CallStaticIntMethodA"); benchmark::DoNotOptimize(&e))};
  exceptionObject.costOnly = true;
  add(exceptionObject);
  // What the library throws: the same with the std::exception side, no
  // throwable.
  Row thrownObject{"  cost: the thrown exception object, made and freed", 0, false, -1, B, Held::None,
                   nullptr,
                   ZOR_LOOP(cJBExceptJavaException e("CallStaticIntMethodA"); benchmark::DoNotOptimize(&e)),
                   ZOR_LOOP(cJBExceptJavaExceptionStd e(zor_ebutil_detail::AdoptThrowable{nullptr}, "CallStaticIntMethodA");
                            benchmark::DoNotOptimize(&e))};
  thrownObject.costOnly = true;
  add(thrownObject);
  // FindClass: the wrapper's name buffer is its one allocation.
  add({"FindClass (dotted name)", 1.25, false, 1, B, Held::None,
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->FindClass("java/lang/String"))),
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->FindClass("java/lang/String")); c3()),
       ZOR_LOOP(benchmark::DoNotOptimize(cJBJNI::FindClass(g_env, "java.lang.String", cJBJNI::LOCAL_REF, "bench")))});
  // A Java exception: the raw sequence the check makes, plus a bare C++ throw
  // and catch of a small object; the wrapper's exception message is its one
  // allocation.
  add({"Java exception -> cJBExceptJavaException", 200, true, 1, 16, Held::None,
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallStaticIntMethodA(g_target, g_fail, nullptr)); g_env->ExceptionClear()),
       ZOR_LOOP(
           benchmark::DoNotOptimize(g_env->CallStaticIntMethodA(g_target, g_fail, nullptr));
           if (g_env->ExceptionCheck()) {
             jthrowable t = g_env->ExceptionOccurred();
             g_env->ExceptionClear();
             g_env->ExceptionClear();
             g_env->DeleteLocalRef(t);
             try {
               throw SmallFailure{i};
             } catch (const SmallFailure& f) {
               benchmark::DoNotOptimize(f.code);
             }
           }),
       ZOR_LOOP(try { cJBJNI::CallStaticIntMethodA(g_env, g_target, g_fail, "bench", nullptr); } catch (const cJBExceptJavaException& e) { benchmark::DoNotOptimize(&e); })});
  // The same twin keeping the Java exception as the library must, so that it
  // can be thrown to Java again from any thread: a global reference made in
  // place of the local one's deletion, carried by the small object and
  // deleted by the catch.
  add({"Java exception, the twin keeping a global reference", 200, true, 1, 16, Held::None,
       nullptr,
       ZOR_LOOP(
           benchmark::DoNotOptimize(g_env->CallStaticIntMethodA(g_target, g_fail, nullptr));
           if (g_env->ExceptionCheck()) {
             jthrowable t = g_env->ExceptionOccurred();
             g_env->ExceptionClear();
             g_env->ExceptionClear();
             jobject kept = g_env->NewGlobalRef(t);
             g_env->DeleteLocalRef(t);
             try {
               throw SmallKeptFailure{kept};
             } catch (const SmallKeptFailure& f) {
               g_env->DeleteGlobalRef(f.kept);
             }
           }),
       ZOR_LOOP(try { cJBJNI::CallStaticIntMethodA(g_env, g_target, g_fail, "bench", nullptr); } catch (const cJBExceptJavaException& e) { benchmark::DoNotOptimize(&e); })});
  add({"  cost: the same, thrown one frame down", 0, true, -1, 16, Held::None,
       nullptr,
       ZOR_LOOP(
           benchmark::DoNotOptimize(g_env->CallStaticIntMethodA(g_target, g_fail, nullptr));
           if (g_env->ExceptionCheck()) {
             jthrowable t = g_env->ExceptionOccurred();
             g_env->ExceptionClear();
             g_env->ExceptionClear();
             g_env->DeleteLocalRef(t);
             try {
               throw SmallFailure{i};
             } catch (const SmallFailure& f) {
               benchmark::DoNotOptimize(f.code);
             }
           }),
       ZOR_LOOP(try { rawThrowOneFrameDown(i); } catch (const SmallFailure& f) { benchmark::DoNotOptimize(f.code); })});
  // Reflection: the warm query against the same helper call in raw JNI; the
  // answer's copy is its one allocation. First touch binds the helper again.
  add({"getMethodSignature (warm)", 1.10, false, 1, 32, Held::None,
       nullptr,
       ZOR_LOOP(::operator delete(rawMethodSignature(g_target, "sum"))),
       ZOR_LOOP(cJBJNI::freeMemory(cJBReflUtil::getMethodSignature(g_env, g_target, "sum", nullptr)))});
  add({"getMethodSignature (first touch)", 0, false, -1, 1, Held::None,
       nullptr,
       ZOR_LOOP(::operator delete(rawMethodSignature(g_target, "sum"))),
       ZOR_LOOP(cJBReflUtil::Cleanup(g_env); cJBReflUtil::Instance(g_env);
                cJBJNI::freeMemory(cJBReflUtil::getMethodSignature(g_env, g_target, "sum", nullptr))),
       50});
}

// ---- the C++ layer against raw JNI ----------------------------------------------------

// The typed handles, the owned references and the conversions against the
// raw JNI a user would write instead: in these rows the c3 column is that
// raw twin (the call followed by ExceptionCheck alone where the layer checks,
// the bare access for fields, the conversion written by hand), and the raw
// column the bare call where it differs from the twin.
ZOR_EBUTIL_JAVA_CLASS(TargetClass, "zorbench/Target");
const cJBStaticMethod<TargetClass, jint(jint)> t_id("id");
const cJBMethod<TargetClass, jint()> t_get("get");
const cJBStaticMethod<TargetClass, void(jint)> t_touch("touch");
const cJBMethod<TargetClass, void(jint)> t_set("set");
const cJBStaticMethod<TargetClass, jstring()> t_text("text");
const cJBMethod<TargetClass, jstring()> t_textOf("textOf");
const cJBStaticField<TargetClass, jint> t_staticInt("staticInt");
const cJBField<TargetClass, jint> t_instanceInt("instanceInt");
jmethodID g_touch = nullptr, g_set = nullptr;

// Texts of 5 and 256 characters, ASCII and beyond it (BMP, no U+0000), and
// one that toStdString must rewrite (U+0000 and characters beyond the BMP).
struct Text {
  std::string name;
  std::string utf8;  // standard UTF-8
  jstring java = nullptr;
};
std::vector<Text>& texts() {
  static std::vector<Text> all;
  return all;
}

std::string repeated(const char* const* pieces, std::size_t count, int characters) {
  std::string out;
  for (int i = 0; i < characters; ++i) out += pieces[static_cast<std::size_t>(i) % count];
  return out;
}

void makeTexts() {
  // é, ж, €, 中: two and three bytes each.
  const char* beyond[] = {"\xC3\xA9", "\xD0\xB6", "\xE2\x82\xAC", "\xE4\xB8\xAD"};
  const char* ascii[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"};
  for (int length : {5, 256}) {
    texts().push_back({std::to_string(length) + " ASCII", repeated(ascii, 13, length)});
    texts().push_back({std::to_string(length) + " beyond ASCII", repeated(beyond, 4, length)});
  }
  // é, U+0000, € and U+1F600 (two units), 64 times.
  std::string mixed;
  for (int i = 0; i < 64; ++i) {
    mixed += "\xC3\xA9";
    mixed += '\0';
    mixed += "\xE2\x82\xAC";
    mixed += "\xF0\x9F\x98\x80";  // two units: 320 units in all
  }
  texts().push_back({"256 to rewrite (U+0000, beyond the BMP)", mixed});
  for (Text& t : texts()) {
    // Made from UTF-16, which every one of them has.
    std::u16string units;
    for (std::size_t i = 0; i < t.utf8.size();) {
      const auto b = static_cast<unsigned char>(t.utf8[i]);
      const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      unsigned long code = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
      for (int k = 1; k < n; ++k) code = (code << 6) | (static_cast<unsigned char>(t.utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
      i += static_cast<std::size_t>(n);
      if (code >= 0x10000) {
        units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      } else {
        units += static_cast<char16_t>(code);
      }
    }
    t.java = static_cast<jstring>(global(g_env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                                          static_cast<jsize>(units.size()))));
    need(t.java != nullptr, "cannot make a benchmark text");
  }
}

void defineLayerRows() {
  const int B = 128;
  g_touch = g_env->GetStaticMethodID(g_target, "touch", "(I)V");
  g_set = g_env->GetMethodID(g_target, "set", "(I)V");
  need(g_touch && g_set, "zorbench.Target lacks a void method");
  makeTexts();
  // Typed calls: the call and one ExceptionCheck.
  add({"typed static int call", 1.01, false, 0, B, Held::None,
       ZOR_LOOP(jvalue a[1]; a[0].i = i; benchmark::DoNotOptimize(g_env->CallStaticIntMethodA(g_target, g_id, a))),
       ZOR_LOOP(jvalue a[1]; a[0].i = i; benchmark::DoNotOptimize(g_env->CallStaticIntMethodA(g_target, g_id, a));
                benchmark::DoNotOptimize(g_env->ExceptionCheck())),
       ZOR_LOOP(benchmark::DoNotOptimize(t_id(g_env, i)))});
  add({"typed instance int call", 1.01, false, 0, B, Held::None,
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallIntMethodA(g_instance, g_get, nullptr))),
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallIntMethodA(g_instance, g_get, nullptr));
                benchmark::DoNotOptimize(g_env->ExceptionCheck())),
       ZOR_LOOP(benchmark::DoNotOptimize(t_get(g_env, g_instance)))});
  add({"typed static void call", 1.01, false, 0, B, Held::None,
       ZOR_LOOP(jvalue a[1]; a[0].i = i; g_env->CallStaticVoidMethodA(g_target, g_touch, a)),
       ZOR_LOOP(jvalue a[1]; a[0].i = i; g_env->CallStaticVoidMethodA(g_target, g_touch, a);
                benchmark::DoNotOptimize(g_env->ExceptionCheck())),
       ZOR_LOOP(t_touch(g_env, i))});
  add({"typed instance void call", 1.01, false, 0, B, Held::None,
       ZOR_LOOP(jvalue a[1]; a[0].i = i; g_env->CallVoidMethodA(g_instance, g_set, a)),
       ZOR_LOOP(jvalue a[1]; a[0].i = i; g_env->CallVoidMethodA(g_instance, g_set, a);
                benchmark::DoNotOptimize(g_env->ExceptionCheck())),
       ZOR_LOOP(t_set(g_env, g_instance, i))});
  // Object results left to the block's local frame on both sides.
  add({"typed static object call (released)", 1.01, false, 0, B, Held::None,
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallStaticObjectMethodA(g_target, g_text, nullptr))),
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallStaticObjectMethodA(g_target, g_text, nullptr));
                benchmark::DoNotOptimize(g_env->ExceptionCheck())),
       ZOR_LOOP(benchmark::DoNotOptimize(t_text(g_env).release()))});
  add({"typed instance object call (released)", 1.01, false, 0, B, Held::None,
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallObjectMethodA(g_instance, g_textOf, nullptr))),
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->CallObjectMethodA(g_instance, g_textOf, nullptr));
                benchmark::DoNotOptimize(g_env->ExceptionCheck())),
       ZOR_LOOP(benchmark::DoNotOptimize(t_textOf(g_env, g_instance).release()))});
  // Fields: the bare access.
  add({"typed static int field read", 1.05, false, 0, B, Held::None, nullptr,
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->GetStaticIntField(g_target, g_staticInt))),
       ZOR_LOOP(benchmark::DoNotOptimize(t_staticInt.get(g_env)))});
  add({"typed static int field write", 1.05, false, 0, B, Held::None, nullptr,
       ZOR_LOOP(g_env->SetStaticIntField(g_target, g_staticInt, i)),
       ZOR_LOOP(t_staticInt.set(g_env, i))});
  add({"typed instance int field read", 1.05, false, 0, B, Held::None, nullptr,
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->GetIntField(g_instance, g_instanceInt))),
       ZOR_LOOP(benchmark::DoNotOptimize(t_instanceInt.get(g_env, g_instance)))});
  add({"typed instance int field write", 1.05, false, 0, B, Held::None, nullptr,
       ZOR_LOOP(g_env->SetIntField(g_instance, g_instanceInt, i)),
       ZOR_LOOP(t_instanceInt.set(g_env, g_instance, i))});
  // Owned references the layer makes, owned and deleted: the call,
  // ExceptionCheck and DeleteLocalRef.
  add({"typed static object call, owned and deleted", 1.02, false, 0, B, Held::None, nullptr,
       ZOR_LOOP(jobject s = g_env->CallStaticObjectMethodA(g_target, g_text, nullptr);
                benchmark::DoNotOptimize(g_env->ExceptionCheck()); benchmark::DoNotOptimize(s); g_env->DeleteLocalRef(s)),
       ZOR_LOOP(cJBLocalRef<jstring> s = t_text(g_env); benchmark::DoNotOptimize(s.get()))});
  add({"typed instance object call, owned and deleted", 1.02, false, 0, B, Held::None, nullptr,
       ZOR_LOOP(jobject s = g_env->CallObjectMethodA(g_instance, g_textOf, nullptr);
                benchmark::DoNotOptimize(g_env->ExceptionCheck()); benchmark::DoNotOptimize(s); g_env->DeleteLocalRef(s)),
       ZOR_LOOP(cJBLocalRef<jstring> s = t_textOf(g_env, g_instance); benchmark::DoNotOptimize(s.get()))});
  {
    const std::string* hello = &texts()[0].utf8;  // 5 ASCII
    add({"toJavaString 5 ASCII, owned and deleted", 1.02, false, 0, B, Held::None, nullptr,
         [hello](int n, jobject*) { for (int i = 0; i < n; ++i) { jstring s = g_env->NewStringUTF(hello->c_str());
                benchmark::DoNotOptimize(g_env->ExceptionCheck()); benchmark::DoNotOptimize(s); g_env->DeleteLocalRef(s); } },
         [hello](int n, jobject*) { for (int i = 0; i < n; ++i) {
                cJBLocalRef<jstring> s(g_env, cJBJNI::toJavaString(g_env, *hello, cJBJNI::LOCAL_REF));
                benchmark::DoNotOptimize(s.get()); } }});
  }
  // toStdString: GetStringUTFChars, the copy into a std::string, the release.
  for (const Text& t : texts()) {
    const Text* text = &t;
    const bool rewrite = t.name.find("rewrite") != std::string::npos;
    // A std::string of more than 15 bytes is on the heap on either side.
    add({"toStdString " + t.name, rewrite ? 0.0 : 1.05, false, t.utf8.size() > 15 ? 1.0 : 0.0, B, Held::None, nullptr,
         [text](int n, jobject*) { for (int i = 0; i < n; ++i) { const char* c = g_env->GetStringUTFChars(text->java, nullptr);
                std::string s(c); benchmark::DoNotOptimize(s.data()); g_env->ReleaseStringUTFChars(text->java, c); } },
         [text](int n, jobject*) { for (int i = 0; i < n; ++i) { std::string s = cJBJNI::toStdString(g_env, text->java);
                benchmark::DoNotOptimize(s.data()); } }});
  }
  // toJavaString: NewStringUTF of the same std::string.
  for (const Text& t : texts()) {
    if (t.name.find("rewrite") != std::string::npos) continue;
    const std::string* text = &t.utf8;
    add({"toJavaString " + t.name, 1.05, false, 0, B, Held::None, nullptr,
         [text](int n, jobject*) { for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(g_env->NewStringUTF(text->c_str())); },
         [text](int n, jobject*) { for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(cJBJNI::toJavaString(g_env, *text, cJBJNI::LOCAL_REF)); }});
  }
}

// The owning layer against the manual code it replaces: in these rows the c3
// column is that twin (the same wrappers, called and given back by hand, or
// for toStdString the raw floor with the checks the contract makes), the raw
// column the bare JNI calls.
void defineOwnedRows() {
  const int B = 128;
  add({"cJBLocalRef (x manual delete)", 1.01, false, 0, B, Held::None,
       ZOR_LOOP(jstring s = g_env->NewStringUTF("hello"); benchmark::DoNotOptimize(s); g_env->DeleteLocalRef(s)),
       ZOR_LOOP(jstring s = cJBJNI::NewStringUTF(g_env, "hello", cJBJNI::LOCAL_REF); benchmark::DoNotOptimize(s);
                cJBJNI::DeleteLocalRef(g_env, s, "bench")),
       ZOR_LOOP(cJBLocalRef<jstring> s(g_env, cJBJNI::NewStringUTF(g_env, "hello", cJBJNI::LOCAL_REF));
                benchmark::DoNotOptimize(s.get()))});
  for (jstring* s : {&g_short, &g_long}) {
    const std::string size = s == &g_short ? " 5" : " 256";
    add({"cJBUTFChars" + size + " (x manual)", 1.01, false, 0, B, Held::None,
         [s](int n, jobject*) { for (int i = 0; i < n; ++i) { const char* c = g_env->GetStringUTFChars(*s, nullptr); benchmark::DoNotOptimize(c); g_env->ReleaseStringUTFChars(*s, c); } },
         [s](int n, jobject*) { for (int i = 0; i < n; ++i) { const char* c = cJBJNI::GetStringUTFChars(g_env, *s, nullptr, "bench"); benchmark::DoNotOptimize(c); cJBJNI::ReleaseStringUTFChars(g_env, *s, c, "bench"); } },
         [s](int n, jobject*) { for (int i = 0; i < n; ++i) { cJBUTFChars c(g_env, *s); benchmark::DoNotOptimize(c.get()); } }});
  }
  for (const auto& [array, length] : {std::pair<jintArray*, int>{&g_ints16, 16}, {&g_ints1024, 1024}}) {
    jintArray* a = array;
    add({"cJBArrayElements<jint> " + std::to_string(length) + " (x manual)", 1.01, false, 0, B, Held::None,
         [a](int n, jobject*) { for (int i = 0; i < n; ++i) { jint* e = g_env->GetIntArrayElements(*a, nullptr); benchmark::DoNotOptimize(e); g_env->ReleaseIntArrayElements(*a, e, 0); } },
         [a](int n, jobject*) { for (int i = 0; i < n; ++i) { jint* e = cJBJNI::GetIntArrayElements(g_env, *a, "bench"); benchmark::DoNotOptimize(e); cJBJNI::ReleaseIntArrayElements(g_env, *a, e, "bench"); } },
         [a](int n, jobject*) { for (int i = 0; i < n; ++i) { cJBArrayElements<jint> e(g_env, *a); benchmark::DoNotOptimize(e.get()); } }});
  }
  add({"cJBThreadScope attached (x GetEnv)", 1.05, false, 0, B, Held::None,
       nullptr,
       // GetEnv as a caller must use it: its environment is one only with JNI_OK.
       ZOR_LOOP(JNIEnv* e = nullptr;
                if (g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_2) != JNI_OK) e = nullptr;
                benchmark::DoNotOptimize(e)),
       ZOR_LOOP(cJBThreadScope scope; benchmark::DoNotOptimize(scope.env()))});
  // The same on a thread the library holds attached: attached until it ends,
  // and inside a scope that attached it. A scope there answers from the
  // library's thread-local record.
  for (OnThread thread : {OnThread::AttachedUntilItEnds, OnThread::AttachedByAScope}) {
    Row row{thread == OnThread::AttachedUntilItEnds ? "cJBThreadScope, attached until exit (x GetEnv)"
                                                    : "cJBThreadScope nested (x GetEnv)",
            1.00, false, 0, B, Held::None,
            nullptr,
            ZOR_LOOP(JNIEnv* e = nullptr;
                     if (g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_2) != JNI_OK) e = nullptr;
                     benchmark::DoNotOptimize(e)),
            ZOR_LOOP(cJBThreadScope scope; benchmark::DoNotOptimize(scope.env()))};
    row.thread = thread;
    add(std::move(row));
  }
}

// ---- whole processes -------------------------------------------------------------------

#if defined(__linux__)
double runProcess(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  auto t0 = Clock::now();
  pid_t pid = 0;
  int status = 0;
  {
    // The child inherits this thread's affinity: every CPU while it starts,
    // the benchmark's own one again right after.
    Unpinned unpinned;
    need(posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ) == 0,
         "cannot start a process");
  }
  waitpid(pid, &status, 0);
  auto t1 = Clock::now();
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  need(WIFEXITED(status) && WEXITSTATUS(status) == 0, ("failed: " + argv[0]).c_str());
  return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

void defineProcessRows() {
  add({"zor-reflect, one question (whole process)", 1.15, false, -1, 1, Held::None, nullptr,
       [](int n, jobject*) { for (int i = 0; i < n; ++i) runProcess({ZOR_BENCH_BARE_VM, ZOR_BENCH_HELPER_JAR}); },
       [](int n, jobject*) { for (int i = 0; i < n; ++i) runProcess({ZOR_BENCH_ZOR_REFLECT, "method", "java.lang.String", "indexOf", "(I)"}); },
       6});
  // gen's header for five JDK classes (to stdout, which runProcess discards)
  // against one question of the same process.
  add({"zor-reflect gen, five JDK classes (whole process)", 1.50, false, -1, 1, Held::None, nullptr,
       [](int n, jobject*) { for (int i = 0; i < n; ++i) runProcess({ZOR_BENCH_ZOR_REFLECT, "method", "java.lang.String", "indexOf", "(I)"}); },
       [](int n, jobject*) {
         for (int i = 0; i < n; ++i) {
           runProcess({ZOR_BENCH_ZOR_REFLECT, "gen", "java.lang.String", "java.lang.Math", "java.util.ArrayList",
                       "java.util.HashMap", "java.lang.Thread"});
         }
       },
       6});
}
#endif

// zor-reflect batch throughput, measured by zor_reflect_bench (its questions
// a second in a warm batch and through cJBReflUtil in-process), shown as time
// per question in the table: the batch against the in-process queries.
struct Throughput {
  double batch = 0, inProcess = 0;  // questions per second
};

double jsonNumberAfter(const std::string& text, std::size_t from, const char* key) {
  std::size_t at = text.find(key, from);
  if (at == std::string::npos) return 0;
  at = text.find(':', at);
  return at == std::string::npos ? 0 : std::strtod(text.c_str() + at + 1, nullptr);
}

Throughput measureBatchThroughput() {
  Throughput t;
  std::string command = std::string("\"") + ZOR_BENCH_REFLECT_THROUGHPUT + "\" --benchmark_format=json 2>/dev/null";
  FILE* pipe = nullptr;
  {
    Unpinned unpinned;  // the child starts on every CPU, as above
    pipe = popen(command.c_str(), "r");
  }
  if (pipe == nullptr) return t;
  std::string text;
  char chunk[4096];
  while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
  pclose(pipe);
  std::size_t batch = text.find("\"BM_ZorReflectBatch");
  std::size_t inProcess = text.find("\"BM_InProcessReflUtil");
  if (batch != std::string::npos) t.batch = jsonNumberAfter(text, batch, "\"items_per_second\"");
  if (inProcess != std::string::npos) t.inProcess = jsonNumberAfter(text, inProcess, "\"items_per_second\"");
  return t;
}

// The last row: FindClass with the client's memory callbacks (registered on
// its first run; they cannot be removed).
void defineCallbackRow() {
  add({"FindClass (dotted name, memory callbacks)", 1.25, false, 1, 128, Held::None,
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->FindClass("java/lang/String"))),
       ZOR_LOOP(benchmark::DoNotOptimize(g_env->FindClass("java/lang/String")); c3()),
       [](int n, jobject*) {
         static bool registered = false;
         if (!registered) {
           cJBJNI::registerAllocateMemoryCB(countingAllocate);
           cJBJNI::registerFreeMemoryCB(countingFree);
           registered = true;
         }
         for (int i = 0; i < n; ++i)
           benchmark::DoNotOptimize(cJBJNI::FindClass(g_env, "java.lang.String", cJBJNI::LOCAL_REF, "bench"));
       }});
}

// ---- the table ---------------------------------------------------------------------------

std::string nanoseconds(double ns) {
  char text[32];
  if (ns >= 1e6) {
    std::snprintf(text, sizeof text, "%.1f ms", ns / 1e6);
  } else if (ns >= 100) {
    std::snprintf(text, sizeof text, "%.0f", ns);
  } else {
    std::snprintf(text, sizeof text, "%.1f", ns);
  }
  return text;
}

class TableReporter : public benchmark::BenchmarkReporter {
public:
  bool ReportContext(const Context&) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      std::map<std::string, double> values;
      for (const auto& [name, counter] : run.counters) values[name] = counter.value;
      medians_[run.run_name.function_name] = values;
      std::fputc('.', stderr);
      std::fflush(stderr);
    }
  }

  void Finalize() override {
    std::fputc('\n', stderr);
    std::printf("%-46s %10s %10s %10s %8s %9s %9s  %s\n", "path", "ns", "raw ns", "c3 ns",
                "x c3", "target", "allocs", "met");
    for (const Row& row : rows()) {
      auto found = medians_.find(row.path);
      if (found == medians_.end()) continue;
      std::map<std::string, double>& m = found->second;
      const bool hasTarget = row.target > 0;
      const double measure = row.overNs ? m["over_ns"] : m["ratio"];
      const bool fast = !hasTarget || measure <= row.target;
      const bool lean = row.allowedAllocations < 0 || m["allocations"] <= row.allowedAllocations + 1e-9;
      char ratio[32], target[32], allocations[32];
      if (row.overNs) {
        std::snprintf(ratio, sizeof ratio, "+%.0f ns", m["over_ns"]);
        if (hasTarget) {
          std::snprintf(target, sizeof target, "<= +%.0f ns", row.target);
        } else {
          std::snprintf(target, sizeof target, "-");
        }
      } else {
        std::snprintf(ratio, sizeof ratio, "%.3f", m["ratio"]);
        if (hasTarget) {
          std::snprintf(target, sizeof target, "<= %.2f", row.target);
        } else {
          std::snprintf(target, sizeof target, "-");
        }
      }
      if (row.allowedAllocations < 0) {
        std::snprintf(allocations, sizeof allocations, "-");
      } else {
        std::snprintf(allocations, sizeof allocations, "%.2f", m["allocations"]);
      }
      if (row.costOnly) {
        std::printf("%-46s %10s %10s %10s %8s %9s %9s  %s\n", row.path.c_str(),
                    nanoseconds(m["ns"]).c_str(), "-", "-", "-", "-", "-", "-");
        continue;
      }
      const char* verdict = !lean ? "NO (allocates)" : !hasTarget ? "-" : fast ? "yes" : "NO";
      if (hasTarget && (!fast || !lean)) ++missed_;
      if (!hasTarget && !lean) ++missed_;
      std::printf("%-46s %10s %10s %10s %8s %9s %9s  %s\n", row.path.c_str(),
                  nanoseconds(m["ns"]).c_str(), row.raw ? nanoseconds(m["raw_ns"]).c_str() : "-",
                  nanoseconds(m["c3_ns"]).c_str(), ratio, target, allocations, verdict);
    }
#if defined(__linux__)
    if (g_throughput) {
      const Throughput t = measureBatchThroughput();
      if (t.batch > 0 && t.inProcess > 0) {
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.3f", t.inProcess / t.batch);
        std::printf("%-46s %10s %10s %10s %8s %9s %9s  %s\n", "zor-reflect batch, per question",
                    nanoseconds(1e9 / t.batch).c_str(), "-", nanoseconds(1e9 / t.inProcess).c_str(),
                    ratio, "-", "-", "-");
        std::printf("  (zor-reflect batch: %.0f questions/s; in-process cJBReflUtil, in the c3 column: %.0f/s)\n",
                    t.batch, t.inProcess);
      } else {
        std::printf("zor-reflect batch: no figures from %s\n", ZOR_BENCH_REFLECT_THROUGHPUT);
      }
    }
#endif
    std::printf("\n%d of the rows with a target missed it. %s; median of 5 repetitions.\n",
                missed_, g_pinning.c_str());
  }

  int missed() const { return missed_; }

private:
  std::map<std::string, std::map<std::string, double>> medians_;
  int missed_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  startJvm();
  defineRows();
  defineLayerRows();
  defineOwnedRows();
#if defined(__linux__)
  defineProcessRows();
#endif
  defineCallbackRow();
  pinAwayFromVm();
  calibrateClock();
  // The batch row runs only for the whole table, not for a filtered run.
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--benchmark_filter", 18) == 0) g_throughput = false;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  for (const Row& row : rows()) {
    auto* b = benchmark::RegisterBenchmark(row.path.c_str(),
                                           [&row](benchmark::State& state) { runRow(state, row); });
    b->Repetitions(5)->ReportAggregatesOnly(true);
    if (row.iterations > 0) {
      b->Iterations(row.iterations);
    } else {
      b->MinTime(0.1);
    }
  }
  TableReporter table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return table.missed() == 0 ? 0 : 1;
}
