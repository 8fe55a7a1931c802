// The owned references against the real VM: each deletes its reference once,
// on every path, on any thread; counted with the VM's tool interface (local
// references) and with the tracker's notes (global and weak ones, which the
// tool interface cannot tell from the VM's own).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <type_traits>

#include "jni/cJBRefs.h"
#include "jvm.h"
#include "tests/jni/reliability/local_refs.h"
#include "tracker_spy.h"

namespace {

using zortest::TrackerNote;
using zortest::trackerNotes;

// Move-only local owners, copyable global and weak ones.
static_assert(!std::is_copy_constructible_v<cJBLocalRef<jstring>>);
static_assert(std::is_nothrow_move_constructible_v<cJBLocalRef<jstring>>);
static_assert(std::is_copy_constructible_v<cJBGlobalRef<jstring>>);
static_assert(std::is_copy_constructible_v<cJBWeakRef<jstring>>);
static_assert(!std::is_convertible_v<cJBLocalRef<>, bool>, "bool is explicit");
static_assert(std::is_constructible_v<cJBLocalRef<jobject>, cJBLocalRef<jstring>&&>);
static_assert(!std::is_constructible_v<cJBLocalRef<jstring>, cJBLocalRef<jobject>&&>);

class OwnedRefs : public zortest::JvmTest {
protected:
  void SetUp() override {
    JvmTest::SetUp();
    const char* why = "";
    ASSERT_TRUE(counter.attach(zortest::vm(), env, &why)) << why;
    trackerNotes().clear();
  }

  int locals() { return counter.count(env); }

  // References made under `label` and not yet deleted, by the tracker's notes.
  static int outstanding(const std::string& label) {
    int n = 0;
    for (const TrackerNote& note : trackerNotes()) {
      if (note.label != label || note.pointer == nullptr) continue;
      if (note.op == TrackerNote::Track) ++n;
      if (note.op == TrackerNote::Untrack) --n;
    }
    return n;
  }

  jstring text(const char* s) { return cJBJNI::NewStringUTF(env, s, cJBJNI::LOCAL_REF); }

  // A new object nothing else refers to, as a local reference.
  jobject newObject() {
    jclass objectClass = cJBJNI::FindClass(env, "java/lang/Object", cJBJNI::LOCAL_REF, "Object");
    jmethodID ctor = cJBJNI::GetMethodID(env, objectClass, "<init>", "()V");
    jobject object = cJBJNI::NewObject(env, objectClass, ctor, cJBJNI::LOCAL_REF, "object");
    env->DeleteLocalRef(objectClass);
    return object;
  }

  void collectGarbage() {
    jclass system = env->FindClass("java/lang/System");
    jmethodID gc = env->GetStaticMethodID(system, "gc", "()V");
    env->CallStaticVoidMethod(system, gc);
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(system);
  }

