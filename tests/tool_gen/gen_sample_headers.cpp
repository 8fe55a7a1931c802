// Headers that zor-reflect gen would write for classes javac cannot make
// (names that start with a digit, hold a space, a "??=" or a "__"), for
// members named as the macros and types of the included headers, for
// Throwable's subclasses, and for classes whose C++ names once met (p.A$B and
// p.A_B, the class p.q and the package p.q), each set in a header of its own:
// gen_names_compile.sh compiles them alone and together.
//
//   gen_sample_headers DIR          writes DIR/*.h
//   gen_sample_headers --uncovered  reads macro names, one a line, and prints
//                                   those the naming rule could write bare
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "gen_header.h"
#include "gen_model.h"
#include "native_answer.h"

namespace {

using zor_reflect::GenClass;
using zor_reflect::Member;

constexpr int kPublic = 0x1, kStatic = 0x8;

Member method(const std::string& name, const std::string& descriptor, const std::string& owner,
                 int modifiers = kPublic) {
  return {Member::Method, name, descriptor, modifiers, owner};
}

GenClass type(const std::string& binary, std::vector<Member> members, std::vector<std::string> supertypes = {}) {
  supertypes.insert(supertypes.begin(), binary);
  return GenClass{binary, kPublic, std::move(members), std::move(supertypes)};
}

// A class whose members are named as `names` say: a static and an instance
// method, and a field, each.
GenClass namedAs(const std::string& binary, const std::vector<std::string>& names) {
  GenClass c = type(binary, {});
  for (const std::string& n : names) {
    c.members.push_back(method(n, "()I", binary, kPublic | kStatic));
    c.members.push_back(method(n, "(I)V", binary));
    c.members.push_back({Member::Field, n, "J", kPublic, binary});
  }
  return c;
}

bool isThrowable(const std::string& name) { return name == "p.Oops" || name == "p.Oops$Worse"; }

void write(const std::string& dir, const std::string& file, const std::vector<GenClass>& classes) {
  std::vector<std::string> asked;
  for (const GenClass& c : classes) asked.push_back(c.binaryName);
  std::ofstream(dir + "/" + file) << zor_reflect::genHeader(zor_reflect::buildGenModel(classes, isThrowable), asked);
}

// The names the rule gives to `name` as a member, a struct and a namespace
// that are `name` itself.
bool writtenBare(const std::string& name) {
  return zor_reflect::cppIdentifier(name) == name || zor_reflect::structName(name) == name ||
         zor_reflect::namespaceName(name, false) == name || zor_reflect::namespaceName(name, true) == name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: gen_sample_headers DIR | --uncovered\n";
    return 2;
  }
  const std::string dir = argv[1];
  if (dir == "--uncovered") {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (!line.empty() && writtenBare(line)) std::cout << line << "\n";
    }
    return 0;
  }
  const std::vector<std::string> odd = {
      "9lives", "a b", "what?\?=", "x?\?/", "_", "_Foo", "__x", "a__b", "f_", "x$y", "na\xC3\xAFve",
      // the types and macros of jni.h, stdio.h, stdarg.h, stddef.h and zor_ebutil.h
      "jint", "jlong", "jboolean", "jobject", "jclass", "jstring", "JNIEnv", "BUFSIZ", "SEEK_SET", "va_arg",
      "va_end", "offsetof", "JNI_VERSION_1_8", "ZOR_EBUTIL_API", "errno", "stdin", "unix", "linux", "NULL", "EOF",
      "L_tmpnam", "alloca", "htobe32", "assert",
      // what the header itself declares and uses
      "binaryName", "jniType", "env", "self", "handle", "value", "a0", "cJBParam", "cJBMethod", "zor_gen", "tags",
      "get", "set", "new", "delete", "R"};
  write(dir, "odd_members.h", {namedAs("p.Odd", odd)});
  write(dir, "odd_classes.h",
        {type("p.9Lives", {method("x", "()Lp/a b;", "p.9Lives")}), type("p.a b", {}), type("p.Q?\?=", {}),
         type("p.$X", {}), type("p._Y", {}), type("p.A__B", {}), type("p.jint", {}), type("p.JNIEnv", {}),
         type("p.URL", {}), type("unix.linux.Box", {}), type("tags.T", {}), type("a.tags.T", {}),
         type("9p.X", {}), type("p.Outer$", {}), type("p.union", {}), type("union.p.X", {})});
  // Throwable's methods through subclasses (a nested one too), and through an interface.
  write(dir, "throwables.h",
        {type("p.Oops",
              {method("getMessage", "()Ljava/lang/String;", "java.lang.Throwable"),
               method("initCause", "(Ljava/lang/Throwable;)Ljava/lang/Throwable;", "java.lang.Throwable"),
               method("addSuppressed", "(Ljava/lang/Throwable;)V", "java.lang.Throwable"),
               method("hashCode", "()I", "java.lang.Object"), method("tell", "()V", "p.Telling"),
               method("worse", "(Lp/Oops;)Lp/Oops$Worse;", "p.Oops")},
              {"java.lang.Exception", "java.lang.Throwable", "java.lang.Object", "p.Telling"}),
         type("p.Oops$Worse", {method("getMessage", "()Ljava/lang/String;", "java.lang.Throwable")},
              {"p.Oops", "java.lang.Throwable"})});
  // Methods of one name and parameters with other return types.
  write(dir, "variants.h",
        {type("s.Function", {method("untupled", "(Ls/Function1;)Ls/Function2;", "s.Function", kPublic | kStatic),
                             method("untupled", "(Ls/Function1;)Ls/Function3;", "s.Function", kPublic | kStatic),
                             method("untupled", "(Ls/Function1;)I", "s.Function", kPublic | kStatic),
                             method("untupled", "(Ls/Function1;)V", "s.Function", kPublic | kStatic)})});
  // Written apart, included together.
  write(dir, "apart_nested.h", {type("p.A$B", {})});
  write(dir, "apart_flat.h", {type("p.A_B", {})});
  write(dir, "apart_both.h", {type("p.Ab$Cd", {method("f", "()Lp/Ab_Cd;", "p.Ab$Cd")}), type("p.Ab_Cd", {})});
  write(dir, "apart_nested2.h", {type("p.Ab$Cd", {})});
  write(dir, "apart_class.h", {type("p.q", {method("m", "()V", "p.q")})});
  write(dir, "apart_package.h", {type("p.q.R", {method("m", "()Lp/q;", "p.q.R")})});
  // native --register's table for natives whose names hold "??=" and "??/", which C reads as
  // trigraphs: compiled as C11.
  const int native = 0x0100;
  std::ofstream(dir + "/register_table.c")
      << zor_reflect::nativeRegisterTable(
             "p.Q?\?=",
             zor_reflect::nativeEntries({{Member::Method, "a?\?=", "(Ljava/lang/String;)V", kPublic | native, "p.Q?\?="},
                                         {Member::Method, "b?\?/", "()I", kPublic | kStatic | native, "p.Q?\?="}},
                                        {}));
  return 0;
}
