#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>

#include "typed/cJBTyped.h"

// The descriptors the compiler computes, checked by the compiler itself, and
// the shape of the handles' C++ signatures.

namespace {

ZOR_EBUTIL_JAVA_CLASS(Point, "pkg/Point");
ZOR_EBUTIL_JAVA_CLASS(Entry, "java.util.Map$Entry");  // dotted, nested
struct Failure {
  static constexpr const char* binaryName = "pkg/Failure";  // a pointer works too
  using jniType = jthrowable;
};

template <class T>
constexpr std::string_view d = cJBDescriptor<T>::value;

// Field descriptors: every primitive, the classes JNI names, arrays.
static_assert(d<jboolean> == "Z" && d<jbyte> == "B" && d<jchar> == "C" && d<jshort> == "S");
static_assert(d<jint> == "I" && d<jlong> == "J" && d<jfloat> == "F" && d<jdouble> == "D");
static_assert(d<jstring> == "Ljava/lang/String;" && d<jclass> == "Ljava/lang/Class;");
static_assert(d<jthrowable> == "Ljava/lang/Throwable;" && d<jobject> == "Ljava/lang/Object;");
static_assert(d<jbooleanArray> == "[Z" && d<jbyteArray> == "[B" && d<jcharArray> == "[C");
static_assert(d<jshortArray> == "[S" && d<jintArray> == "[I" && d<jlongArray> == "[J");
static_assert(d<jfloatArray> == "[F" && d<jdoubleArray> == "[D");
static_assert(d<jobjectArray> == "[Ljava/lang/Object;");
static_assert(d<Point> == "Lpkg/Point;" && d<Entry> == "Ljava/util/Map$Entry;");
static_assert(d<Failure> == "Lpkg/Failure;");
static_assert(d<cJBArrayOf<Point>> == "[Lpkg/Point;");
static_assert(d<cJBArrayOf<cJBArrayOf<Point>>> == "[[Lpkg/Point;");
static_assert(d<cJBArrayOf<jint>> == "[I" && d<cJBArrayOf<jintArray>> == "[[I");
static_assert(d<cJBArrayOf<jstring>> == "[Ljava/lang/String;");

// Method descriptors.
static_assert(d<void()> == "()V");
static_assert(d<jint(jstring, jint)> == "(Ljava/lang/String;I)I");
static_assert(d<Point(jboolean, jbyte, jchar, jshort, jint, jlong, jfloat, jdouble)> ==
              "(ZBCSIJFD)Lpkg/Point;");
static_assert(d<cJBArrayOf<Point>(cJBArrayOf<jdoubleArray>, jobjectArray, Failure)> ==
              "([[D[Ljava/lang/Object;Lpkg/Failure;)[Lpkg/Point;");

// The handles' descriptors and class names.
static_assert(std::string_view(cJBMethod<Point, jint(jint)>::descriptor()) == "(I)I");
static_assert(std::string_view(cJBStaticMethod<Point, void(jstring)>::descriptor()) ==
              "(Ljava/lang/String;)V");
static_assert(std::string_view(cJBConstructor<Point, jint, jint>::descriptor()) == "(II)V");
static_assert(std::string_view(cJBConstructor<Point>::descriptor()) == "()V");
static_assert(std::string_view(cJBField<Point, jlong>::descriptor()) == "J");
static_assert(std::string_view(cJBStaticField<Point, cJBArrayOf<Entry>>::descriptor()) ==
              "[Ljava/util/Map$Entry;");
static_assert(std::string_view(cJBClass<Entry>::name()) == "java/util/Map$Entry");
static_assert(std::string_view(cJBClass<cJBArrayOf<jint>>::name()) == "[I");

// C++ types of results and parameters: owned references of the JNI type.
using ZeroArgs = cJBStaticMethod<Point, cJBArrayOf<Point>()>;
static_assert(std::is_same_v<decltype(std::declval<ZeroArgs>()(nullptr).get()), jobjectArray>);
using Thrower = cJBStaticMethod<Point, Failure(jintArray)>;
static_assert(std::is_same_v<decltype(std::declval<Thrower>()(nullptr, nullptr).get()), jthrowable>);
static_assert(std::is_same_v<decltype(std::declval<cJBConstructor<jstring>>()(nullptr).get()), jstring>);
using Echo = cJBStaticMethod<Point, jfloat(jfloat)>;
static_assert(std::is_same_v<decltype(std::declval<Echo>()(nullptr, 1.0f)), jfloat>);
// A jstring is no jclass: the wrong reference type does not convert.
using TakesClass = cJBStaticMethod<Point, void(jclass)>;
static_assert(!std::is_invocable_v<const TakesClass&, JNIEnv*, jstring>);
static_assert(std::is_invocable_v<const TakesClass&, JNIEnv*, jclass>);
static_assert(std::is_invocable_v<const TakesClass&, JNIEnv*, std::nullptr_t>);
// Owned references pass as they are, local and global; a weak one does not
// (its object may be gone: its toLocal(env) passes).
using TakesTwo = cJBStaticMethod<Point, void(jobject, jstring)>;
static_assert(std::is_invocable_v<const TakesTwo&, JNIEnv*, const cJBLocalRef<jstring>&,
                                  const cJBGlobalRef<jstring>&>);
static_assert(!std::is_invocable_v<const TakesTwo&, JNIEnv*, const cJBWeakRef<jstring>&, jstring>);
static_assert(std::is_invocable_v<const TakesTwo&, JNIEnv*, const cJBLocalRef<jclass>&, jstring>);
static_assert(!std::is_invocable_v<const TakesTwo&, JNIEnv*, jobject, const cJBLocalRef<jclass>&>);

// cJBParam, the parameter type of the handles for code written around them:
// the value for a primitive, for a reference type whatever the handles accept
// and nothing else.
static_assert(std::is_same_v<cJBParam<jint>, jint> && std::is_same_v<cJBParam<jdouble>, jdouble>);
static_assert(std::is_convertible_v<jstring, cJBParam<jstring>> &&
              std::is_convertible_v<std::nullptr_t, cJBParam<jstring>>);
static_assert(std::is_convertible_v<const cJBLocalRef<jstring>&, cJBParam<jobject>> &&
              std::is_convertible_v<const cJBGlobalRef<jstring>&, cJBParam<Point>>);
static_assert(!std::is_convertible_v<jclass, cJBParam<jstring>> &&
              !std::is_convertible_v<const cJBWeakRef<jstring>&, cJBParam<jstring>>);
static_assert(std::is_convertible_v<jobjectArray, cJBParam<cJBArrayOf<Point>>> &&
              !std::is_convertible_v<jobject, cJBParam<cJBArrayOf<Point>>>);
static_assert(std::is_same_v<decltype(std::declval<cJBParam<Failure>>().get()), jthrowable>);
// The handles take exactly that type.
static_assert(std::is_invocable_v<const TakesTwo&, JNIEnv*, cJBParam<jobject>, cJBParam<jstring>>);

TEST(TypedDescriptors, AreConstantsOfTheBinary) {
  // One object of static storage, the same on every call: nothing is
  // formatted at call time.
  const char* first = cJBMethod<Point, jint(jstring, jint)>::descriptor();
  EXPECT_EQ(first, cJBDescriptor<jint(jstring, jint)>::value);
  EXPECT_EQ(first, (cJBMethod<Point, jint(jstring, jint)>::descriptor()));
  EXPECT_STREQ(first, "(Ljava/lang/String;I)I");
}

}  // namespace
