// Calls through the headers that zor-reflect gen wrote at build time (the
// JDK's String, Math, ArrayList, HashMap and Thread, commons-lang3's
// StringUtils, the fixtures), against the same calls made from Java
// (zortest.gen.Agree). The headers are compiled with -Werror.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <type_traits>
#include <vector>

#include "commons_gen.h"
#include "fixtures_gen.h"
#include "jdk_gen.h"
#include "jvm.h"
#include "pair_flat_gen.h"
#include "pair_nested_gen.h"

namespace {

namespace lang = zor_gen::java::lang;
namespace util = zor_gen::java::util;
namespace fx = zor_gen::zortest::gen;
using zor_gen::org::apache::commons::lang3::StringUtils;

// Each test gathers the texts of several calls in one line and compares it with the line a method
// of Agree returns, so the items must stand in the same order as on the Java side. The braced
// lists passed to joined are evaluated left to right, so the calls in them run in the order they
// are written.
class GenCalls : public zortest::JvmTest {
protected:
  // Each call makes a new local reference; only objects() deletes the ones it asks for.
  jstring str(const char* text) { return env->NewStringUTF(text); }

  // Java's own text of a value: String.valueOf through the generated header.
  template <class T>
  std::string text(T value) {
    // The branch is chosen at compile time by the exact type, since each primitive has a valueOf
    // of its own. Java formats the value, which keeps C++ number formatting out of the comparison.
    // A jfloat or jchar has no branch here and would fall through to the object case.
    if constexpr (std::is_same_v<T, jboolean>) {
      return javaString(lang::String::valueOf_Z(env, value).get());
    } else if constexpr (std::is_same_v<T, jint>) {
      return javaString(lang::String::valueOf_I(env, value).get());
    } else if constexpr (std::is_same_v<T, jlong>) {
      return javaString(lang::String::valueOf_J(env, value).get());
    } else if constexpr (std::is_same_v<T, jdouble>) {
      return javaString(lang::String::valueOf_D(env, value).get());
    } else {
      // String.valueOf(Object) goes through the object's toString, so a list reads "[b, a]" and a
      // null reference reads "null" instead of failing.
      return javaString(lang::String::valueOf_Ljava_lang_Object_2(env, value).get());
    }
  }

  std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    // The separator depends on whether out is still empty, not on the position. An empty part at
    // the front adds nothing, while a later one shows as two spaces in a row: "a", "", "b" gives
    // "a  b".
    for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
  }

  // What zortest.gen.Agree.NAME() answers, called through its generated accessor.
  template <class Answer>
  std::string java(Answer answer) {
    // The answer is a parameter, so it stays alive until javaString has copied the text out of the
    // reference that get() lends.
    return javaString(answer.get());
  }

  // Builds the Object[] that a varargs parameter is at the JNI level: objects({"a", "3"}) stands
  // for the trailing arguments of format("%s-%s", "a", "3").
  jobjectArray objects(std::initializer_list<const char*> texts) {
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(texts.size()), env->FindClass("java/lang/Object"), nullptr);
    jsize i = 0;
    for (const char* t : texts) {
      jstring s = str(t);
      env->SetObjectArrayElement(array, i++, s);
      // The array keeps the string reachable from here on, so the local reference can go;
      // otherwise each text would hold one until the frame ends.
      env->DeleteLocalRef(s);
    }
    return array;
  }
};

