// The C side of a Java native method: the JNI function names that the VM
// looks for, and the C prototype that javac -h writes for them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "descriptors.h"
#include "member.h"

namespace zor_reflect {

// A native method is a Member (member.h) of the class that declares it: its
// declaring class (binary name, dotted or slashed: `pkg.Outer$Inner`), its
// name and descriptor, and whether it is static (the second C parameter is a
// `jclass`, else a `jobject`), all in the VM's modified UTF-8.

/// Whether the class of a binary name (dotted) is `java.lang.Throwable` or a
/// subclass of it, which JNI passes as `jthrowable`.
using ThrowableTest = std::function<bool(const std::string& className)>;

/// The UTF-16 units of modified UTF-8 text, one by one as the class file
/// spells them (a character beyond the BMP is two surrogates there already).
/// Throws std::invalid_argument for text that is not modified UTF-8.
std::u16string modifiedUtf8Units(const std::string& text);

/// The JNI escaping of a name: letters and digits of ASCII stay, `/` and `.`
/// become `_`, `_` becomes `_1`, `;` `_2`, `[` `_3`, and every other UTF-16
/// unit `_0` and four lowercase hex digits (`$` is `_00024`; a character
/// beyond the BMP is its two surrogates). `text` is modified UTF-8.
/// Throws std::invalid_argument for text that is not modified UTF-8.
std::string jniEscaped(const std::string& text);

/// `Java_`, the escaped declaring class, `_` and the escaped method name:
/// the function the VM looks for first. Throws std::invalid_argument as
/// jniEscaped does.
std::string jniShortName(const Member& method);

/// The short name, `__` and the escaped parameter descriptors: the name that
/// tells overloads apart. Throws std::invalid_argument as jniEscaped does, and
/// for a descriptor that is not a method descriptor.
std::string jniLongName(const Member& method);

/// The C type that stands for a value of a field descriptor (or `V`) in a
/// JNI function: `jint`, `jstring`, `jclass`, `jthrowable` (for Throwable and
/// its subclasses, as `isThrowable` tells), `jintArray`, `jobjectArray`,
/// `jobject`, `void`. Throws std::invalid_argument for anything else.
std::string jniCType(const std::string& descriptor, const ThrowableTest& isThrowable);

/// The prototype of the function that implements `method` under `functionName`,
/// on one line: `JNIEXPORT jint JNICALL name(JNIEnv *, jclass, jint);`, with
/// the types that javac -h writes. Throws std::invalid_argument for a
/// descriptor that is not a method descriptor.
std::string jniPrototype(const Member& method, const std::string& functionName, const ThrowableTest& isThrowable);

/// The name javac -h gives the function of `methods[index]`: the long name if
/// another native method of the list has the same name, else the short one.
/// Throws std::invalid_argument as jniLongName does.
std::string jniFunctionName(const std::vector<Member>& methods, size_t index);

/// A C string literal of modified UTF-8 text, bytes beyond ASCII and the
/// characters `"`, `\` and controls as octal escapes, and a `?` that follows
/// a `?` as `\?` (no trigraph), for a JNINativeMethod name or signature
/// (which the VM reads as modified UTF-8).
std::string cStringLiteral(const std::string& text);

/// Modified UTF-8 as ASCII for a C or C++ comment: characters outside
/// printable ASCII, the backslash (which would continue a line comment) and
/// a `?` that follows a `?` (no trigraph), as `\uXXXX`, one per UTF-16 unit. Throws std::invalid_argument for text
/// that is not modified UTF-8.
std::string asciiSourceText(const std::string& text);

}  // namespace zor_reflect
