// Thread scopes against the real VM: native threads that the VM never saw
// call into Java through cJBThreadScope, scopes nest, and every thread leaves
// the VM as it found it.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "jni/cJBRefs.h"
#include "jni/cJBThreadScope.h"
#include "jvm.h"
#include "throws.h"

// The header's branch hint stays its own: no macro of it reaches the client.
#ifdef ZOR_EBUTIL_LIKELY
#error "cJBThreadScope.h leaves ZOR_EBUTIL_LIKELY defined"
#endif

namespace {

// The fixture's own thread is attached to the VM before a test starts, so the tests start
// std::thread workers wherever they need a thread that the VM has not seen.
class ThreadScopes : public zortest::JvmTest {
protected:
  // How many threads the VM has (Thread.getAllStackTraces().size()).
  int vmThreads() {
    jclass thread = env->FindClass("java/lang/Thread");
    jmethodID all = env->GetStaticMethodID(thread, "getAllStackTraces", "()Ljava/util/Map;");
    // The map has one entry per live Java thread. A native thread counts while it is attached, so
    // an attachment left behind would raise the number.
    jobject map = env->CallStaticObjectMethod(thread, all);
    EXPECT_FALSE(env->ExceptionCheck());
    jclass mapClass = env->FindClass("java/util/Map");
    jmethodID size = env->GetMethodID(mapClass, "size", "()I");
    const int n = env->CallIntMethod(map, size);
    EXPECT_FALSE(env->ExceptionCheck());
    // The calling thread stays attached after the count, so its local references are given back
    // here instead of staying in the current frame.
    env->DeleteLocalRef(mapClass);
    env->DeleteLocalRef(map);
    env->DeleteLocalRef(thread);
    return n;
  }
};

// The calling thread's name and daemon flag, as Java sees them.
struct JavaThread {
  // An own copy, so it outlives the characters borrowed from the VM.
  std::string name;
  bool daemon;
};
// Asks Thread.currentThread() through the library's wrappers, so env must be the calling thread's
// own. The local references sit in cJBLocalRef holders that release them when the function ends or
// a wrapper throws.
JavaThread currentJavaThread(JNIEnv* env) {
  cJBLocalRef<jclass> thread(
      env, cJBJNI::FindClass(env, "java/lang/Thread", cJBJNI::LOCAL_REF, "Thread"));
  jmethodID current =
      cJBJNI::GetStaticMethodID(env, thread.get(), "currentThread", "()Ljava/lang/Thread;");
  jmethodID getName = cJBJNI::GetMethodID(env, thread.get(), "getName", "()Ljava/lang/String;");
  jmethodID isDaemon = cJBJNI::GetMethodID(env, thread.get(), "isDaemon", "()Z");
  cJBLocalRef<> me(env, cJBJNI::CallStaticObjectMethod(env, thread.get(), current,
                                                       cJBJNI::LOCAL_REF, "me"));
  cJBLocalRef<jstring> name(env, static_cast<jstring>(cJBJNI::CallObjectMethod(
                                     env, me.get(), getName, cJBJNI::LOCAL_REF, "name")));
  const char* chars = cJBJNI::GetStringUTFChars(env, name.get(), nullptr, "name");
  // The std::string copies the characters before they are released just below; keeping the pointer
  // itself would leave it dangling.
  JavaThread result{chars, cJBJNI::CallBooleanMethod(env, me.get(), isDaemon, "daemon") != 0};
  cJBJNI::ReleaseStringUTFChars(env, name.get(), chars, "name");
  return result;
}

// A scope on an attached thread only borrows the environment: its end must not detach a thread
// that it did not attach.
TEST_F(ThreadScopes, OnAnAttachedThreadTheScopeIsItsEnvironmentAndAttachesNothing) {
  EXPECT_EQ(cJBJNI::currentEnv(), env);
  {
    // The inner block ends the scope before the environment is asked for again.
    cJBThreadScope scope;
    EXPECT_EQ(scope.env(), env);
    EXPECT_FALSE(scope.attachedHere());
  }
  EXPECT_EQ(cJBJNI::currentEnv(), env);  // not detached
  EXPECT_EQ(cJBThreadScope::javaVM(), zortest::vm());
}

// Runs the same life cycle for a plain and a daemon attachment, reading the thread's environment
// before, inside and after the scope.
TEST_F(ThreadScopes, ANewThreadIsAttachedUnderItsNameAsAskedAndDetachedAtTheEnd) {
  struct Case {
    const char* name;
    bool daemon;
  };
  for (const Case& c : {Case{"zor worker", false}, Case{"zor daemon", true}}) {
    SCOPED_TRACE(c.name);
    // The start values are the opposite of what is expected: before and after begin non-null, and
    // the daemon flag begins inverted. A worker that never wrote them could not pass.
    JNIEnv* before = env;
    JNIEnv* inside = nullptr;
    JNIEnv* after = env;
    bool attachedHere = false;
    JavaThread seen{"", !c.daemon};
    // The lambda writes the locals by reference. Joining at once makes them safe to read below and
    // keeps them alive for as long as the worker runs.
    std::thread([&] {
      before = cJBJNI::currentEnv();
      {
        cJBThreadScope scope(c.name, c.daemon);
        attachedHere = scope.attachedHere();
        inside = cJBJNI::currentEnv();
        EXPECT_EQ(inside, scope.env());
        seen = currentJavaThread(scope.env());
      }
      after = cJBJNI::currentEnv();
    }).join();
    EXPECT_EQ(before, nullptr);
    EXPECT_NE(inside, nullptr);
    // A JNIEnv belongs to one thread, so the worker's must differ from the fixture's.
    EXPECT_NE(inside, env);
    EXPECT_TRUE(attachedHere);
    EXPECT_EQ(seen.name, c.name);
    EXPECT_EQ(seen.daemon, c.daemon);
    EXPECT_EQ(after, nullptr);
  }
}

// The inner scope finds the thread attached by the outer one and shares its environment. Its name
// goes unused, because it attaches nothing.
TEST_F(ThreadScopes, ScopesNestAndOnlyTheOuterOneDetaches) {
  bool innerAttached = true, stillAttached = false, detached = false;
  JNIEnv* outerEnv = nullptr;
  JNIEnv* innerEnv = nullptr;
  std::thread([&] {
    {
      cJBThreadScope outer("zor nested");
      outerEnv = outer.env();
      {
        cJBThreadScope inner("ignored");
        innerAttached = inner.attachedHere();
        innerEnv = inner.env();
      }
      // Read between the two scope ends: the inner one is gone, and the thread must still be
      // attached for the outer one.
      stillAttached = cJBJNI::currentEnv() == outerEnv;
    }
    detached = cJBJNI::currentEnv() == nullptr;
  }).join();
  EXPECT_FALSE(innerAttached);
  EXPECT_EQ(innerEnv, outerEnv);
  EXPECT_TRUE(stillAttached);
  EXPECT_TRUE(detached);
}

// 8 native threads, 10 000 calls into Java each, every call in a nested scope;
// the VM's thread count is back where it started.
TEST_F(ThreadScopes, EightNativeThreadsCallIntoJavaAndLeaveNoThreadBehind) {
  constexpr int kThreads = 8;
  constexpr int kCalls = 10000;
  const int threadsBefore = vmThreads();
  jclass mathLocal = cJBJNI::FindClass(env, "java/lang/Math", cJBJNI::LOCAL_REF, "Math");
  // A local reference is valid only in the thread that made it, so the workers share a global one.
  // It also keeps the class loaded, which the method ID needs to stay valid.
  const cJBGlobalRef<jclass> math(env, mathLocal);
  jmethodID abs = cJBJNI::GetStaticMethodID(env, math.get(), "abs", "(I)I");
  std::atomic<long> sum{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      try {
        cJBThreadScope scope(("zor caller " + std::to_string(t)).c_str());
        // Workers count their failures in an atomic, and the test thread checks the total after
        // joining them.
        if (!scope.attachedHere()) ++failures;
        long mine = 0;
        for (int i = 0; i < kCalls; ++i) {
          cJBThreadScope inner;
          if (inner.attachedHere() || inner.env() != scope.env()) ++failures;
          // abs(-i) gives i back, so one worker adds up 0 + 1 + ... + 9999 = 49,995,000.
          mine += cJBJNI::CallStaticIntMethod(inner.env(), math.get(), abs, "abs", -i);
        }
        sum += mine;
      } catch (cJBExcept&) {
        // An exception that left the thread function would end the process through std::terminate,
        // so it is counted instead.
        ++failures;
      }
      // Placed after the try block, so the scope has ended on the normal path as well as on the
      // exception path.
      if (cJBJNI::currentEnv() != nullptr) ++failures;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  // 10,000 * 9,999 / 2 = 49,995,000 per worker, times 8 = 399,960,000, which also fits a 32-bit
  // long.
  EXPECT_EQ(sum.load(), kThreads * (static_cast<long>(kCalls) * (kCalls - 1) / 2));
  EXPECT_EQ(vmThreads(), threadsBefore);
}

// A thread attached until it ends: 20 000 scopes, each around one call into
// Java, all answer with the one environment and attach nothing; the thread
// is Java's under its name until it ends, and detached when it has.
TEST_F(ThreadScopes, AThreadAttachedUntilItEndsServesEveryScopeAndIsDetachedAtItsEnd) {
  constexpr int kScopes = 20000;
  const int threadsBefore = vmThreads();
  jclass mathLocal = cJBJNI::FindClass(env, "java/lang/Math", cJBJNI::LOCAL_REF, "Math");
  const cJBGlobalRef<jclass> math(env, mathLocal);
  jmethodID abs = cJBJNI::GetStaticMethodID(env, math.get(), "abs", "(I)I");
  int failures = 0, threadsInside = 0;
  long sum = 0;
  JavaThread seen{"", true};
  JNIEnv* held = nullptr;
  std::thread([&] {
    held = cJBThreadScope::attachUntilThreadExit("zor until exit");
    if (held == nullptr || cJBJNI::currentEnv() != held) ++failures;
    // A second call changes nothing.
    if (cJBThreadScope::attachUntilThreadExit("ignored") != held) ++failures;
    for (int i = 0; i < kScopes; ++i) {
      cJBThreadScope scope("ignored");
      if (scope.attachedHere() || scope.env() != held) ++failures;
      sum += cJBJNI::CallStaticIntMethod(scope.env(), math.get(), abs, "abs", -i);
    }
    // Still attached after the last scope.
    if (cJBJNI::currentEnv() != held) ++failures;
    seen = currentJavaThread(held);
    JNIEnv* mine = held;
    threadsInside = [&] {
      std::swap(env, mine);
      const int n = vmThreads();
      std::swap(env, mine);
      return n;
    }();
  }).join();
  EXPECT_NE(held, nullptr);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(sum, static_cast<long>(kScopes) * (kScopes - 1) / 2);
  EXPECT_EQ(seen.name, "zor until exit");
  EXPECT_FALSE(seen.daemon);
  EXPECT_EQ(threadsInside, threadsBefore + 1);
  EXPECT_EQ(vmThreads(), threadsBefore);
}

TEST_F(ThreadScopes, AThreadAScopeAttachedStaysAttachedOnceAskedToUntilItEnds) {
  const int threadsBefore = vmThreads();
  JNIEnv* scoped = nullptr;
  JNIEnv* held = nullptr;
  JNIEnv* afterScope = nullptr;
  bool daemon = false;
  std::thread([&] {
    {
      cJBThreadScope scope("zor handed over", /*daemon=*/true);
      scoped = scope.env();
      held = cJBThreadScope::attachUntilThreadExit("ignored", false);
    }
    afterScope = cJBJNI::currentEnv();
    daemon = currentJavaThread(afterScope).daemon;
  }).join();
  EXPECT_NE(scoped, nullptr);
  EXPECT_EQ(held, scoped);
  EXPECT_EQ(afterScope, scoped);
  EXPECT_TRUE(daemon);  // attached as the scope asked
  EXPECT_EQ(vmThreads(), threadsBefore);
}

TEST_F(ThreadScopes, OnAJavaThreadAttachUntilThreadExitChangesNothing) {
  EXPECT_EQ(cJBThreadScope::attachUntilThreadExit("ignored"), env);
  cJBThreadScope scope;
  EXPECT_EQ(scope.env(), env);
  EXPECT_FALSE(scope.attachedHere());
  EXPECT_EQ(cJBJNI::currentEnv(), env);
}

// A VM that refuses every thread, named in place of the real one for the
// test: the refusal is cJBExceptJNIFailure, and the process goes on.
jint JNICALL detachedGetEnv(JavaVM*, void** env, jint) {
  *env = nullptr;
  // JNI_EDETACHED is JNI's answer for a thread that is not attached; it sends the scope on to the
  // attach call.
  return JNI_EDETACHED;
}
jint JNICALL refuseAttach(JavaVM*, void** env, void*) {
  *env = nullptr;
  return JNI_ERR;
}

TEST_F(ThreadScopes, AVMThatRefusesTheThreadIsAJNIFailureNotAnAbort) {
  JNIInvokeInterface_ refusing{};
  refusing.GetEnv = &detachedGetEnv;
  refusing.AttachCurrentThread = &refuseAttach;
  refusing.AttachCurrentThreadAsDaemon = &refuseAttach;
  JavaVM fake{&refusing};
  cJBJNI::setJavaVM(&fake);
  bool threw = false, envAfter = true;
  std::thread([&] {
    threw = zortest::throwsNamed<cJBExceptJNIFailure>([] { cJBThreadScope scope("refused"); },
                                                      "AttachCurrentThread") &&
            zortest::throwsNamed<cJBExceptJNIFailure>(
                [] { cJBThreadScope::attachUntilThreadExit("refused"); }, "AttachCurrentThread");
    envAfter = cJBJNI::currentEnv() != nullptr;
  }).join();
  cJBJNI::setJavaVM(zortest::vm());
  EXPECT_TRUE(threw);
  EXPECT_FALSE(envAfter);
  EXPECT_EQ(cJBJNI::currentEnv(), env);
}

}  // namespace
