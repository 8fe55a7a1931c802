// Which members `zor-reflect gen` writes accessors for, and the C++ names
// they and the classes get.
#include "gen_model.h"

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
std::vector<std::string> accessorsOf(std::vector<Member> members, int classModifiers = kPublic) {
  const zor_reflect::GenModel model = zor_reflect::buildGenModel({GenClass{"p.C", classModifiers, members}});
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
      {"NULL", "NULL_"},        {"errno", "errno_"},      {"_foo", "_foo"},         {"_Foo", "_1Foo"},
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
                // the struct's own name and its tag member are taken
                "method C ()V -> C_2", "method binaryName ()V -> binaryName_2",
                "method get_size ()I -> get_size", "field size I -> size_2 settable", "field union J -> union"}));
}

TEST(GenMembers, OnlyPublicNoBridgeNoSyntheticNoAmbiguousField) {
  EXPECT_EQ(accessorsOf({method("a", "()V", kPrivate), method("b", "()V", kPublic | kSynthetic),
                         method("c", "()Ljava/lang/Object;", kPublic | kBridge), method("d", "()V"),
                         ctor("(I)V", kPrivate), ctor("(J)V", kPublic | kSynthetic),
                         field("twice", "I", kPublic | kStatic, "p.I1"), field("twice", "I", kPublic | kStatic, "p.I2"),
                         field("own", "I", kPublic, "p.Super"), field("own", "J", kPublic, "p.C"),
                         field("hidden", "I", kPrivate)}),
            (std::vector<std::string>{"method d ()V -> d", "field own J -> own settable"}));
  // An abstract class and an interface have no constructor to call.
  EXPECT_EQ(accessorsOf({ctor("()V"), method("m", "()V")}, kPublic | kAbstract),
            (std::vector<std::string>{"method m ()V -> m"}));
  EXPECT_EQ(accessorsOf({ctor("()V")}, kPublic | kInterface | kAbstract), (std::vector<std::string>{}));
}

TEST(GenMembers, AnInheritedMethodOnceTheClassOwnFirst) {
  EXPECT_EQ(accessorsOf({method("m", "()Ljava/lang/Object;", kPublic, "p.Super"), method("m", "()Ljava/lang/String;")}),
            (std::vector<std::string>{"method m ()Ljava/lang/String; -> m"}));
}

TEST(GenTags, ClassesMentionedDeclaringOnesAndTheirNames) {
  const zor_reflect::GenModel model = zor_reflect::buildGenModel(
      {GenClass{"a.b.Outer$In", kPublic,
                {method("f", "(La/B_C;[[La/B$C;Ljava/lang/String;)Ljava/lang/Object;", kPublic, "a.b.Base"),
                 field("u", "La/union/X;", kPublic, "a.b.Outer$In"), field("k", "La/b;", kPublic, "a.b.Outer$In")}}});
  std::map<std::string, std::string> names;
  for (const auto& [binary, tag] : model.tags) {
    std::string name;
    for (const std::string& n : tag.namespaces) name += n + "::";
    names[binary] = name + tag.name;
  }
  EXPECT_EQ(names, (std::map<std::string, std::string>{
                       {"a.b.Outer$In", "a::b::Outer_In"},
                       {"a.b.Base", "a::b::Base"},
                       {"a.B_C", "a::B_1C"},     // B_C and B$C come out alike: both escaped
                       {"a.B$C", "a::B_00024C"},
                       {"a.union.X", "a::union_::X"},
                       {"a.b", "a::b_"},         // a class beside the namespace a::b
                   }));
}

}  // namespace
