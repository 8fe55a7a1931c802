// Which members `zor-reflect gen` writes accessors for, and the C++ names
// they and the classes get.
#include "gen_model.h"
#include "jni_names.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using zor_reflect::GenAccessor;
using zor_reflect::GenClass;
using zor_reflect::Member;

constexpr int kPublic = 0x1, kPrivate = 0x2, kStatic = 0x8, kFinal = 0x10, kBridge = 0x40, kInterface = 0x200,
              kAbstract = 0x400, kSynthetic = 0x1000;

Member method(const char* name, const char* descriptor, int modifiers = kPublic, const char* owner = "p.C") {
  return {Member::Method, name, descriptor, modifiers, owner};
}
Member ctor(const char* descriptor, int modifiers = kPublic) { return {Member::Constructor, "<init>", descriptor, modifiers, "p.C"}; }
Member field(const char* name, const char* type, int modifiers = kPublic, const char* owner = "p.C") {
  return {Member::Field, name, type, modifiers, owner};
}

// The accessors of the one class p.C, as "kind javaName descriptor -> cppName".
std::vector<std::string> accessorsOf(std::vector<Member> members, int classModifiers = kPublic,
                                     std::vector<std::string> supertypes = {"p.C"}) {
  const zor_reflect::GenModel model =
      zor_reflect::buildGenModel({GenClass{"p.C", classModifiers, members, std::move(supertypes)}});
  std::vector<std::string> out;
  static const char* kinds[] = {"ctor", "method", "static", "field", "staticfield"};
  for (const GenAccessor& a : model.classes.at(0).accessors) {
    out.push_back(std::string(kinds[a.kind]) + " " + a.javaName + " " + a.descriptor + " -> " + a.cppName +
                  (a.settable ? " settable" : ""));
  }
  return out;
}

TEST(GenNames, CppIdentifiers) {
  const std::map<std::string, std::string> cases = {
      {"indexOf", "indexOf"},   {"delete", "delete_"},    {"register", "register_"}, {"and_eq", "and_eq_"},
      {"NULL", "NULL_"},        {"errno", "errno_"},      {"_foo", "_1foo"},        {"_Foo", "_1Foo"},
      {"a__b", "a_1_1b"},       {"$x", "_00024x"},        {"na\xC3\xAFve", "na_000efve"}, {"x9", "x9"},
  };
  for (const auto& [java, cpp] : cases) EXPECT_EQ(zor_reflect::cppIdentifier(java), cpp) << java;
}

TEST(GenNames, OverloadsByCountStayOneNameOtherwiseTakeTheirParameters) {
  EXPECT_EQ(accessorsOf({method("f", "(I)V"), method("f", "(II)V"), method("g", "(I)I"), method("g", "(J)J"),
                         method("h", "(Ljava/lang/Object;)V", kPublic | kStatic), method("h", "()V"),
                         method("valueOf", "([C)Ljava/lang/String;", kPublic | kStatic),
                         method("valueOf", "(I)Ljava/lang/String;", kPublic | kStatic)}),
            (std::vector<std::string>{
                "method f (I)V -> f", "method f (II)V -> f", "method g (I)I -> g_I", "method g (J)J -> g_J",
                // static h(Object) and instance h() both take two C++ parameters (the object first)
                "static h (Ljava/lang/Object;)V -> h_Ljava_lang_Object_2", "method h ()V -> h_",
                "static valueOf ([C)Ljava/lang/String; -> valueOf_3C",
                "static valueOf (I)Ljava/lang/String; -> valueOf_I"}));
  EXPECT_EQ(accessorsOf({ctor("()V"), ctor("(I)V")}),
            (std::vector<std::string>{"ctor <init> ()V -> new_", "ctor <init> (I)V -> new_"}));
  EXPECT_EQ(accessorsOf({ctor("()V"), ctor("(I)V"), ctor("(Ljava/lang/String;)V")}),
            (std::vector<std::string>{"ctor <init> ()V -> new_", "ctor <init> (I)V -> new_I",
                                      "ctor <init> (Ljava/lang/String;)V -> new_Ljava_lang_String_2"}));
}