TEST_F(GenCalls, StringAgreesWithJava) {
  jstring s = str("hello");
  jcharArray chars = env->NewCharArray(2);
  const jchar hi[] = {'h', 'i'};
  env->SetCharArrayRegion(chars, 0, 2, hi);
  // For "hello" the items are 5, 2, 3, "el", 42, "a-3", "hi", 0, false and the hash code.
  // Accessors carry a parameter suffix where overloads take equally many arguments: indexOf(int)
  // and indexOf(String) do, while the two forms of substring differ in count and share the plain
  // name.
  const std::string ours = joined({
      text(lang::String::length(env, s)), text(lang::String::indexOf_I(env, s, 'l')),
      text(lang::String::indexOf_Ljava_lang_String_2I(env, s, str("lo"), 1)),
      text(lang::String::substring(env, s, 1, 3).get()), text(lang::String::valueOf_I(env, 42).get()),
      text(lang::String::format(env, str("%s-%s"), objects({"a", "3"})).get()),
      text(lang::String::new_3C(env, chars).get()), text(lang::String::compareToIgnoreCase(env, s, str("HELLO"))),
      text(lang::String::isEmpty(env, s)), text(lang::String::hashCode(env, s))});
  EXPECT_EQ(ours, java(fx::Agree::string(env, s)));
  // A static field: the very object Java has.
  auto order = lang::String::get_CASE_INSENSITIVE_ORDER(env);
  // Read with plain JNI calls, so the expected object does not come through the accessor being
  // tested.
  jfieldID id = env->GetStaticFieldID(env->FindClass("java/lang/String"), "CASE_INSENSITIVE_ORDER", "Ljava/util/Comparator;");
  jobject javaOrder = env->GetStaticObjectField(env->FindClass("java/lang/String"), id);
  // Two local references to one object may differ as pointers, so identity has to be asked of the
  // VM.
  EXPECT_TRUE(env->IsSameObject(order.get(), javaOrder));
}

TEST_F(GenCalls, MathAgreesWithJava) {
  // The items read 9, 2.5, 3.141592653589793, 2, 3 and -1. floorMod rounds the quotient down, -7 =
  // -3 * 3 + 2, where the % of C++ would give -1; round takes 2.5 up to 3.
  const std::string ours = joined({text(lang::Math::max_II(env, 3, 9)), text(lang::Math::abs_D(env, -2.5)),
                                   text(lang::Math::get_PI(env)), text(lang::Math::floorMod_II(env, -7, 3)),
                                   text(lang::Math::round_F(env, 2.5f)), text(lang::Math::min_JJ(env, -1, 4))});
  EXPECT_EQ(ours, java(fx::Agree::math(env)));
}

TEST_F(GenCalls, ArrayListAgreesWithJava) {
  // The 4 is a capacity, not a size. After "a" is appended and "b" inserted at index 0 the list is
  // [b, a], so size is 2, get(1) is "a" and indexOf("a") is 1.
  auto list = util::ArrayList::new_I(env, 4);
  util::ArrayList::add(env, list, str("a"));
  util::ArrayList::add(env, list, 0, str("b"));
  const std::string ours = joined({text(util::ArrayList::size(env, list)), text(util::ArrayList::get(env, list, 1).get()),
                                   text(list.get()), text(util::ArrayList::isEmpty(env, list)),
                                   text(util::ArrayList::indexOf(env, list, str("a"))),
                                   text(util::ArrayList::contains(env, list, str("z")))});
  EXPECT_EQ(ours, java(fx::Agree::arrayList(env)));
  // An inherited method, looked up in the class that declares it.
  EXPECT_EQ(javaString(util::ArrayList::toString(env, list).get()), "[b, a]");
}

TEST_F(GenCalls, HashMapAgreesWithJava) {
  auto map = util::HashMap::new_(env);
  util::HashMap::put(env, map, str("k"), str("v"));
  // The second put on the same key hands back the value it replaces, so previous is "v" while the
  // size stays 1 and get answers "w".
  auto previous = util::HashMap::put(env, map, str("k"), str("w"));
  const std::string ours = joined({text(util::HashMap::size(env, map)), text(previous.get()),
                                   text(util::HashMap::get(env, map, str("k")).get()),
                                   text(util::HashMap::containsKey(env, map, str("x"))),
                                   text(util::HashMap::getOrDefault(env, map, str("x"), str("d")).get()), text(map.get())});
  EXPECT_EQ(ours, java(fx::Agree::hashMap(env)));
}

