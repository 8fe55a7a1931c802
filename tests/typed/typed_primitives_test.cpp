/*
 * Runs the same five tests for each type in PrimitiveTypes, sending edge values through typed
 * handles into the Java Fixture class and comparing what comes back. Method results are checked
 * against the input or against twiceOf, a C++ model of the Java method. The field tests first
 * check that the handle resolves to the same field ID as raw JNI, then write and read back. Values
 * are compared as bits, which tells 0.0 from -0.0 and lets a NaN match itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "primitives.h"
#include "typed_fixture.h"

// Every primitive type through each handle kind, at the edges of its range.
// The Java members of one type share their names with the other seven, so a
// handle reaches its own only by its descriptor.

namespace {

using zortest::bitsOf;
using zortest::describe;
using zortest::edgeValues;
using zortest::Fixture;
using zortest::signatureOf;

template <class T>
class TypedPrimitives : public zortest::TypedTest {
protected:
  // The field of T ("fieldI", "staticI"), as the Java class names it.
  static const char* fieldName(bool isStatic) {
    // One pair of strings exists for each T and lives until the program ends, so the returned
    // pointer stays valid for a handle built from it.
    static const std::string instance = std::string("field") + signatureOf<T>();
    static const std::string shared = std::string("static") + signatureOf<T>();
    return isStatic ? shared.c_str() : instance.c_str();
  }

  // What Java's twice(T) answers.
  static T twiceOf(T v) {
    // Doubling makes no sense for a boolean, so the model negates it.
    if constexpr (std::is_same_v<T, jboolean>) {
      return v ? JNI_FALSE : JNI_TRUE;
    } else if constexpr (std::is_floating_point_v<T>) {
      return v * 2;
    } else {
      // Java's arithmetic: two's complement, wrapping.
      using Wide = std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>;
      // Multiplying as unsigned avoids signed overflow, which is undefined in C++; the cast then
      // keeps the low bits. For a jint of 2147483647 the product is 4294967294, which becomes -2.
      return static_cast<T>(static_cast<unsigned long long>(static_cast<Wide>(v)) * 2u);
    }
  }
};
TYPED_TEST_SUITE(TypedPrimitives, zortest::PrimitiveTypes);

TYPED_TEST(TypedPrimitives, StaticMethodPassesAndReturnsTheValueExactly) {
  using T = TypeParam;
  static const cJBStaticMethod<Fixture, T(T)> echo("echo");
  for (T v : edgeValues<T>()) {
    EXPECT_EQ(bitsOf(echo(this->env, v)), bitsOf(v)) << describe(v);
  }
}

TYPED_TEST(TypedPrimitives, InstanceMethodRunsOnTheTarget) {
  using T = TypeParam;
  static const cJBMethod<Fixture, T(T)> twice("twice");
  for (T v : edgeValues<T>()) {
    EXPECT_EQ(bitsOf(twice(this->env, this->fixture, v)), bitsOf(this->twiceOf(v))) << describe(v);
  }
}

TYPED_TEST(TypedPrimitives, ArrayResultHasItsPrimitiveHandleType) {
  using T = TypeParam;
  using Array = typename zor_ebutil_detail::ArrayHandle<T>::type;
  static const cJBStaticMethod<Fixture, cJBArrayOf<T>(T, jint)> filled("filled");
  // Takes the second edge value, so edgeValues must supply at least two.
  const T v = edgeValues<T>()[1];
  auto array = filled(this->env, v, 3);
  static_assert(std::is_same_v<decltype(array.get()), Array>, "the primitive array handle");
  ASSERT_TRUE(array);
  ASSERT_EQ(this->env->GetArrayLength(array.get()), 3);
  // This call gives an untyped pointer for any primitive array, so one body serves each T. No
  // other JNI call may come before the release.
  void* elements = this->env->GetPrimitiveArrayCritical(array.get(), nullptr);
  T last{};
  // Reads the last of three elements: for a jint, the four bytes from offset 8.
  std::memcpy(&last, static_cast<char*>(elements) + 2 * sizeof(T), sizeof(T));
  // The elements were only read, so JNI_ABORT skips copying them back.
  this->env->ReleasePrimitiveArrayCritical(array.get(), elements, JNI_ABORT);
  EXPECT_EQ(bitsOf(last), bitsOf(v));
}

TYPED_TEST(TypedPrimitives, InstanceFieldIsTheJavaField) {
  using T = TypeParam;
  const cJBField<Fixture, T> field(this->fieldName(false));
  jfieldID raw = this->env->GetFieldID(this->fixtureClass, this->fieldName(false), signatureOf<T>());
  // Stops here on a mismatch, since the round trips below could also succeed on a wrong field.
  ASSERT_EQ(field.id(this->env), raw);
  for (T v : edgeValues<T>()) {
    field.set(this->env, this->fixture, v);
    EXPECT_EQ(bitsOf(field.get(this->env, this->fixture)), bitsOf(v)) << describe(v);
  }
}

TYPED_TEST(TypedPrimitives, StaticFieldIsTheJavaField) {
  using T = TypeParam;
  const cJBStaticField<Fixture, T> field(this->fieldName(true));
  jfieldID raw =
      this->env->GetStaticFieldID(this->fixtureClass, this->fieldName(true), signatureOf<T>());
  ASSERT_EQ(field.id(this->env), raw);
  for (T v : edgeValues<T>()) {
    field.set(this->env, v);
    EXPECT_EQ(bitsOf(field.get(this->env)), bitsOf(v)) << describe(v);
  }
}

}  // namespace
