#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "throws.h"
#include "typed_fixture.h"

// The typed handles take their memory as every wrapper does: from the
// client's callbacks, for the class name that FindClass copies on first use
// and for an exception's message; a call after the first allocates nothing,
// neither there nor from the C++ heap. The callbacks cannot be removed once
// registered, so this binary is their own.

namespace {

// This thread's allocations through operator new and through the callbacks,
// and the callbacks' frees.
thread_local long t_heap = 0;
thread_local long t_allocated = 0;
thread_local long t_freed = 0;

char* countingAllocate(int size) {
  ++t_allocated;
  return static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
}
void countingFree(char* p) {
  ++t_freed;
  std::free(p);
}

using zortest::Fixture;
using zortest::Point;

class TypedMemory : public zortest::TypedTest {
protected:
  void SetUp() override {
    TypedTest::SetUp();
    cJBJNI::registerAllocateMemoryCB(countingAllocate);
    cJBJNI::registerFreeMemoryCB(countingFree);
  }
  struct Counts {
    long heap, allocated, freed;
  };
  static Counts now() { return {t_heap, t_allocated, t_freed}; }
};

TEST_F(TypedMemory, FirstUseCopiesTheClassNameThroughTheCallbacks) {
  static const cJBStaticMethod<Point, jint(jint)> missing("missing");  // no such method
  static const cJBConstructor<Point, jint, jint> newPoint;
  const Counts before = now();
  auto p = newPoint(env, 1, 2);  // the first handle of Point: FindClass's name copy
  const Counts after = now();
  ASSERT_TRUE(p);
  EXPECT_EQ(after.allocated - before.allocated, 1);
  EXPECT_EQ(after.freed - before.freed, 1);

  // An exception's message is bridge memory too, given back with it.
  EXPECT_TRUE(zortest::throwsNamed<cJBExceptJNIFailure>(
      [&] { missing(env, 1); },
      "class zortest/typed/Point has no static method missing with descriptor (I)I"));
  const Counts thrown = now();
  EXPECT_GT(thrown.allocated - after.allocated, 0);
  EXPECT_EQ(thrown.allocated - after.allocated, thrown.freed - after.freed);
}

TEST_F(TypedMemory, LaterCallsAllocateNothing) {
  static const cJBStaticMethod<Fixture, jstring(jstring, jstring)> concat("concat");
  static const cJBMethod<Fixture, jint(jint)> twice("twice");
  static const cJBStaticField<Fixture, jint> touched("touched");
  static const cJBField<Fixture, jstring> name("name");
  static const cJBConstructor<Point, jint, jint> newPoint;
  jstring a = env->NewStringUTF("a");
  auto useAll = [&] {
    auto joined = concat(env, a, a);
    twice(env, fixture, 4);
    touched.set(env, touched.get(env));
    name.set(env, fixture, name.get(env, fixture));
    auto p = newPoint(env, 1, 2);
  };
  useAll();  // the first uses
  const Counts before = now();
  for (int i = 0; i < 100; ++i) useAll();
  const Counts after = now();
  EXPECT_EQ(after.heap - before.heap, 0);
  EXPECT_EQ(after.allocated - before.allocated, 0);
}

}  // namespace

void* operator new(std::size_t size) {
  ++t_heap;
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
