#ifndef ZOR_EBUTIL_TYPED_DETAIL_DESCRIPTOR_H
#define ZOR_EBUTIL_TYPED_DETAIL_DESCRIPTOR_H

// Internal to the typed layer (installed because typed/cJBTyped.h includes
// it): the JNI descriptor of a C++ type, computed by the compiler. Every
// descriptor is a constexpr character array, so it sits in the binary's
// read-only data and costs nothing at call time.

#include <jni.h>

#include <cstddef>
#include <type_traits>

#include "../../jni/cJBJNI.h"

template <class Element>
struct cJBArrayOf;

namespace zor_ebutil_detail {

// A string of N characters and its terminator, built at compile time.
template <std::size_t N>
struct FixedString {
  char chars[N + 1];

  static constexpr std::size_t length = N;
  constexpr const char* c_str() const { return chars; }
};

template <std::size_t N>
constexpr FixedString<N - 1> literal(const char (&text)[N]) {
  FixedString<N - 1> out{};
  for (std::size_t i = 0; i < N - 1; ++i) out.chars[i] = text[i];
  return out;
}

template <std::size_t A, std::size_t B>
constexpr FixedString<A + B> operator+(const FixedString<A>& a, const FixedString<B>& b) {
  FixedString<A + B> out{};
  for (std::size_t i = 0; i < A; ++i) out.chars[i] = a.chars[i];
  for (std::size_t i = 0; i < B; ++i) out.chars[A + i] = b.chars[i];
  return out;
}

constexpr std::size_t lengthOf(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

// A class name as the VM spells it inside a descriptor: dots become slashes,
// so "java.util.Map$Entry" and "java/util/Map$Entry" name the same class.
template <std::size_t N>
constexpr FixedString<N> slashed(const char* name) {
  FixedString<N> out{};
  for (std::size_t i = 0; i < N; ++i) out.chars[i] = name[i] == '.' ? '/' : name[i];
  return out;
}

// A name that would end the descriptor early or make it an array descriptor,
// or that has an empty part, cannot be a class's binary name. A blank can:
// the VM takes any other character in a class's name.
constexpr bool isPlainClassName(const char* name) {
  bool partStart = true;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == ';' || *p == '[') return false;
    const bool separator = *p == '.' || *p == '/';
    if (separator && partStart) return false;
    partStart = separator;
  }
  return !partStart;
}

// The JVM's letter of a primitive type is its name's first letter, except for
// the two whose first letter is taken: boolean (B is byte) and long (L starts
// an object type).
constexpr char primitiveCode(const char* name) {
  return name[0] == 'B' && name[1] == 'o' ? 'Z' : name[0] == 'L' ? 'J' : name[0];
}

// What the typed layer knows of a C++ type used in a Java signature:
//   known        it names a Java type at all;
//   isReference  its values are JNI references (an object or an array);
//   jni          the JNI type that carries its values;
//   descriptor   its field descriptor ("I", "Ljava/lang/String;", "[I");
//   className    for a reference type, the name FindClass takes for it.
// A type not listed below, such as bool or int*, is not a Java type.
template <class T, class = void>
struct JavaType {
  static constexpr bool known = false;
  static constexpr bool isReference = false;
};

template <class T, char Code>
struct PrimitiveType {
  static constexpr bool known = true;
  static constexpr bool isReference = false;
  using jni = T;
  static constexpr FixedString<1> descriptor{{Code, '\0'}};
};

// An object type named by a tag: a type with a binary name. The tag's
// optional member type `jniType` is the JNI type of its values (jobject when
// absent).
template <class Tag, class = void>
struct TagJniType {
  using type = jobject;
};
template <class Tag>
struct TagJniType<Tag, std::void_t<typename Tag::jniType>> {
  using type = typename Tag::jniType;
};

