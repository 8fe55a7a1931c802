// JNI descriptors and class names as the tool checks them before asking.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "descriptors.h"
#include "member.h"

namespace zor_reflect {
namespace {

// signatureProblem returns an empty text for a good signature and otherwise says what is wrong,
// quoting the rest of the text from the bad spot. V is good only as a return type, neither as a
// parameter nor as an array element. Class names may use slashes or dots.
TEST(ZorReflectDescriptors, MethodSignatures) {
  struct Case {
    const char* sig;
    const char* problem;      // "" for a signature
    const char* returnType;   // the return type given
  } cases[] = {
      {"()V", "", "V"},
      {"(I)", "", ""},
      {"(ILjava/lang/String;[[D)Ljava/util/List;", "", "Ljava/util/List;"},
      {"([Ljava.lang.Object;)Z", "", "Z"},
      {"", "it does not start with '('", ""},
      {"I)V", "it does not start with '('", ""},
      {"(I", "')' is missing", ""},
      {"(Q)V", "no parameter type at 'Q)V'", ""},
      {"(V)V", "no parameter type at 'V)V'", ""},
      {"(L;)V", "no parameter type at 'L;)V'", ""},
      {"(Ljava//String;)V", "no parameter type at 'Ljava//String;)V'", ""},
      {"([)V", "no parameter type at '[)V'", ""},
      {"()Q", "no return type at 'Q'", ""},
      {"()VV", "text after the return type: 'V'", ""},
      {"()[V", "no return type at '[V'", ""},
  };
  for (const Case& c : cases) {
    // The old value must be overwritten on failure too: "()VV" leaves an empty return type
    // although a V was found before the extra text.
    std::string returnType = "stale";
    EXPECT_EQ(signatureProblem(c.sig, &returnType), c.problem) << c.sig;
    EXPECT_EQ(returnType, c.returnType) << c.sig;
  }
}

// A field type may be a descriptor or a bare class name, so java.lang.String passes without its L
// and semicolon.
TEST(ZorReflectDescriptors, FieldTypes) {
  for (const char* type : {"I", "[[D", "Ljava/lang/String;", "java.lang.String", "Map$Entry"}) {
    EXPECT_TRUE(isFieldType(type)) << type;
  }
  for (const char* type : {"", "V", "[", "[Ljava/lang/String", "a..b", ".a", "a/", "(I)V", "[V"}) {
    EXPECT_FALSE(isFieldType(type)) << type;
  }
}

// Slashes become dots. A single class loses its L and semicolon, but an array keeps them, as
// Java's own array class names do. A lone "L" has no semicolon and so is an ordinary class name.
TEST(ZorReflectDescriptors, BinaryNames) {
  struct Case {
    const char* name;
    const char* binary;  // "" for no class name
  } cases[] = {
      {"java.lang.String", "java.lang.String"},
      {"java/util/Map$Entry", "java.util.Map$Entry"},
      {"Ljava/lang/String;", "java.lang.String"},
      {"[I", "[I"},
      {"[Ljava/lang/Object;", "[Ljava.lang.Object;"},
      {"L", "L"},
      {"", ""},
      {"[", ""},
      {"[Q", ""},
      {"a..b", ""},
      {"a;b", ""},
      {"L;", ""},
      {"<init>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(binaryName(c.name), c.binary) << c.name;
}

TEST(ZorReflectDescriptors, TypeEndStopsAtTheEndOfOneType) {
  EXPECT_EQ(typeEnd("IJ", 0), 1u);
  EXPECT_EQ(typeEnd("[[Lx;I", 0), 5u);
  EXPECT_EQ(typeEnd("[", 0), std::string::npos);
  EXPECT_EQ(typeEnd("Lx", 0), std::string::npos);
  // Starting at the very end of the text is allowed and finds no type.
  EXPECT_EQ(typeEnd("I", 1), std::string::npos);
}

// One grammar, two spellings of class names: a question's (dotted or
// slashed, as the helper reads it) and the VM's (any name up to the ';').
TEST(ZorReflectDescriptors, TheVmSpellsClassNamesAQuestionCannot) {
  EXPECT_EQ(descriptorParts("(La<b>;[Lx(y);)V"), (std::vector<std::string>{"La<b>;", "[Lx(y);", "V"}));
  std::string returnType;
  EXPECT_EQ(signatureProblem("(La<b>;)V", &returnType), "no parameter type at 'La<b>;)V'");
  EXPECT_EQ(typeEnd("Ljava.lang.String;", 0), 18u);
  EXPECT_EQ(typeEnd("L;", 0, Spelling::Vm), std::string::npos);
  // A question may leave the return type out; the VM never does.
  EXPECT_EQ(signatureProblem("(I)", &returnType), "");
  EXPECT_THROW(descriptorParts("(I)"), std::invalid_argument);
}

TEST(ZorReflectMember, TheDescriptorIsTakenApartOnce) {
  const Member method(Member::Method, "indexOf", "(Ljava/lang/String;I)I", 0x0001, "java.lang.String");
  EXPECT_EQ(method.parameters(), (std::vector<std::string>{"Ljava/lang/String;", "I"}));
  EXPECT_EQ(method.type(), "I");
  EXPECT_FALSE(method.isStatic());
  EXPECT_STREQ(method.kindWord(), "method");
  const Member field(Member::Field, "MAX_VALUE", "I", 0x0019, "java.lang.Integer");
  EXPECT_EQ(field.type(), "I");
  EXPECT_TRUE(field.isStatic());
  EXPECT_THROW(field.parameters(), std::invalid_argument);
  // A constructor is never static; a malformed descriptor keeps its text and
  // tells what follows its ')' as its type, but has no parameters.
  EXPECT_FALSE(Member(Member::Constructor, "<init>", "()V", 0x0008, "p.C").isStatic());
  const Member odd(Member::Method, "f", "(Q)X", 0x0001, "p.C");
  EXPECT_EQ(odd.descriptor(), "(Q)X");
  EXPECT_EQ(odd.type(), "X");
  EXPECT_THROW(odd.parameters(), std::invalid_argument);
  Member::Kind kind = Member::Method;
  EXPECT_TRUE(Member::kindOf("ctor", &kind));
  EXPECT_EQ(kind, Member::Constructor);
  EXPECT_FALSE(Member::kindOf("class", &kind));
}

}  // namespace
}  // namespace zor_reflect
