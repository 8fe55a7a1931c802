// The sampled calls of check-gen: each made through the accessors that
// zor-reflect gen wrote for the classes named below (check_gen.sh reads the
// "gen:" lines), and through Method.invoke (GenCheckOracle), and compared as
// text. Prints one line per call and "sampled calls: N of M agree" last;
// status 1 when one differs.
//   gen_check_calls CLASSPATH
//
// gen: GenCheckOracle
// gen: java.lang.Integer
// gen: java.lang.Long
// gen: java.lang.Character
// gen: java.lang.Math
// gen: java.lang.String
// gen: java.lang.IllegalStateException
// gen: java.lang.StringBuilder
// gen: java.util.ArrayList
// gen: java.util.Optional
// gen: java.sql.Timestamp
// gen: javax.xml.namespace.QName
// gen: java.awt.Point
// gen: com.google.common.base.Strings
// gen: com.google.common.math.IntMath
// gen: com.google.common.collect.ContiguousSet
// gen: org.apache.commons.lang3.StringUtils
// gen: kotlin.collections.CollectionsKt
// gen: scala.math.package
// gen: org.apache.commons.collections4.CollectionUtils
// gen: com.fasterxml.jackson.databind.ObjectMapper
// gen: jdk.internal.reflect.Reflection
#include <zor_ebutil/zor_ebutil.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "sample_gen.h"

