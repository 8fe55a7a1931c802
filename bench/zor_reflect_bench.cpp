// How many questions a second zor-reflect batch answers on a warm VM, beside
// the same questions asked in-process through cJBReflUtil.
//
// The batch row starts one `zor-reflect batch`, feeds it a warm-up round, and
// then times rounds of questions written to its standard input and read back
// from its standard output (one answer line each). The in-process row asks the
// queries that zor-reflect asks for each question, on class objects looked up
// once. Both report questions per second (items_per_second).
//
// ./build/bench/zor_reflect_bench (built with the other benchmarks).
#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "jni/cJBJNI.h"
#include "reflection/cJBReflUtil.h"
#include "start_vm.h"

#if defined(__linux__)
#  include <signal.h>
#  include <spawn.h>
#  include <sys/wait.h>
#  include <unistd.h>
extern char** environ;
#endif

namespace {

// The questions of one round: methods with and without signatures, fields with
// and without types, constructors and classes, of a few JDK classes.
struct Asked {
  const char* verb;
  const char* className;  // slashed, for FindClass; zor-reflect takes it too
  const char* name;       // member name or constructor signature; null for none
  const char* detail;     // signature or type; null for none
};

const Asked kQuestions[] = {
    {"method", "java/lang/String", "indexOf", "(I)"},
    {"method", "java/lang/String", "VALUEOF", "(B)"},
    {"method", "java/lang/String", "charAt", nullptr},
    {"method", "java/util/ArrayList", "get", "(I)"},
    {"method", "java/util/ArrayList", "add", "(Ljava/lang/Object;)"},
    {"method", "java/lang/Math", "abs", "(D)"},
    {"method", "java/util/HashMap", "put", nullptr},
    {"field", "java/lang/Integer", "MAX_VALUE", "I"},
    {"field", "java/lang/String", "CASE_INSENSITIVE_ORDER", nullptr},
    {"field", "java/lang/Thread", "MIN_PRIORITY", nullptr},
    {"ctor", "java/util/ArrayList", "(I)", nullptr},
    {"class", "java/util/ArrayList", nullptr, nullptr},
};
constexpr int kRound = 2000;  // questions per timed round

std::string questionLine(const Asked& q) {
  std::string line = std::string(q.verb) + " " + q.className;
  if (q.name != nullptr) line += std::string(" '") + q.name + "'";
  if (q.detail != nullptr) line += std::string(" '") + q.detail + "'";
  return line + "\n";
}

void need(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "zor_reflect_bench: %s\n", what);
  std::exit(2);
}

// ---- zor-reflect batch as a child process -------------------------------------------

#if defined(__linux__)
class BatchProcess {
public:
  BatchProcess() {
    int in[2], out[2];
    need(pipe(in) == 0 && pipe(out) == 0, "cannot make pipes");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    const char* jar = "ZOR_EBUTIL_JAR=" ZOR_BENCH_HELPER_JAR;
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "ZOR_EBUTIL_JAR=", 15) != 0) env.push_back(*e);
    }
    env.push_back(const_cast<char*>(jar));
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(ZOR_BENCH_ZOR_REFLECT), const_cast<char*>("batch"), nullptr};
    need(posix_spawn(&pid_, ZOR_BENCH_ZOR_REFLECT, &actions, nullptr, argv, env.data()) == 0,
         "cannot start zor-reflect");
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = fdopen(out[0], "r");
    for (int i = 0; i < kRound; ++i) round_ += questionLine(kQuestions[i % std::size(kQuestions)]);
  }
  ~BatchProcess() {
    close(toChild_);
    std::fclose(fromChild_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }

  // Writes one round of questions (from a thread of its own, so that neither
  // side's pipe fills up) and reads the answers; false if one is missing.
  bool askRound() {
    std::thread writer([this] {
      size_t done = 0;
      while (done < round_.size()) {
        ssize_t n = write(toChild_, round_.data() + done, round_.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
      }
    });
    int answers = 0;
    char line[4096];
    while (answers < kRound && std::fgets(line, sizeof line, fromChild_) != nullptr) {
      if (std::strchr(line, '\n') != nullptr) ++answers;
    }
    writer.join();
    return answers == kRound;
  }

private:
  pid_t pid_ = 0;
  int toChild_ = -1;
  FILE* fromChild_ = nullptr;
  std::string round_;
};

void BM_ZorReflectBatch(benchmark::State& state) {
  signal(SIGPIPE, SIG_IGN);
  BatchProcess batch;
  need(batch.askRound() && batch.askRound(), "zor-reflect batch did not answer the warm-up rounds");
  for (auto _ : state) {
    if (!batch.askRound()) {
      state.SkipWithError("zor-reflect batch gave fewer answers than questions");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRound);
  state.SetLabel("questions; one zor-reflect batch process, warm VM");
}
// Wall-clock time: the work is done in the child process.
BENCHMARK(BM_ZorReflectBatch)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
#endif

// ---- the same questions in-process ----------------------------------------------------

JNIEnv* g_env = nullptr;

void startJvm() {
  g_env = startVm(ZOR_BENCH_HELPER_JAR);
  need(g_env != nullptr, "cannot create a Java VM");
  cJBJNI::init(g_env);
  need(cJBReflUtil::Instance(g_env) != nullptr, "cannot bind the reflection helper");
}

// The queries zor-reflect asks for one question, on a class looked up before.
void askInProcess(const Asked& q, jclass type) {
  JNIEnv* env = g_env;
  auto take = [](char* text) {
    benchmark::DoNotOptimize(text);
    cJBJNI::freeMemory(text);
  };
  std::string verb = q.verb;
  if (verb == "class") {
    benchmark::DoNotOptimize(cJBReflUtil::doesClassExist(env, q.className));
    take(cJBReflUtil::getObjectClassName(env, type));
  } else if (verb == "ctor") {
    benchmark::DoNotOptimize(cJBReflUtil::doesClassExist(env, q.className));
    take(cJBReflUtil::getCtorSignature(env, q.className, q.name));
  } else if (verb == "method") {
    benchmark::DoNotOptimize(cJBReflUtil::doesClassHaveMethod(env, type, q.name, false));
    take(cJBReflUtil::getMethodSignature(env, type, q.name, q.detail));
    take(cJBReflUtil::getMethodReturnType(env, type, q.name, q.detail));
    take(cJBReflUtil::getMethodNameUniqueMatch(env, type, q.name));
  } else {
    benchmark::DoNotOptimize(cJBReflUtil::doesClassHaveField(env, type, q.name));
    take(cJBReflUtil::getFieldType(env, type, q.name, q.detail));
    take(cJBReflUtil::getFieldNameUniqueMatch(env, type, q.name));
  }
}

void BM_InProcessReflUtil(benchmark::State& state) {
  if (g_env == nullptr) startJvm();
  std::vector<jclass> types;
  for (const Asked& q : kQuestions) {
    types.push_back(cJBJNI::FindClass(g_env, q.className, cJBJNI::GLOBAL_REF, "zor_reflect_bench"));
  }
  for (size_t i = 0; i < std::size(kQuestions); ++i) askInProcess(kQuestions[i], types[i]);  // warm
  for (auto _ : state) {
    for (int i = 0; i < kRound; ++i) {
      size_t k = static_cast<size_t>(i) % std::size(kQuestions);
      askInProcess(kQuestions[k], types[k]);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRound);
  state.SetLabel("questions; cJBReflUtil in-process, the same queries per question");
  for (jclass type : types) cJBJNI::DeleteGlobalRef(g_env, type, "zor_reflect_bench");
}
BENCHMARK(BM_InProcessReflUtil)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