  zortest::LocalRefCounter counter;
};

TEST_F(OwnedRefs, LocalAdoptsAWrappersResultAndDeletesItOnce) {
  const int before = locals();
  {
    cJBLocalRef<jstring> s(env, text("x"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s.env(), env);
    EXPECT_EQ(env->GetObjectRefType(s.get()), JNILocalRefType);
    EXPECT_EQ(javaString(s.get()), "x");
    EXPECT_EQ(locals(), before + 1);
  }
  EXPECT_EQ(locals(), before);
}

TEST_F(OwnedRefs, LocalOwnershipMovesResetsAndIsReleased) {
  const int before = locals();
  cJBLocalRef<jstring> a(env, text("a"));
  cJBLocalRef<jstring> b(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_EQ(javaString(b.get()), "a");
  EXPECT_EQ(locals(), before + 1);

  cJBLocalRef<jstring> c(env, text("c"));
  b = std::move(c);  // "a" deleted, "c" taken over
  EXPECT_EQ(locals(), before + 1);
  EXPECT_EQ(javaString(b.get()), "c");

  b.reset(text("d"));  // "c" deleted
  EXPECT_EQ(locals(), before + 1);
  b = std::move(b);  // to itself: kept
  EXPECT_EQ(javaString(b.get()), "d");

  cJBLocalRef<jobject> any(std::move(b));  // to the base type
  EXPECT_FALSE(b);
  EXPECT_EQ(any.env(), env);

  jobject released = any.release();
  EXPECT_FALSE(any);
  EXPECT_EQ(locals(), before + 1);  // the caller owns it now
  env->DeleteLocalRef(released);
  any.reset();
  EXPECT_EQ(locals(), before);

  cJBLocalRef<> empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.get(), nullptr);
  EXPECT_EQ(empty.env(), nullptr);
}

TEST_F(OwnedRefs, LocalWithoutAnEnvironmentBelongsToTheDefaultOne) {
  cJBJNI::init(env);
  cJBLocalRef<jstring> s(nullptr, text("x"));
  EXPECT_EQ(s.env(), env);
}

TEST_F(OwnedRefs, GlobalIsMadeFromAnyReferenceOrAdoptedAndDeletedOnce) {
  cJBLocalRef<jstring> local(env, text("g"));
  {
    cJBGlobalRef<jstring> g(env, local.get());
    ASSERT_TRUE(g);
    EXPECT_EQ(env->GetObjectRefType(g.get()), JNIGlobalRefType);
    EXPECT_EQ(outstanding("cJBGlobalRef"), 1);

    cJBGlobalRef<jstring> fromGlobal(env, g.get());
    EXPECT_NE(fromGlobal.get(), g.get());
    EXPECT_TRUE(env->IsSameObject(fromGlobal.get(), local.get()));
    EXPECT_EQ(outstanding("cJBGlobalRef"), 2);

    cJBLocalRef<jstring> back = g.toLocal(env);
    EXPECT_EQ(env->GetObjectRefType(back.get()), JNILocalRefType);
    EXPECT_EQ(javaString(back.get()), "g");
  }
  EXPECT_EQ(outstanding("cJBGlobalRef"), 0);
  EXPECT_EQ(env->GetObjectRefType(local.get()), JNILocalRefType);  // the caller's, untouched

  {
    auto cls = cJBGlobalRef<jclass>::adopt(
        cJBJNI::FindClass(env, "java.lang.String", cJBJNI::GLOBAL_REF, "String"));
    EXPECT_EQ(env->GetObjectRefType(cls.get()), JNIGlobalRefType);
    trackerNotes().clear();
    jclass raw = cls.get();
    cls.reset();
    EXPECT_FALSE(cls);
    ASSERT_EQ(trackerNotes().size(), 1u);
    EXPECT_EQ(trackerNotes()[0], (TrackerNote{TrackerNote::Untrack, raw, "cJBGlobalRef"}));
  }

  cJBGlobalRef<jstring> none(env, nullptr);
  EXPECT_FALSE(none);
}

TEST_F(OwnedRefs, CopyingAGlobalOrWeakMakesANewReferenceMovingDoesNot) {
  cJBLocalRef<jstring> local(env, text("c"));
  {
    cJBGlobalRef<jstring> a(env, local.get());
    cJBGlobalRef<jstring> b = a;
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(env->IsSameObject(a.get(), b.get()));
    cJBWeakRef<jstring> w(env, local.get());
    cJBWeakRef<jstring> w2 = w;
    EXPECT_NE(w.get(), w2.get());
    EXPECT_EQ(env->GetObjectRefType(w2.get()), JNIWeakGlobalRefType);
    EXPECT_EQ(outstanding("cJBGlobalRef"), 2);
    EXPECT_EQ(outstanding("cJBWeakRef"), 2);

    b = a;  // b's own deleted, a new one made
    EXPECT_EQ(outstanding("cJBGlobalRef"), 2);
    b = std::move(a);  // b's deleted, a's handed over
    EXPECT_FALSE(a);
    EXPECT_EQ(outstanding("cJBGlobalRef"), 1);
    jstring owned = b.release();
    EXPECT_EQ(outstanding("cJBGlobalRef"), 1);
    env->DeleteGlobalRef(owned);
  }
  EXPECT_EQ(outstanding("cJBWeakRef"), 0);
}

TEST_F(OwnedRefs, WeakGivesTheObjectUntilItIsCollectedThenNothing) {
  jobject object = newObject();
  cJBWeakRef<> weak(env, object);
  ASSERT_TRUE(weak);
  EXPECT_EQ(env->GetObjectRefType(weak.get()), JNIWeakGlobalRefType);
  {
    cJBLocalRef<> strong = weak.toLocal(env);
    ASSERT_TRUE(strong);
    EXPECT_TRUE(env->IsSameObject(strong.get(), object));
  }
  env->DeleteLocalRef(object);
  bool collected = false;
  for (int i = 0; i < 50 && !collected; ++i) {
    collectGarbage();
    collected = !weak.toLocal(env);
  }
  EXPECT_TRUE(collected);
  EXPECT_TRUE(weak);  // the weak reference itself is still owned, and deleted at the end
  cJBGlobalRef<> fromCollected(env, weak.get());
  EXPECT_FALSE(fromCollected);
}

TEST_F(OwnedRefs, AGlobalDestroyedOnANeverAttachedThreadIsDeletedAndTheThreadLeftDetached) {
  jobject object = newObject();
  cJBWeakRef<> watch(env, object);
  cJBGlobalRef<> global(env, object);
  env->DeleteLocalRef(object);

  bool attachedBefore = true, attachedAfter = true;
  std::thread([&attachedBefore, &attachedAfter, owned = std::move(global)]() mutable {
    attachedBefore = cJBJNI::currentEnv() != nullptr;
    owned.reset();
    attachedAfter = cJBJNI::currentEnv() != nullptr;
  }).join();
  EXPECT_FALSE(attachedBefore);
  EXPECT_FALSE(attachedAfter);
  EXPECT_EQ(outstanding("cJBGlobalRef"), 0);

  // Deleted for real: nothing keeps the object from being collected.
  bool collected = false;
  for (int i = 0; i < 50 && !collected; ++i) {
    collectGarbage();
    collected = !watch.toLocal(env);
  }
  EXPECT_TRUE(collected);
}

TEST_F(OwnedRefs, AWeakDestroyedByAThreadsLastOwnerIsDeletedThere) {
  cJBLocalRef<jstring> local(env, text("w"));
  cJBWeakRef<jstring> weak(env, local.get());
  std::thread([owned = std::move(weak)]() mutable { owned.reset(); }).join();
  EXPECT_EQ(outstanding("cJBWeakRef"), 0);
}

// 100 000 turns of each owner in one JNI frame leave no local reference, and
// the global and weak ones are all deleted, also when every tenth turn throws
// a Java exception through the wrappers while the owners are alive.
TEST_F(OwnedRefs, CountsStayFlatOverManyTurnsAlsoWhenEveryTenthThrows) {
  constexpr int kTurns = 100000;
  jclass integer = cJBJNI::FindClass(env, "java/lang/Integer", cJBJNI::LOCAL_REF, "Integer");
  jmethodID parseInt = cJBJNI::GetStaticMethodID(env, integer, "parseInt", "(Ljava/lang/String;)I");
  cJBLocalRef<jstring> bad(env, text("x"));
  cJBLocalRef<jstring> good(env, text("7"));
  ASSERT_EQ(cJBJNI::EnsureLocalCapacity(env, 16), 0);
  const int before = locals();
  int thrown = 0;
  for (int turn = 0; turn < kTurns; ++turn) {
    try {
      cJBLocalRef<jstring> s(env, text("turn"));
      cJBGlobalRef<jstring> g(env, s.get());
      cJBWeakRef<jstring> w(env, g.get());
      cJBLocalRef<jstring> back = w.toLocal(env);
      cJBLocalRef<jstring> moved(std::move(back));
      jstring number = turn % 10 == 9 ? bad.get() : good.get();
      cJBJNI::CallStaticIntMethod(env, integer, parseInt, "parseInt", number);
    } catch (cJBExceptJavaException&) {
      ++thrown;
    }
  }
  EXPECT_EQ(thrown, kTurns / 10);
  EXPECT_EQ(locals(), before);
  EXPECT_EQ(outstanding("cJBGlobalRef"), 0);
  EXPECT_EQ(outstanding("cJBWeakRef"), 0);
  env->DeleteLocalRef(integer);
}

}  // namespace