TEST_F(GenCalls, ThreadAgreesWithJava) {
  // The thread is never started, so its state reads NEW. Its daemon flag and priority are taken
  // over from the thread that creates it.
  auto t = lang::Thread::new_Ljava_lang_String_2(env, str("worker"));
  // The current thread differs from run to run in ways a text would show, so only its being
  // non-null is compared. The cast to jboolean makes text() choose the boolean branch.
  const std::string ours =
      joined({text(lang::Thread::getName(env, t).get()), text(lang::Thread::isDaemon(env, t)),
              text(lang::Thread::getState(env, t).get()), text(lang::Thread::get_MAX_PRIORITY(env)),
              text(static_cast<jboolean>(static_cast<bool>(lang::Thread::currentThread(env)))),
              text(lang::Thread::getPriority(env, t))});
  EXPECT_EQ(ours, java(fx::Agree::thread(env)));
}

TEST_F(GenCalls, StringUtilsOfCommonsLangAgreesWithJava) {
  // The abbreviation to 6 characters counts the dots: "abc...". EMPTY is compared by its length,
  // because as a part of its own it would show only as a doubled space.
  const std::string ours = joined(
      {text(StringUtils::isBlank(env, str("  "))),
       text(StringUtils::abbreviate_Ljava_lang_String_2I(env, str("abcdefgh"), 6).get()),
       text(StringUtils::join_3Ljava_lang_Object_2(env, objects({"x", "1", "y"})).get()),
       text(lang::String::length(env, StringUtils::get_EMPTY(env))), text(StringUtils::get_INDEX_NOT_FOUND(env)),
       text(StringUtils::capitalize(env, str("word")).get()), text(StringUtils::repeat_CI(env, 'z', 3).get()),
       text(StringUtils::repeat_Ljava_lang_String_2I(env, str("ab"), 2).get()),
       text(StringUtils::join_3Ljava_lang_Object_2C(env, objects({"p", "q"}), ',').get())});
  EXPECT_EQ(ours, java(fx::Agree::stringUtils(env)));
}

TEST_F(GenCalls, FixturesAgreeWithJava) {
  auto s = fx::Shapes::new_I(env, 3);
  auto edge = fx::Shapes_Edge::new_(env, s);  // an inner class: the outer object first
  jintArray values = env->NewIntArray(3);
  const jint oneTwoThree[] = {1, 2, 3};
  env->SetIntArrayRegion(values, 0, 3, oneTwoThree);
  auto named = fx::Named::of(env, str("bo"));
  auto box = fx::Box::new_(env, str("in"));
  auto grid = fx::Shapes::grid(env, 2, 3);
  // JNI has no type for a two-dimensional array: the outer one is an object array, and a row comes
  // back as a plain jobject that must be cast to jarray before its length can be asked.
  jobject row = env->GetObjectArrayElement(grid.get(), 1);
  // delete_, register_ and union_ are Java names that are C++ keywords. area_II carries a suffix
  // although its count is unique, because area_I and area_D clash and the suffix then goes to the
  // whole group.
  const std::string ours = joined({
      text(fx::Shapes::area_I(env, 4)), text(fx::Shapes::area_D(env, 1.5)), text(fx::Shapes::area_II(env, 2, 5)),
      text(fx::Shapes::describe(env, s).get()), text(fx::Shapes::describe(env, s, str("n=")).get()),
      text(fx::Shapes::size(env, s)), text(fx::Shapes::get_size(env, s)), text(fx::Shapes::get_id(env, s)),
      text(fx::Shapes::delete_(env, s).get()), text(fx::Shapes::register_(env, 1)),
      text(fx::Shapes::union_(env, str("a"), str("b")).get()),
      text(fx::Shapes::larger(env, str("pear"), str("apple")).get()), text(fx::Shapes::sum(env, values)),
      text(fx::Shapes::joined(env, str("/"), objects({"x", "2"})).get()),
      text(env->GetArrayLength(static_cast<jarray>(row))),
      text(env->GetArrayLength(fx::Shapes::words(env, str("a b c")).get())),
      text(fx::Shapes::compareTo(env, s, fx::Shapes::new_Ljava_lang_String_2(env, str("5")))),
      text(fx::Shapes::get_LIMIT(env)), text(fx::Shapes::get_label(env).get()),
      text(fx::Shapes_Corner::twice(env, fx::Shapes_Corner::new_(env, 4))), text(fx::Shapes_Edge::length(env, edge)),
      text(fx::Named::greet(env, named).get()), text(fx::Named::get_PREFIX(env).get()),
      text(fx::Box::get(env, box).get()), text(fx::Layers_Leaf::get_shade(env, fx::Layers_Leaf::new_(env)))});
  EXPECT_EQ(ours, java(fx::Agree::shapes(env)));
}

