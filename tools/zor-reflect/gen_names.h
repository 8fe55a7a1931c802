// The C++ names that `zor-reflect gen` gives to Java names: one rule, so that
// no generated name can be a keyword, a macro or a reserved identifier, and so
// that the names at namespace scope depend on the Java name alone (two headers
// generated apart name a class alike). docs/zor-reflect.md states the rule.
#pragma once

#include <string>

namespace zor_reflect {

/// Whether a macro could take `name`: it has no lowercase letter (the macro
/// convention of C, POSIX, JNI and this library: BUFSIZ, SEEK_SET,
/// JNI_VERSION_1_8, ZOR_EBUTIL_API), or it is one of the few macros in other
/// case that the C and POSIX headers and the compilers define (errno, stdin,
/// va_arg, offsetof, alloca, htobe32, L_tmpnam, unix, linux...). The test
/// gen_macro_rule holds this against every macro the compilers see in
/// zor_ebutil.h.
bool macroCouldTake(const std::string& name);

/// Whether `name` is a word C++ keeps for itself (C++20 included, and the
/// alternative tokens such as `and`).
bool isCppKeyword(const std::string& name);

/// `name` as it is written: with `_` appended when it is a keyword or a
/// macro could take it.
std::string finishedName(const std::string& name);

/// A Java name as a C++ identifier before the keyword and macro rule: the name
/// itself when it is an ASCII letter followed by letters, digits and single
/// `_`s; otherwise its JNI escaping (jniEscaped), a leading digit escaped too
/// (`9x` is `_00039x`), so that it never starts with a digit, holds `__` or
/// starts with `_` and an uppercase letter. Throws std::invalid_argument for
/// text that is not modified UTF-8.
std::string memberStem(const std::string& javaName);

/// The C++ name of a member of a generated struct: memberStem, finished
/// (`delete_`, `va_arg_`, `BUFSIZ_`).
std::string cppIdentifier(const std::string& javaName);

/// `a` and `b` joined by one `_`, never two (an end of `a` or a start of `b`
/// that is `_` already stands for it): ("get", "size") is "get_size",
/// ("f_", "I") "f_I", ("valueOf", "_3C") "valueOf_3C", ("new", "") "new_".
std::string joinName(const std::string& a, const std::string& b);

/// The struct of a class whose binary name, after its package, is `simple`
/// (`Map$Entry`). A name of letters and digits whose nested parts are joined
/// by single `$`s has them as `_` (`Map_Entry`); any other is JNI-escaped
/// (`A_B` is `A_1B`, `A$1` is `A_000241`). A name that does not start with an
/// uppercase letter, or that is a keyword or a macro could take, gets `_`
/// (`q_`, `URL_`): a struct's name is never a namespace's (namespaceName).
std::string structName(const std::string& simple);

/// The namespace of one part of a package (`lang`), escaped as structName
/// escapes; a part that does not start with a lowercase letter, that is a
/// keyword or that a macro could take gets `_0` (`unix_0`, `Acme_0`), as
/// does `tags` first (zor_gen::tags holds the tags). A namespace's name is
/// never a struct's.
std::string namespaceName(const std::string& part, bool first);

}  // namespace zor_reflect
