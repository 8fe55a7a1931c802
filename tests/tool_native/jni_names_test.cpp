// The JNI names and C prototypes of native methods, against what javac -h
// writes for the fixture classes.
#include "jni_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zor_reflect::Member;

// A native method of `owner` as the reflection helpers describe it.
Member native(const char* owner, const char* name, const char* descriptor, bool isStatic) {
  return Member(Member::Method, name, descriptor, 0x0100 | (isStatic ? 0x0008 : 0), owner);
}

// What the VM would say for the fixtures' parameter types.
bool fixtureThrowable(const std::string& name) {
  // Names arrive in binary form, with dots between packages and $ before a nested class. A class
  // not listed here counts as no exception, so a further exception type used in the fixtures has
  // to be added.
  return name == "java.lang.Throwable" || name == "java.lang.RuntimeException" ||
         name == "zortest.natives.Nat_ive$Problem";
}

TEST(JniEscaped, EscapesAsTheJniStandardSays) {
  // The marks _ ; [ become _1, _2, _3, and both / and . become a plain underscore. Anything else
  // outside ASCII letters and digits is decoded to a 16-bit unit first: the bytes E2 82 AC carry
  // the bits of 0x20AC and give _020ac.
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"plain09AZ", "plain09AZ"},
      {"java/lang/String", "java_lang_String"},
      {"java.lang.String", "java_lang_String"},
      {"under_score", "under_1score"},
      {"Ljava/lang/String;", "Ljava_lang_String_2"},
      {"[[I", "_3_3I"},
      {"Outer$Inner", "Outer_00024Inner"},
      {"na\xC3\xAFve", "na_000efve"},                             // U+00EF
      {"\xE2\x82\xAC", "_020ac"},                                  // U+20AC, hex in lowercase
      {"\xED\xA0\xB5\xED\xB4\x98x", "_0d835_0dd18x"},              // U+1D518 as its surrogates
      {"\xC0\x80", "_00000"},                                      // modified UTF-8's zero
      {"a-b c", "a_0002db_00020c"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(zor_reflect::jniEscaped(c.text), c.escaped) << c.text;
}

TEST(JniEscaped, RefusesTextThatIsNotModifiedUtf8) {
  // In order: a byte that starts no sequence, two sequences cut short, a four-byte form, which
  // modified UTF-8 writes as two surrogates of three bytes, and a lead byte followed by one that
  // does not continue it.
  const char* bad[] = {"\xFF", "a\xC3", "\xE2\x82", "\xF0\x9D\x94\x98" /* plain UTF-8 beyond the BMP */,
                       "\xC3\x28"};
  for (const char* text : bad) EXPECT_THROW(zor_reflect::jniEscaped(text), std::invalid_argument) << text;
  // The length is given because the literal would otherwise end at the zero. A raw zero byte is
  // refused; the two-byte form C0 80 is the accepted spelling.
  EXPECT_THROW(zor_reflect::jniEscaped(std::string("a\0b", 3)), std::invalid_argument);
}

TEST(JniNames, ShortAndLongForms) {
  const Member m = native("pkg.Out_er$In", "get_it", "(I[Ljava/lang/String;J)V", false);
  EXPECT_EQ(zor_reflect::jniShortName(m), "Java_pkg_Out_1er_00024In_get_1it");
  EXPECT_EQ(zor_reflect::jniLongName(m), "Java_pkg_Out_1er_00024In_get_1it__I_3Ljava_lang_String_2J");
  const Member none = native("A", "f", "()I", true);
  EXPECT_EQ(zor_reflect::jniLongName(none), "Java_A_f__");
}

TEST(JniNames, LongFormOnlyForNativeOverloads) {
  const std::vector<Member> methods = {native("A", "f", "(I)V", false), native("A", "f", "(J)V", true),
                                       native("A", "g", "(I)V", false)};
  EXPECT_EQ(zor_reflect::jniFunctionName(methods, 0), "Java_A_f__I");
  EXPECT_EQ(zor_reflect::jniFunctionName(methods, 1), "Java_A_f__J");
  EXPECT_EQ(zor_reflect::jniFunctionName(methods, 2), "Java_A_g");
}

TEST(Descriptors, RefusesWhatIsNoMethodDescriptor) {
  const char* bad[] = {"", "I", "(I", "(Q)V", "(I)VV", "(L;)V", "(I)", "([)V", "(Ljava/lang/String)V", "()[V"};
  for (const char* d : bad) {
    EXPECT_THROW(zor_reflect::descriptorParts(d), std::invalid_argument) << d;
    EXPECT_THROW(zor_reflect::jniLongName(native("A", "f", d, false)), std::invalid_argument) << d;
  }
  EXPECT_EQ(zor_reflect::descriptorParts("([[ILjava/lang/Object;Z)[J"),
            (std::vector<std::string>{"[[I", "Ljava/lang/Object;", "Z", "[J"}));
}