TEST(GenNames, KeywordsAndClashes) {
  EXPECT_EQ(accessorsOf({method("delete", "()V"), method("delete_", "()V"), method("C", "()V"),
                         method("binaryName", "()V"), method("get_size", "()I"), field("size", "I"),
                         field("union", "J", kPublic | kFinal)}),
            (std::vector<std::string>{
                // the name as Java spells it wins over an escaped one
                "method delete ()V -> delete_2", "method delete_ ()V -> delete_",
                // the struct's own name (C_: a macro could take C) and its tag member are taken
                "method C ()V -> C_2_", "method binaryName ()V -> binaryName_2",
                "method get_size ()I -> get_size", "field size I -> get_size_2 settable", "field union J -> get_union"}));
}

TEST(Members, OnlyPublicNoSyntheticButBridgesNoAmbiguousField) {
  // A bridge that the member list gives is a member (a visibility bridge, such as
  // StringBuilder.length()); the list leaves out the bridges that stand for a method of the class.
  EXPECT_EQ(accessorsOf({method("length", "()I", kPublic | kBridge | kSynthetic)}),
            (std::vector<std::string>{"method length ()I -> length"}));
  // A field's 0x40 is volatile, not bridge.
  EXPECT_EQ(accessorsOf({field("v", "I", kPublic | kBridge | kSynthetic)}), (std::vector<std::string>{}));
  EXPECT_EQ(accessorsOf({method("a", "()V", kPrivate), method("b", "()V", kPublic | kSynthetic), method("d", "()V"),
                         ctor("(I)V", kPrivate), ctor("(J)V", kPublic | kSynthetic),
                         field("twice", "I", kPublic | kStatic, "p.I1"), field("twice", "I", kPublic | kStatic, "p.I2"),
                         field("own", "I", kPublic, "p.Super"), field("own", "J", kPublic, "p.C"),
                         field("hidden", "I", kPrivate)}),
            (std::vector<std::string>{"method d ()V -> d", "field own J -> get_own settable"}));
  // An abstract class and an interface have no constructor to call.
  EXPECT_EQ(accessorsOf({ctor("()V"), method("m", "()V")}, kPublic | kAbstract),
            (std::vector<std::string>{"method m ()V -> m"}));
  EXPECT_EQ(accessorsOf({ctor("()V")}, kPublic | kInterface | kAbstract), (std::vector<std::string>{}));
}

TEST(Members, AMethodOnceByDescriptorTheNearestDeclarationKept) {
  // One name and descriptor from the class and its superclass: the class's.
  EXPECT_EQ(accessorsOf({method("m", "()V", kPublic, "p.Super"), method("m", "()V"), method("n", "()V", kPublic, "p.I"),
                         method("n", "()V", kPublic, "p.Super")},
                        kPublic, {"p.C", "p.Super", "p.I"}),
            (std::vector<std::string>{"method m ()V -> m", "method n ()V -> n"}));
  EXPECT_EQ(accessorsOf({method("n", "()V", kPublic, "p.I"), method("n", "()V", kPublic, "p.Super")}, kPublic,
                        {"p.C", "p.Super", "p.I"})
                .size(),
            1u);
}