TEST_F(GenCalls, FieldsAreWrittenUnlessFinal) {
  auto s = fx::Shapes::new_(env);
  fx::Shapes::set_size(env, s, 11);
  EXPECT_EQ(fx::Shapes::get_size(env, s), 11);
  auto before = fx::Shapes::get_label(env);
  fx::Shapes::set_label(env, str("changed"));
  EXPECT_EQ(javaString(fx::Shapes::get_label(env).get()), "changed");
  fx::Shapes::set_label(env, before);
}

TEST_F(GenCalls, AnExceptionClassTakesThrowablesMethodsAsAJthrowable) {
  auto o = fx::Oops::new_(env, str("bad"));
  static_assert(std::is_same_v<decltype(o), cJBLocalRef<jthrowable>>, "an exception class's values are jthrowable");
  auto w = fx::Oops::wrap(env, o);
  fx::Oops::addSuppressed(env, o, fx::Oops::new_(env, str("also")));
  const std::string ours =
      joined({text(fx::Oops::getMessage(env, o).get()), text(fx::Oops::code(env, o)),
              text(fx::Oops::getMessage(env, fx::Oops::getCause(env, w)).get()), text(fx::Oops::getMessage(env, w).get()),
              text(env->GetArrayLength(fx::Oops::getSuppressed(env, o).get())), text(fx::Oops::toString(env, o).get()),
              text(static_cast<jboolean>(fx::Oops::hashCode(env, o) ==
                                         zor_gen::java::lang::System::identityHashCode(env, o)))});
  EXPECT_EQ(ours, java(fx::Agree::oops(env)));
}

TEST_F(GenCalls, MembersNamedAsTypesAndMacrosOfTheHeadersAndMacroPackages) {
  using fx::Clash;
  const std::string ours = joined(
      {text(Clash::get_jint(env)), text(Clash::get_BUFSIZ(env)), text(Clash::jint(env)), text(Clash::jlong(env)),
       text(Clash::jboolean(env)), text(Clash::jobject(env)), text(Clash::jclass(env)), text(Clash::jstring(env)),
       text(Clash::JNIEnv(env)), text(Clash::BUFSIZ_(env)), text(Clash::SEEK_SET_(env)), text(Clash::va_arg_(env)),
       text(Clash::va_end_(env)), text(Clash::offsetof_(env)), text(Clash::JNI_VERSION_1_8_(env)),
       text(Clash::ZOR_EBUTIL_API_(env)), text(Clash::errno_(env)), text(Clash::stdin_(env)), text(Clash::unix_(env)),
       text(Clash::env(env, 1)), text(zor_gen::zortest::gen::unix_0::Pipe::name(env).get()),
       text(zor_gen::zortest::gen::linux_0::Epoll::events(env, nullptr))});
  EXPECT_EQ(ours, java(fx::Agree::clash(env)));
}

TEST_F(GenCalls, HeadersWrittenApartNameNestedAndFlatClassesApart) {
  // Pair$B is Pair_B (a nested class's parts joined by _) and Pair_B is Pair_1B (escaped) in every
  // header, whatever else it mentions.
  const std::string ours = joined({text(fx::Pair_B::side(env, fx::Pair_B::make(env)).get()),
                                   text(fx::Pair_B::side(env, fx::Pair_1B::other(env)).get()),
                                   text(fx::Pair_1B::side(env, fx::Pair_1B::new_(env)).get())});
  EXPECT_EQ(ours, java(fx::Agree::pairs(env)));
}