TEST(Descriptors, CTypes) {
  const struct {
    const char* descriptor;
    const char* type;
  } cases[] = {
      {"V", "void"},          {"Z", "jboolean"},          {"B", "jbyte"},
      {"C", "jchar"},         {"S", "jshort"},            {"I", "jint"},
      {"J", "jlong"},         {"F", "jfloat"},            {"D", "jdouble"},
      {"[Z", "jbooleanArray"}, {"[D", "jdoubleArray"},    {"[[I", "jobjectArray"},
      {"[Ljava/lang/String;", "jobjectArray"},            {"Ljava/lang/String;", "jstring"},
      {"Ljava/lang/Class;", "jclass"},                    {"Ljava/lang/Throwable;", "jthrowable"},
      {"Ljava/lang/RuntimeException;", "jthrowable"},     {"Ljava/lang/Object;", "jobject"},
      {"Ljava/util/List;", "jobject"},
  };
  for (const auto& c : cases) EXPECT_EQ(zor_reflect::jniCType(c.descriptor, fixtureThrowable), c.type) << c.descriptor;
  // Without a test for Throwable, an exception is a plain object.
  EXPECT_EQ(zor_reflect::jniCType("Ljava/lang/RuntimeException;", nullptr), "jobject");
  // V alone is accepted above as a return type, but an array of it is not. "II" is refused because
  // exactly one type is expected.
  for (const char* bad : {"", "Q", "[", "L;", "II", "Ljava/lang/String", "[V"}) {
    EXPECT_THROW(zor_reflect::jniCType(bad, fixtureThrowable), std::invalid_argument) << bad;
  }
}

TEST(CStringLiteral, EscapesWhatCIsNotToReadAsItIs) {
  EXPECT_EQ(zor_reflect::cStringLiteral("(I)V"), "\"(I)V\"");
  // A quote is 34, octal 042, and a backslash is 92, octal 134. An octal escape ends after three
  // digits at the latest, while a hex escape would run on into a following digit.
  EXPECT_EQ(zor_reflect::cStringLiteral("a\"b\\c"), "\"a\\042b\\134c\"");
  // Octal escapes of three digits: the digit after one is a character of its own.
  EXPECT_EQ(zor_reflect::cStringLiteral("na\xC3\xAF" "1"), "\"na\\303\\2571\"");
  EXPECT_EQ(zor_reflect::cStringLiteral("\t\x7F"), "\"\\011\\177\"");
}

// "JNIEXPORT ... JNICALL NAME" and the parameter line after it, joined, from
// every header javac -h wrote.
std::set<std::string> javacPrototypes() {
  std::set<std::string> prototypes;
  for (const auto& entry : std::filesystem::directory_iterator(ZOR_JAVAC_HEADERS)) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      // rfind with position 0 tries only the start of the line, so it works as a prefix test.
      if (line.rfind("JNIEXPORT ", 0) != 0) continue;
      std::string parameters;
      std::getline(in, parameters);
      // Cutting from the parenthesis drops the indentation of the second line. A line without one
      // would make substr throw. The set makes the result independent of the order in which the
      // folder lists its files.
      prototypes.insert(line + parameters.substr(parameters.find('(')));
    }
  }
  return prototypes;
}

TEST(JniPrototypes, AsJavacWritesThemForTheFixtures) {
  // The fixtures' native methods in the words of the reflection helpers
  // (modified UTF-8), by class.
  const std::vector<std::vector<Member>> classes = {
      {
          native("zortest.natives.Nat_ive", "add", "(II)I", true),
          native("zortest.natives.Nat_ive", "add", "(JLjava/lang/String;[I[[Ljava/lang/Object;)J", false),
          native("zortest.natives.Nat_ive", "under_score",
           "(Ljava/lang/Class;Ljava/lang/Throwable;Ljava/lang/RuntimeException;[Ljava/lang/String;)V", false),
          native("zortest.natives.Nat_ive", "bools", "(CSBFDZ)[Z", false),
          native("zortest.natives.Nat_ive", "na\xC3\xAFve", "(Ljava/util/List;Lzortest/natives/Nat_ive$Problem;)Ljava/lang/Object;",
           true),
          native("zortest.natives.Nat_ive", "\xED\xA0\xB5\xED\xB4\x98nicode", "()V", true),
          native("zortest.natives.Nat_ive", "_lead", "([B[C[S[J[F[Ljava/lang/Class;)[D", true),
          native("zortest.natives.Nat_ive", "plain", "(Ljava/lang/String;)Ljava/lang/String;", false),
      },
      {native("zortest.natives.Nat_ive$In$ner", "inner", "(Lzortest/natives/Nat_ive;)Ljava/lang/String;", false)},
      {native("zortest.natives.Nat_ive$In$ner$Deep", "deep", "([Lzortest/natives/Nat_ive$In$ner$Deep;)V", false)},
  };
  std::set<std::string> ours;
  for (const auto& methods : classes) {
    for (size_t i = 0; i < methods.size(); ++i) {
      ours.insert(zor_reflect::jniPrototype(methods[i], zor_reflect::jniFunctionName(methods, i), fixtureThrowable));
    }
  }
  const std::set<std::string> javac = javacPrototypes();
  EXPECT_EQ(javac.size(), 10u);
  EXPECT_EQ(ours, javac);
}

}  // namespace
