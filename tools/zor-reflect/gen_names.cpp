#include "gen_names.h"

#include <set>

#include "jni_names.h"

namespace zor_reflect {

namespace {

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isLower(c) || isUpper(c) || isDigit(c); }

// Letters, digits and `_`, a letter first, no `__`: an identifier that C++
// reserves nowhere but in the global namespace (where nothing is generated).
bool isPlainMemberName(const std::string& name) {
  if (name.empty() || !(isLower(name[0]) || isUpper(name[0]))) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (!isAlnum(name[i]) && name[i] != '_') return false;
    if (name[i] == '_' && i > 0 && name[i - 1] == '_') return false;
  }
  return true;
}

// The JNI escaping, and a leading digit as the escape of its code (0x30..0x39):
// every `_` of the result is followed by a digit, which plain names never have.
std::string escapedName(const std::string& name) {
  const std::string escaped = jniEscaped(name);
  return !escaped.empty() && isDigit(escaped[0]) ? "_0003" + escaped : escaped;
}

// A class's or a package part's name before the rule of its kind: letters and
// digits, a letter first, in parts joined by single `$`s, with `_` for `$`;
// else escaped. The two forms never meet (a `_` is followed by a letter in the
// first, by a digit in the second), and neither ends in `_` or `_0`.
std::string scopedBase(const std::string& name) {
  bool flat = !name.empty();
  bool partStart = true;
  for (char c : name) {
    if (c == '$') {
      flat = flat && !partStart;
      partStart = true;
    } else if (partStart) {
      flat = flat && (isLower(c) || isUpper(c));
      partStart = false;
    } else {
      flat = flat && isAlnum(c);
    }
  }
  flat = flat && !partStart;
  if (!flat) return escapedName(name);
  std::string out = name;
  for (char& c : out) c = c == '$' ? '_' : c;
  return out;
}

// Macros whose names have a lowercase letter, of the C and POSIX headers that
// jni.h and the C++ library include (glibc's, MinGW-w64's) and of the
// compilers' predefined system names. Names with no lowercase letter are
// covered by their case; gen_macro_rule checks that nothing else is needed.
const std::set<std::string>& lowercaseMacros() {
  static const std::set<std::string> names = {
      // C and C++: <assert.h>, <errno.h>, <setjmp.h>, <stdarg.h>, <stddef.h>, <stdio.h>, <math.h>
      "assert", "errno", "setjmp", "va_arg", "va_copy", "va_end", "va_start", "offsetof", "stdin", "stdout",
      "stderr", "math_errhandling", "L_tmpnam", "L_tmpnam_s",
      // POSIX and GNU: <stdio.h>, <stdlib.h>, <string.h>, <endian.h>, <sys/sysmacros.h>
      "L_ctermid", "L_cuserid", "P_tmpdir", "alloca", "strdupa", "strndupa", "major", "minor", "makedev",
      "htobe16", "htobe32", "htobe64", "htole16", "htole32", "htole64", "be16toh", "be32toh", "be64toh",
      "le16toh", "le32toh", "le64toh",
      // MinGW-w64's names of the POSIX and old Microsoft C functions
      "environ", "finitef", "fstat64", "isascii", "iscsym", "iscsymf", "isnanf", "onexit_t", "pclose", "popen",
      "stat64", "strcasecmp", "strncasecmp", "sys_errlist", "sys_nerr", "toascii", "wcswcs", "wpopen",
      // the compilers' system names outside strict ISO modes
      "unix", "linux", "i386", "i486", "i586", "i686"};
  return names;
}

}  // namespace

bool isCppKeyword(const std::string& name) {
  static const std::set<std::string> words = {
      "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
      "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const",
      "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return",
      "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
      "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
      "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
      "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
      "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
      "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
      "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};
  return words.count(name) != 0;
}

bool macroCouldTake(const std::string& name) {
  bool lower = false;
  for (char c : name) lower = lower || isLower(c);
  return !lower || lowercaseMacros().count(name) != 0;
}

std::string finishedName(const std::string& name) {
  return isCppKeyword(name) || macroCouldTake(name) ? name + "_" : name;
}

std::string memberStem(const std::string& javaName) {
  return isPlainMemberName(javaName) ? javaName : escapedName(javaName);
}

std::string cppIdentifier(const std::string& javaName) { return finishedName(memberStem(javaName)); }

std::string joinName(const std::string& a, const std::string& b) {
  const bool aEnds = !a.empty() && a.back() == '_';
  const bool bStarts = !b.empty() && b[0] == '_';
  if (aEnds && bStarts) return a + b.substr(1);
  return aEnds || bStarts ? a + b : a + "_" + b;
}

std::string structName(const std::string& simple) {
  const std::string base = simple.empty() ? "_" : scopedBase(simple);
  return isUpper(base[0]) && !isCppKeyword(base) && !macroCouldTake(base) ? base : base + "_";
}

std::string namespaceName(const std::string& part, bool first) {
  const std::string base = part.empty() ? "_" : scopedBase(part);
  const bool plain = isLower(base[0]) && !isCppKeyword(base) && !macroCouldTake(base) && !(first && base == "tags");
  return plain ? base : base + "_0";
}

}  // namespace zor_reflect
