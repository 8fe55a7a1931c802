// The cost the guarded wrappers add to a JNI call: each pair measures the raw
// call followed by the exception check any careful caller makes, and the
// wrapper doing the same call.
#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdio>
#include <cstdlib>

#include "jni/cJBJNI.h"

namespace {

JNIEnv* g_env = nullptr;
jclass g_integer = nullptr;
jmethodID g_signum = nullptr;
jobject g_object = nullptr;
jmethodID g_hashCode = nullptr;

void startJvm() {
  JavaVM* vm = nullptr;
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&g_env), &args) != JNI_OK) {
    std::fprintf(stderr, "cannot create a Java VM\n");
    std::exit(2);
  }
  g_integer = static_cast<jclass>(g_env->NewGlobalRef(g_env->FindClass("java/lang/Integer")));
  g_signum = g_env->GetStaticMethodID(g_integer, "signum", "(I)I");
  jclass objectClass = g_env->FindClass("java/lang/Object");
  g_object = g_env->NewGlobalRef(
      g_env->NewObject(objectClass, g_env->GetMethodID(objectClass, "<init>", "()V")));
  g_hashCode = g_env->GetMethodID(objectClass, "hashCode", "()I");
}

void RawGetVersion(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(g_env->GetVersion());
    if (g_env->ExceptionCheck()) g_env->ExceptionClear();
  }
}
BENCHMARK(RawGetVersion);

void WrappedGetVersion(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(cJBJNI::GetVersion(g_env));
}
BENCHMARK(WrappedGetVersion);

void RawCallStaticIntMethodA(benchmark::State& state) {
  jvalue arg[1];
  arg[0].i = -7;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g_env->CallStaticIntMethodA(g_integer, g_signum, arg));
    if (g_env->ExceptionCheck()) g_env->ExceptionClear();
  }
}
BENCHMARK(RawCallStaticIntMethodA);

void WrappedCallStaticIntMethodA(benchmark::State& state) {
  jvalue arg[1];
  arg[0].i = -7;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cJBJNI::CallStaticIntMethodA(g_env, g_integer, g_signum, "bench", arg));
  }
}
BENCHMARK(WrappedCallStaticIntMethodA);

void RawCallIntMethod(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(g_env->CallIntMethod(g_object, g_hashCode));
    if (g_env->ExceptionCheck()) g_env->ExceptionClear();
  }
}
BENCHMARK(RawCallIntMethod);

void WrappedCallIntMethod(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(cJBJNI::CallIntMethod(g_env, g_object, g_hashCode, "bench"));
  }
}
BENCHMARK(WrappedCallIntMethod);

}  // namespace

int main(int argc, char** argv) {
  startJvm();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