TEST_F(GenCalls, EveryReturnTypeHasAnAccessorTheNearestThePlainName) {
  auto leaf = fx::Hides_Leaf::copyOf(env, str("x"));
  static_assert(std::is_same_v<decltype(leaf), cJBLocalRef<jobject>>);
  auto base = fx::Hides_Leaf::copyOf_RLzortest_gen_Hides_00024Base_2(env, str("y"));
  EXPECT_EQ(joined({text(fx::Hides_Base::made(env, leaf).get()), text(fx::Hides_Base::made(env, base).get())}),
            java(fx::Agree::hides(env)));
}

TEST_F(GenCalls, VisibilityBridgesHaveAccessors) {
  // StringBuilder's length(), charAt(int), capacity()... are bridges javac writes for the public
  // methods of its package-private base: members, with accessors.
  auto b = lang::StringBuilder::new_Ljava_lang_String_2(env, str("abc"));
  lang::StringBuilder::setLength(env, b, 2);
  jchar at = lang::StringBuilder::charAt(env, b, 1);
  const std::string ours = joined({text(lang::StringBuilder::length(env, b)),
                                   javaString(lang::String::valueOf_C(env, at).get()),
                                   text(lang::StringBuilder::capacity(env, b)),
                                   text(lang::StringBuilder::indexOf(env, b, str("b")))});
  EXPECT_EQ(ours, java(fx::Agree::builder(env)));
}

TEST_F(GenCalls, AFieldThatReflectionHidesHasAnAccessor) {
  auto all = zor_gen::jdk::internal::reflect::Reflection::get_ALL_MEMBERS(env);
  jclass reflection = env->FindClass("jdk/internal/reflect/Reflection");
  jobject direct =
      env->GetStaticObjectField(reflection, env->GetStaticFieldID(reflection, "ALL_MEMBERS", "Ljava/util/Set;"));
  ASSERT_NE(direct, nullptr);
  EXPECT_TRUE(env->IsSameObject(all.get(), direct));
}

// Whether a struct has a member of that name.
#define ZOR_HAS(name)                                                         \
  template <class T, class = void>                                            \
  struct Has_##name : std::false_type {};                                     \
  template <class T>                                                          \
  struct Has_##name<T, std::void_t<decltype(&T::name)>> : std::true_type {};
ZOR_HAS(set_id)
ZOR_HAS(set_LIMIT)
ZOR_HAS(get_hidden)
ZOR_HAS(packagePrivate)
ZOR_HAS(compareTo_Lzortest_gen_Shapes_2)
ZOR_HAS(compareTo_Ljava_lang_Object_2)
ZOR_HAS(new_)
ZOR_HAS(set_size)
#undef ZOR_HAS

TEST(GenHeader, LeavesOutWhatIsNotPublicFinalFieldSettersBridgesAndAbstractConstructors) {
  static_assert(Has_set_size<fx::Shapes>::value, "the test's detection works");
  static_assert(!Has_set_id<fx::Shapes>::value && !Has_set_LIMIT<fx::Shapes>::value, "a final field has no setter");
  static_assert(!Has_get_hidden<fx::Shapes>::value && !Has_packagePrivate<fx::Shapes>::value, "public members only");
  // The bridge compareTo(Object) calls compareTo(Shapes): it is no member, and has no accessor.
  static_assert(!Has_compareTo_Lzortest_gen_Shapes_2<fx::Shapes>::value &&
                    !Has_compareTo_Ljava_lang_Object_2<fx::Shapes>::value,
                "the covariant bridge is left out");
  static_assert(!Has_new_<fx::Named>::value, "an interface has no constructor");
  // Only the classes asked for have accessors; the others they mention are tags.
  static_assert(std::is_empty_v<zor_gen::tags::java::util::Comparator>, "a tag is an empty type");
  EXPECT_STREQ(zor_gen::tags::java::lang::Thread_State::binaryName, "java/lang/Thread$State");
}

}  // namespace