template <class Tag>
struct ObjectType {
  static_assert(isPlainClassName(Tag::binaryName),
                "a class tag's binaryName must be a class name such as \"java/lang/String\" "
                "(no empty part, no ';' or '[')");
  static constexpr bool known = true;
  static constexpr bool isReference = true;
  using jni = typename TagJniType<Tag>::type;
  static_assert(std::is_convertible_v<jni, jobject>,
                "a class tag's jniType must be a JNI reference type such as jobject");
  static constexpr FixedString<lengthOf(Tag::binaryName)> className =
      slashed<lengthOf(Tag::binaryName)>(Tag::binaryName);
  static constexpr auto descriptor = literal("L") + className + literal(";");
};

template <class Tag>
struct JavaType<Tag, std::void_t<decltype(Tag::binaryName)>> : ObjectType<Tag> {};

// The JNI types of the four classes JNI itself names.
struct StringClass {
  static constexpr const char binaryName[] = "java/lang/String";
  using jniType = jstring;
};
struct ClassClass {
  static constexpr const char binaryName[] = "java/lang/Class";
  using jniType = jclass;
};
struct ThrowableClass {
  static constexpr const char binaryName[] = "java/lang/Throwable";
  using jniType = jthrowable;
};
struct ObjectClass {
  static constexpr const char binaryName[] = "java/lang/Object";
};
template <>
struct JavaType<jstring> : ObjectType<StringClass> {};
template <>
struct JavaType<jclass> : ObjectType<ClassClass> {};
template <>
struct JavaType<jthrowable> : ObjectType<ThrowableClass> {};
template <>
struct JavaType<jobject> : ObjectType<ObjectClass> {};

template <>
struct JavaType<void> {
  static constexpr bool known = true;
  static constexpr bool isReference = false;
  static constexpr FixedString<1> descriptor{{'V', '\0'}};
};

// An array type: "[" and its element's descriptor. For arrays, FindClass
// takes the descriptor itself as the class name.
template <class Element, class Jni>
struct ArrayType {
  static_assert(JavaType<Element>::known && !std::is_void_v<Element>,
                "an array's element must be a Java type");
  static constexpr bool known = true;
  static constexpr bool isReference = true;
  using jni = Jni;
  static constexpr auto descriptor = literal("[") + JavaType<Element>::descriptor;
  static constexpr auto className = descriptor;
};

// The primitive array handle of an element type; jobjectArray for references.
template <class Element>
struct ArrayHandle {
  using type = jobjectArray;
};

#define ZOR_EBUTIL_TYPED_PRIMITIVE(Name, Type, ArrayHandleType)                       \
  template <>                                                                          \
  struct JavaType<Type> : PrimitiveType<Type, primitiveCode(#Name)> {};                \
  template <>                                                                          \
  struct ArrayHandle<Type> {                                                           \
    using type = ArrayHandleType;                                                      \
  };                                                                                   \
  template <>                                                                          \
  struct JavaType<ArrayHandleType> : ArrayType<Type, ArrayHandleType> {};
ZOR_EBUTIL_JNI_PRIMITIVES(ZOR_EBUTIL_TYPED_PRIMITIVE)
#undef ZOR_EBUTIL_TYPED_PRIMITIVE

template <class Element>
struct JavaType<cJBArrayOf<Element>> : ArrayType<Element, typename ArrayHandle<Element>::type> {};

// A bare jobjectArray is an Object[].
template <>
struct JavaType<jobjectArray> : ArrayType<jobject, jobjectArray> {};

// "(" the parameters' descriptors ")" the result's descriptor.
template <class R, class... Args>
struct MethodDescriptor {
  static_assert(JavaType<R>::known,
                "the result type is not a Java type (use void, jboolean..jdouble, jstring, "
                "jclass, jthrowable, jobject, a primitive array handle, a class tag or "
                "cJBArrayOf<...>)");
  static_assert((JavaType<Args>::known && ...),
                "a parameter type is not a Java type (use jboolean..jdouble, jstring, jclass, "
                "jthrowable, jobject, a primitive array handle, a class tag or cJBArrayOf<...>)");
  static_assert((!std::is_void_v<Args> && ...), "void cannot be a parameter type");
  static constexpr bool valid = true;
  static constexpr auto value = (literal("(") + ... + JavaType<Args>::descriptor) + literal(")") +
                                JavaType<R>::descriptor;
};

}  // namespace zor_ebutil_detail

#endif