TEST(Members, EveryReturnTypeGetsAnAccessorTheNearestThePlainName) {
  const int s = kPublic | kStatic;
  // guava's ContiguousSet: copyOf(Iterable) of ImmutableSortedSet, and the one of ImmutableSet it hides.
  EXPECT_EQ(accessorsOf({method("copyOf", "(Ljava/lang/Iterable;)Lg/ImmutableSet;", s, "g.ImmutableSet"),
                         method("copyOf", "(Ljava/lang/Iterable;)Lg/ImmutableSortedSet;", s, "g.ImmutableSortedSet")},
                        kPublic, {"p.C", "g.ImmutableSortedSet", "g.ImmutableSet"}),
            (std::vector<std::string>{
                "static copyOf (Ljava/lang/Iterable;)Lg/ImmutableSet; -> copyOf_RLg_ImmutableSet_2",
                "static copyOf (Ljava/lang/Iterable;)Lg/ImmutableSortedSet; -> copyOf"}));
  // scala.Function.untupled(Function1) returns Function2 .. Function4, all declared in one class:
  // the first return descriptor keeps the name; kotlin's max(Iterable) beside an overload of its count.
  EXPECT_EQ(accessorsOf({method("untupled", "(Ls/Function1;)Ls/Function4;", s),
                         method("untupled", "(Ls/Function1;)Ls/Function2;", s),
                         method("untupled", "(Ls/Function1;)Ls/Function3;", s),
                         method("max", "(Ljava/lang/Iterable;)Ljava/lang/Comparable;", s),
                         method("max", "(Ljava/lang/Iterable;)Ljava/lang/Double;", s),
                         method("max", "([D)Ljava/lang/Double;", s)}),
            (std::vector<std::string>{"static untupled (Ls/Function1;)Ls/Function4; -> untupled_RLs_Function4_2",
                                      "static untupled (Ls/Function1;)Ls/Function2; -> untupled",
                                      "static untupled (Ls/Function1;)Ls/Function3; -> untupled_RLs_Function3_2",
                                      "static max (Ljava/lang/Iterable;)Ljava/lang/Comparable; -> max_Ljava_lang_Iterable_2",
                                      "static max (Ljava/lang/Iterable;)Ljava/lang/Double; -> "
                                      "max_Ljava_lang_Iterable_2_RLjava_lang_Double_2",
                                      "static max ([D)Ljava/lang/Double; -> max_3D"}));
}

TEST(GenTags, ClassesMentionedDeclaringOnesAndTheirNames) {
  const zor_reflect::GenModel model = zor_reflect::buildGenModel(
      {GenClass{"a.b.Outer$In", kPublic,
                {method("f", "(La/B_C;[[La/B$C;Ljava/lang/String;)Ljava/lang/Object;", kPublic, "a.b.Base"),
                 field("u", "La/union/X;", kPublic, "a.b.Outer$In"), field("k", "La/b;", kPublic, "a.b.Outer$In")},
                {"a.b.Outer$In"}}});
  std::map<std::string, std::string> names;
  for (const auto& [binary, tag] : model.tags) {
    std::string name;
    for (const std::string& n : tag.namespaces) name += n + "::";
    names[binary] = name + tag.name;
  }
  EXPECT_EQ(names, (std::map<std::string, std::string>{
                       {"a.b.Outer$In", "a::b::Outer_In"},
                       {"a.b.Base", "a::b::Base"},
                       {"a.B_C", "a::B_1C_"},  // B_C is escaped, B$C is B_C; a macro could take both
                       {"a.B$C", "a::B_C_"},
                       {"a.union.X", "a::union_0::X_"},
                       {"a.b", "a::b_"},  // a struct beside the namespace a::b
                   }));
}

// The C++ name of a class alone, as its tag would have it.
std::string tagOf(const std::string& binary, const zor_reflect::ThrowableTest& isThrowable = {}) {
  const zor_reflect::GenModel model = zor_reflect::buildGenModel({GenClass{binary, kPublic, {}, {binary}}}, isThrowable);
  const zor_reflect::GenTagName& tag = model.tags.at(binary);
  std::string name;
  for (const std::string& n : tag.namespaces) name += n + "::";
  return name + tag.name + (tag.jniType.empty() ? "" : " " + tag.jniType);
}

