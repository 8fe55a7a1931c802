#ifndef ZORTEST_PRIMITIVES_H
#define ZORTEST_PRIMITIVES_H

#include <gtest/gtest.h>
#include <jni.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

// Helpers for tests that run over the eight primitive types of the wrapper
// families (jboolean to jdouble).

namespace zortest {

using PrimitiveTypes = ::testing::Types<jboolean, jbyte, jchar, jshort, jint, jlong, jfloat, jdouble>;

// The JNI type signature of T ("Z", "B", ... "D").
template <class T>
constexpr const char* signatureOf() {
  if constexpr (std::is_same_v<T, jboolean>) {
    return "Z";
  } else if constexpr (std::is_same_v<T, jbyte>) {
    return "B";
  } else if constexpr (std::is_same_v<T, jchar>) {
    return "C";
  } else if constexpr (std::is_same_v<T, jshort>) {
    return "S";
  } else if constexpr (std::is_same_v<T, jint>) {
    return "I";
  } else if constexpr (std::is_same_v<T, jlong>) {
    return "J";
  } else if constexpr (std::is_same_v<T, jfloat>) {
    return "F";
  } else {
    static_assert(std::is_same_v<T, jdouble>, "not a JNI primitive type");
    return "D";
  }
}

// Values at the edges of T, all different. The first two are the extremes
// the field fixtures start with: the lowest and the highest value (for jchar
// 0xFFFF and 0x8000). jboolean has only its two canonical values here; a test
// that wants others adds them itself.
template <class T>
std::vector<T> edgeValues() {
  using L = std::numeric_limits<T>;
  if constexpr (std::is_same_v<T, jboolean>) {
    return {JNI_TRUE, JNI_FALSE};
  } else if constexpr (std::is_floating_point_v<T>) {
    return {L::lowest(), L::max(), T(-0.0), T(0.0), L::denorm_min(), -L::min(), L::infinity(),
            -L::infinity(), T(1.5)};
  } else if constexpr (std::is_signed_v<T>) {
    return {L::min(), L::max(), T(0), T(-1), T(1)};
  } else {
    return {L::max(), T(L::max() / 2 + 1), L::min(), T(1)};
  }
}

// The bit pattern of a value, so that -0.0 differs from 0.0.
template <class T>
std::uint64_t bitsOf(T value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof value);
  return bits;
}

// The value as Java code reports it through the fixtures' bitsOf methods:
// integers widened with their sign (jchar without), booleans as 0 or 1,
// floating-point values as their raw IEEE bits.
template <class T>
jlong javaBitsOf(T value) {
  if constexpr (std::is_same_v<T, jboolean>) {
    return value != 0 ? 1 : 0;
  } else if constexpr (std::is_same_v<T, jfloat>) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<jlong>(bits);
  } else if constexpr (std::is_same_v<T, jdouble>) {
    jlong bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  } else {
    return static_cast<jlong>(value);
  }
}

template <class T>
std::string describe(T value) {
  if constexpr (std::is_floating_point_v<T>) {
    return std::to_string(value) + " (bits " + std::to_string(bitsOf(value)) + ")";
  } else {
    return std::to_string(static_cast<long long>(value));
  }
}

}  // namespace zortest

#endif
