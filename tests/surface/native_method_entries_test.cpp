#include <gtest/gtest.h>

#include <jni.h>

#include "native_functions.h"
#include "typed/cJBNativeMethod.h"

// The table entries that cJBNativeMethod makes, as the compiler computes them
// (no VM needed; the Windows build checks MinGW-w64's too). The VM's side,
// that it finds each method by these descriptors, is native_methods_test's.

namespace {

using namespace zortest::surface;

TEST(NativeMethodEntries, CarryTheNameTheFunctionAndTheDescriptorOfItsType) {
  struct Case {
    JNINativeMethod entry;
    const char* name;
    const char* descriptor;  // as javap -s prints it for the Java declaration
    void* function;
  };
  const Case cases[] = {
      {cJBNativeMethod("parse", &parse), "parse", "(Ljava/lang/String;)I",
       reinterpret_cast<void*>(&parse)},
      {cJBNativeMethod("greet", &greet), "greet", "(Ljava/lang/String;)Ljava/lang/String;",
       reinterpret_cast<void*>(&greet)},
      {cJBNativeMethod("sum", &sum), "sum", "([ID)J", reinterpret_cast<void*>(&sum)},
      {cJBNativeMethod<void(Point, cJBArrayOf<Point>)>("move", &move), "move",
       "(Lzortest/surface/Point;[Lzortest/surface/Point;)V", reinterpret_cast<void*>(&move)},
      // Without a signature, a jobject is an Object.
      {cJBNativeMethod("move", &move), "move", "(Ljava/lang/Object;[Ljava/lang/Object;)V",
       reinterpret_cast<void*>(&move)},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.entry.name, c.name);
    EXPECT_STREQ(c.entry.signature, c.descriptor);
    EXPECT_EQ(c.entry.fnPtr, c.function);
  }
}

}  // namespace