namespace {

using Oracle = zor_gen::GenCheckOracle;
namespace lang = zor_gen::java::lang;

JNIEnv* env = nullptr;
int calls = 0;
int agreeing = 0;

std::string utf(jstring s) {
  if (s == nullptr) return "(null)";
  const char* chars = cJBJNI::GetStringUTFChars(env, s, nullptr, "utf");
  std::string copy(chars);
  cJBJNI::ReleaseStringUTFChars(env, s, chars, "utf");
  return copy;
}

cJBLocalRef<jstring> str(const char* text) { return {env, cJBJNI::NewStringUTF(env, text, cJBJNI::LOCAL_REF)}; }

// A primitive as the object Method.invoke takes or gives.
template <class T>
cJBLocalRef<jobject> box(T value) {
  if constexpr (std::is_same_v<T, jboolean>) {
    return Oracle::box_Z(env, value);
  } else if constexpr (std::is_same_v<T, jchar>) {
    return Oracle::box_C(env, value);
  } else if constexpr (std::is_same_v<T, jint>) {
    return Oracle::box_I(env, value);
  } else if constexpr (std::is_same_v<T, jlong>) {
    return Oracle::box_J(env, value);
  } else {
    static_assert(std::is_same_v<T, jdouble>, "a sampled primitive is boolean, char, int, long or double");
    return Oracle::box_D(env, value);
  }
}

// Java's text of a value we got, as the oracle writes Method.invoke's.
template <class T>
std::string text(const T& value) {
  if constexpr (std::is_arithmetic_v<T>) {
    return utf(Oracle::text(env, box(value)).get());
  } else {
    return utf(Oracle::text(env, value).get());
  }
}

// The arguments as Method.invoke takes them.
jobjectArray arguments(const std::vector<jobject>& values) {
  jclass object = cJBClass<jobject>::get(env);
  jobjectArray out =
      cJBJNI::NewObjectArray(env, static_cast<jsize>(values.size()), object, cJBJNI::LOCAL_REF, "arguments");
  for (size_t i = 0; i < values.size(); ++i) {
    cJBJNI::SetObjectArrayElement(env, out, static_cast<jsize>(i), values[i], "arguments");
  }
  return out;
}

template <class T>
jobject boxed(T value) {
  return box(value).release();
}

// Compares what an accessor gave with what Method.invoke gives for the
// method of `name` and `descriptor` that getMethods() of `className` lists.
void check(const char* className, const char* name, const char* descriptor, const std::string& ours, jobject target,
           const std::vector<jobject>& args) {
  const std::string theirs =
      utf(Oracle::invoke(env, str(className), str(name), str(descriptor), target, arguments(args)).get());
  ++calls;
  const bool same = ours == theirs;
  agreeing += same ? 1 : 0;
  std::printf("%s %s.%s%s: %s%s%s\n", same ? "agrees" : "differs", className, name, descriptor, ours.c_str(),
              same ? "" : " / Java: ", same ? "" : theirs.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_check_calls CLASSPATH\n");
    return 2;
  }
  const std::string classPath = std::string("-Djava.class.path=") + argv[1];
  JavaVMOption options[1] = {{const_cast<char*>(classPath.c_str()), nullptr}};
  JavaVMInitArgs vmArgs{};
  vmArgs.version = JNI_VERSION_1_8;
  vmArgs.nOptions = 1;
  vmArgs.options = options;
  JavaVM* vm = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &vmArgs) != JNI_OK) {
    std::fprintf(stderr, "gen_check_calls: cannot create a Java VM\n");
    return 2;
  }
  cJBJNI::init(env);
  try {
    // java.base
    using lang::Integer;
    check("java.lang.Integer", "toHexString", "(I)Ljava/lang/String;", text(Integer::toHexString(env, 255)), nullptr,
          {boxed(255)});
    check("java.lang.Integer", "parseInt", "(Ljava/lang/String;)I",
          text(Integer::parseInt(env, str("-123"))), nullptr, {str("-123").release()});
    check("java.lang.Integer", "bitCount", "(I)I", text(Integer::bitCount(env, 0xF0F)), nullptr, {boxed(0xF0F)});
    check("java.lang.Long", "numberOfTrailingZeros", "(J)I",
          text(lang::Long::numberOfTrailingZeros(env, jlong{1} << 40)), nullptr, {boxed(jlong{1} << 40)});
    check("java.lang.Character", "isDigit", "(C)Z", text(lang::Character::isDigit_C(env, '7')), nullptr,
          {boxed(jchar{'7'})});
    check("java.lang.Math", "floorMod", "(II)I", text(lang::Math::floorMod_II(env, -7, 3)), nullptr,
          {boxed(-7), boxed(3)});
    check("java.lang.Math", "hypot", "(DD)D", text(lang::Math::hypot(env, 3.0, 4.0)), nullptr,
          {boxed(3.0), boxed(4.0)});
    check("java.lang.String", "toUpperCase", "()Ljava/lang/String;",
          text(lang::String::toUpperCase(env, str("gen")).get()), str("gen").release(), {});
    check("java.lang.String", "repeat", "(I)Ljava/lang/String;", text(lang::String::repeat(env, str("ab"), 3).get()),
          str("ab").release(), {boxed(3)});
    // An exception class: Throwable's methods through its accessors.
    auto boom = lang::IllegalStateException::new_Ljava_lang_String_2(env, str("boom"));
    check("java.lang.IllegalStateException", "getMessage", "()Ljava/lang/String;",
          text(lang::IllegalStateException::getMessage(env, boom).get()), boom.get(), {});
    check("java.lang.IllegalStateException", "toString", "()Ljava/lang/String;",
          text(lang::IllegalStateException::toString(env, boom).get()), boom.get(), {});
    check("java.lang.IllegalStateException", "getCause", "()Ljava/lang/Throwable;",
          text(lang::IllegalStateException::getCause(env, boom).get()), boom.get(), {});
    // Visibility bridges of StringBuilder (for the public methods of its package-private base).
    auto builder = lang::StringBuilder::new_Ljava_lang_String_2(env, str("abc"));
    check("java.lang.StringBuilder", "length", "()I", text(lang::StringBuilder::length(env, builder)), builder.get(),
          {});
    check("java.lang.StringBuilder", "capacity", "()I", text(lang::StringBuilder::capacity(env, builder)),
          builder.get(), {});
    check("java.lang.StringBuilder", "lastIndexOf", "(Ljava/lang/String;)I",
          text(lang::StringBuilder::lastIndexOf(env, builder, str("c"))), builder.get(), {str("c").release()});
    namespace util = zor_gen::java::util;
    auto list = util::ArrayList::new_(env);
    util::ArrayList::add(env, list, str("b"));
    util::ArrayList::add(env, list, 0, str("a"));
    check("java.util.ArrayList", "size", "()I", text(util::ArrayList::size(env, list)), list.get(), {});
    check("java.util.ArrayList", "toString", "()Ljava/lang/String;", text(util::ArrayList::toString(env, list).get()),
          list.get(), {});
    check("java.util.ArrayList", "indexOf", "(Ljava/lang/Object;)I",
          text(util::ArrayList::indexOf(env, list, str("b"))), list.get(), {str("b").release()});
    check("java.util.Optional", "of", "(Ljava/lang/Object;)Ljava/util/Optional;",
          text(util::Optional::of(env, str("x")).get()), nullptr, {str("x").release()});
    check("java.util.Optional", "isPresent", "()Z", text(util::Optional::isPresent(env, util::Optional::empty(env))),
          util::Optional::empty(env).release(), {});
    // java.sql, java.xml, java.desktop
    using zor_gen::java::sql::Timestamp;
    auto when = Timestamp::valueOf_Ljava_lang_String_2(env, str("2020-01-02 03:04:05.5"));
    check("java.sql.Timestamp", "getTime", "()J", text(Timestamp::getTime(env, when)), when.get(), {});
    check("java.sql.Timestamp", "getNanos", "()I", text(Timestamp::getNanos(env, when)), when.get(), {});
    using zor_gen::javax::xml::namespace_0::QName;
    auto qname = QName::new_(env, str("urn:x"), str("local"));
    check("javax.xml.namespace.QName", "getLocalPart", "()Ljava/lang/String;",
          text(QName::getLocalPart(env, qname).get()), qname.get(), {});
    check("javax.xml.namespace.QName", "toString", "()Ljava/lang/String;", text(QName::toString(env, qname).get()),
          qname.get(), {});
    using zor_gen::java::awt::Point;
    auto point = Point::new_(env, 3, 4);
    check("java.awt.Point", "getX", "()D", text(Point::getX(env, point)), point.get(), {});
    check("java.awt.Point", "toString", "()Ljava/lang/String;", text(Point::toString(env, point).get()), point.get(),
          {});
    // guava: ContiguousSet's copyOf of ImmutableSortedSet, and ImmutableSet's it hides
    using zor_gen::com::google::common::base::Strings;
    check("com.google.common.base.Strings", "repeat", "(Ljava/lang/String;I)Ljava/lang/String;",
          text(Strings::repeat(env, str("xy"), 2).get()), nullptr, {str("xy").release(), boxed(2)});
    check("com.google.common.base.Strings", "padStart", "(Ljava/lang/String;IC)Ljava/lang/String;",
          text(Strings::padStart(env, str("7"), 3, '0').get()), nullptr, {str("7").release(), boxed(3), boxed(jchar{'0'})});
    using zor_gen::com::google::common::math::IntMath;
    check("com.google.common.math.IntMath", "gcd", "(II)I", text(IntMath::gcd(env, 12, 18)), nullptr,
          {boxed(12), boxed(18)});
    using zor_gen::com::google::common::collect::ContiguousSet;
    check("com.google.common.collect.ContiguousSet", "copyOf",
          "(Ljava/lang/Iterable;)Lcom/google/common/collect/ImmutableSortedSet;",
          text(ContiguousSet::copyOf_Ljava_lang_Iterable_2(env, list).get()), nullptr, {list.get()});
    check("com.google.common.collect.ContiguousSet", "copyOf",
          "(Ljava/lang/Iterable;)Lcom/google/common/collect/ImmutableSet;",
          text(ContiguousSet::copyOf_Ljava_lang_Iterable_2_RLcom_google_common_collect_ImmutableSet_2(env, list).get()),
          nullptr, {list.get()});
    // commons-lang3
    using zor_gen::org::apache::commons::lang3::StringUtils;
    check("org.apache.commons.lang3.StringUtils", "reverse", "(Ljava/lang/String;)Ljava/lang/String;",
          text(StringUtils::reverse(env, str("abc")).get()), nullptr, {str("abc").release()});
    check("org.apache.commons.lang3.StringUtils", "isNumeric", "(Ljava/lang/CharSequence;)Z",
          text(StringUtils::isNumeric(env, str("123"))), nullptr, {str("123").release()});
    // kotlin-stdlib: max(Iterable) of each return type
    using zor_gen::kotlin::collections::CollectionsKt;
    auto numbers = util::ArrayList::new_(env);
    util::ArrayList::add(env, numbers, box(2.5));
    util::ArrayList::add(env, numbers, box(7.25));
    check("kotlin.collections.CollectionsKt", "max", "(Ljava/lang/Iterable;)Ljava/lang/Comparable;",
          text(CollectionsKt::max(env, numbers).get()), nullptr, {numbers.get()});
    check("kotlin.collections.CollectionsKt", "max", "(Ljava/lang/Iterable;)Ljava/lang/Double;",
          text(CollectionsKt::max_RLjava_lang_Double_2(env, numbers).get()), nullptr, {numbers.get()});
    check("kotlin.collections.CollectionsKt", "first", "(Ljava/util/List;)Ljava/lang/Object;",
          text(CollectionsKt::first_Ljava_util_List_2(env, list).get()), nullptr, {list.get()});
    // scala-library: the class scala.math.package (a struct package_)
    using zor_gen::scala::math::package_;
    check("scala.math.package", "abs", "(I)I", text(package_::abs_I(env, -5)), nullptr, {boxed(-5)});
    check("scala.math.package", "signum", "(D)D", text(package_::signum_D(env, -2.0)), nullptr, {boxed(-2.0)});
    // commons-collections4, jackson-databind
    using zor_gen::org::apache::commons::collections4::CollectionUtils;
    check("org.apache.commons.collections4.CollectionUtils", "isEmpty", "(Ljava/util/Collection;)Z",
          text(CollectionUtils::isEmpty(env, list)), nullptr, {list.get()});
    using zor_gen::com::fasterxml::jackson::databind::ObjectMapper;
    auto mapper = ObjectMapper::new_(env);
    check("com.fasterxml.jackson.databind.ObjectMapper", "writeValueAsString",
          "(Ljava/lang/Object;)Ljava/lang/String;", text(ObjectMapper::writeValueAsString(env, mapper, list).get()),
          mapper.get(), {list.get()});
    // A public field that the JDK's reflection filter hides: its accessor
    // reads the object JNI finds (Method.invoke cannot reach the class).
    auto all = zor_gen::jdk::internal::reflect::Reflection::get_ALL_MEMBERS(env);
    jclass reflection = cJBJNI::FindClass(env, "jdk/internal/reflect/Reflection", cJBJNI::LOCAL_REF, "sample");
    jobject direct = cJBJNI::GetStaticObjectField(
        env, reflection, cJBJNI::GetStaticFieldID(env, reflection, "ALL_MEMBERS", "Ljava/util/Set;"),
        cJBJNI::LOCAL_REF, "sample");
    ++calls;
    const bool same = direct != nullptr && env->IsSameObject(all.get(), direct);
    agreeing += same ? 1 : 0;
    std::printf("%s jdk.internal.reflect.Reflection.ALL_MEMBERS: %s\n", same ? "agrees" : "differs",
                text(all.get()).c_str());
  } catch (cJBExcept& e) {
    std::printf("differs: a call threw %s\n", e.getErrorMessage());
    ++calls;
  }
  std::printf("sampled calls: %d of %d agree\n", agreeing, calls);
  return agreeing == calls ? 0 : 1;
}
