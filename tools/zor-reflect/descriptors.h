// JNI descriptors and class names: the one grammar of zor-reflect, for the
// descriptors a question gives (checked as the helper classes read them) and
// for those the VM gives (taken apart for names, prototypes and accessors).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zor_reflect {

/// How the class names inside a descriptor are spelled. `Question`: as a
/// question may give them and the helper classes read them, non-empty parts
/// separated by '.' or '/', without any of ;[()<>; a method descriptor may
/// leave its return type out ("(I)"). `Vm`: as the VM writes them, any
/// non-empty text up to the ';' (the VM allows class names that a question
/// could not spell); a method descriptor has its return type.
enum class Spelling { Question, Vm };

/// Whether s[from, to) is a non-empty class name of non-empty parts separated
/// by '.' or '/', without any of ;[()<> (the Question spelling).
bool isClassName(const std::string& s, std::size_t from, std::size_t to);

/// The index just past the field descriptor that starts at s[i] ("I", "[[D",
/// "Ljava/lang/String;"), or std::string::npos when none starts there.
std::size_t typeEnd(const std::string& s, std::size_t i, Spelling spelling = Spelling::Question);

/// A method descriptor taken apart: its parameters' field descriptors and
/// its return descriptor ("V" for void; "" for a question that gives none).
struct MethodParts {
  std::vector<std::string> parameters;
  std::string returnType;
};

/// Why `sig` is no method descriptor in that spelling, or "" when it is one;
/// `*parts` gets its parts (emptied first).
std::string methodProblem(const std::string& sig, Spelling spelling, MethodParts* parts);

/// Why `sig` is no method signature of a question ("(ILjava/lang/String;)V",
/// or "(I)" without a return type), or "" when it is one; `*returnType` gets
/// the return type given, or "".
std::string signatureProblem(const std::string& sig, std::string* returnType);

/// The field descriptors of a method descriptor as the VM writes it, the
/// parameters' and the return descriptor last (`V` for void). Throws
/// std::invalid_argument for anything that is not a method descriptor.
std::vector<std::string> descriptorParts(const std::string& descriptor);

/// Whether `type` is a field descriptor ("I", "[[D", "Ljava/lang/String;")
/// or a class name; never "V" or "".
bool isFieldType(const std::string& type);

/// The name Class.forName takes (dotted) for a dotted or slashed class name,
/// an "Lname;" descriptor or an array descriptor; "" for anything else.
std::string binaryName(const std::string& name);

}  // namespace zor_reflect
