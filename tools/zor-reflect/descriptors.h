// JNI descriptors and class names, checked as the helper classes read them.
#pragma once

#include <cstddef>
#include <string>

namespace zor_reflect {

/// Whether s[from, to) is a non-empty class name of non-empty parts separated
/// by '.' or '/', without any of ;[()<>.
bool isClassName(const std::string& s, std::size_t from, std::size_t to);

/// The index just past the field descriptor that starts at s[i] ("I", "[[D",
/// "Ljava/lang/String;"), or std::string::npos when none starts there.
std::size_t typeEnd(const std::string& s, std::size_t i);

/// Why `sig` is no method signature ("(ILjava/lang/String;)V", or "(I)"
/// without a return type), or "" when it is one; `*returnType` gets the
/// return type given, or "".
std::string signatureProblem(const std::string& sig, std::string* returnType);

/// Whether `type` is a field descriptor ("I", "[[D", "Ljava/lang/String;")
/// or a class name; never "V" or "".
bool isFieldType(const std::string& type);

/// The name Class.forName takes (dotted) for a dotted or slashed class name,
/// an "Lname;" descriptor or an array descriptor; "" for anything else.
std::string binaryName(const std::string& name);

}  // namespace zor_reflect