TEST(GenTags, ANameDependsOnTheJavaNameAloneAndNeverMeetsAnother) {
  // Each generated apart, as two headers would be: still told apart.
  const std::map<std::string, std::string> cases = {
      {"p.A$B", "p::A_B_"}, {"p.A_B", "p::A_1B_"}, {"p.Ab$Cd", "p::Ab_Cd"}, {"p.Ab_Cd", "p::Ab_1Cd"},
      {"p.q", "p::q_"},  // the class p.q beside the package p.q
      {"p.q.Rs", "p::q::Rs"}, {"p.Q.R", "p::Q_0::R_"}, {"p.Q", "p::Q_"},
      {"a.unix.Pipe", "a::unix_0::Pipe"}, {"linux.Box", "linux_0::Box"}, {"tags.T", "tags_0::T_"},
      {"a.tags.Tag", "a::tags::Tag"}, {"p.A$1", "p::A_000241_"}, {"p.Ab$$B", "p::Ab_00024_00024B"},
      {"p.9Lives", "p::_00039Lives_"}, {"p.a b", "p::a_00020b_"}, {"p.Na\xC3\xAFve", "p::Na_000efve"},
      {"p.Outer$", "p::Outer_00024"}, {"p.$Ab", "p::_00024Ab_"}, {"p.jint", "p::jint_"},
      {"p.JNIEnv", "p::JNIEnv"}, {"p.BUFSIZ", "p::BUFSIZ_"}, {"Top", "Top"},
  };
  for (const auto& [binary, cpp] : cases) EXPECT_EQ(tagOf(binary), cpp) << binary;
}

TEST(GenTags, ThrowableSubclassesAreJthrowable) {
  auto isThrowable = [](const std::string& name) { return name == "p.Oops" || name == "java.lang.Throwable"; };
  EXPECT_EQ(tagOf("p.Oops", isThrowable), "p::Oops jthrowable");
  EXPECT_EQ(tagOf("p.Fine", isThrowable), "p::Fine");
}

TEST(GenNames, NoNameIsAMacroAKeywordOrReservedAndJoinsMakeNoDoubleUnderscore) {
  const std::map<std::string, std::string> cases = {
      {"jint", "jint"},  // a type's name is free inside the struct: the header writes ::jint
      {"JNIEnv", "JNIEnv"},         {"jobject", "jobject"},
      {"BUFSIZ", "BUFSIZ_"},        {"SEEK_SET", "SEEK_SET_"},      {"JNI_VERSION_1_8", "JNI_VERSION_1_8_"},
      {"ZOR_EBUTIL_API", "ZOR_EBUTIL_API_"}, {"va_arg", "va_arg_"}, {"va_end", "va_end_"},
      {"offsetof", "offsetof_"},    {"unix", "unix_"},              {"L_tmpnam", "L_tmpnam_"},
      {"9lives", "_00039lives"},    {"a b", "a_00020b"},            {"_", "_1_"},
      {"x_", "x_"},                 {"E", "E_"},                    {"?\?=", "_0003f_0003f_0003d"},
  };
  for (const auto& [java, cpp] : cases) EXPECT_EQ(zor_reflect::cppIdentifier(java), cpp) << java;
  EXPECT_EQ(accessorsOf({method("f_", "(I)V"), method("f_", "(J)V"), method("_", "(I)V"), method("_", "(J)V"),
                         method("9", "(I)V"), method("9", "(J)V"), field("_x", "I"), field("9", "I", kPublic | kFinal),
                         method("va_arg", "()V")}),
            (std::vector<std::string>{"method f_ (I)V -> f_I", "method f_ (J)V -> f_J", "method _ (I)V -> _1_I_",
                                      "method _ (J)V -> _1_J_", "method 9 (I)V -> _00039_I_",
                                      "method 9 (J)V -> _00039_J_",
                                      "method va_arg ()V -> va_arg_", "field 9 I -> get_00039",
                                      "field _x I -> get_1x settable"}));
}

TEST(GenText, NoTrigraphInStringsOrComments) {
  // A '?' after a '?' is escaped: "??=" would be '#' in C, and -Wtrigraphs fails C++ builds.
  EXPECT_EQ(zor_reflect::cStringLiteral("a?\?=b"), "\"a?\\?=b\"");
  EXPECT_EQ(zor_reflect::cStringLiteral("??\?/"), "\"?\\?\\?/\"");
  EXPECT_EQ(zor_reflect::cStringLiteral("a?b?"), "\"a?b?\"");
  EXPECT_EQ(zor_reflect::asciiSourceText("x?\?/"), "x?\\u003f/");
  EXPECT_EQ(zor_reflect::asciiSourceText("what?"), "what?");
}

}  // namespace
