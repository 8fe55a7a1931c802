// Names of nested classes written as javap takes them: java.util.Map.Entry
// for java.util.Map$Entry.
#pragma once

#include <string>
#include <vector>

namespace zor_reflect {

/// The binary names to try, in order, for a dotted class name that may name a
/// nested class with dots: the name itself, then with its last dot made a '$',
/// then its last two, and so on ("a.B.C": "a.B.C", "a.B$C", "a$B$C"), as javap
/// tries them. An array descriptor ("[...") or a name without a dot is tried
/// as it is, alone.
std::vector<std::string> nestedClassNames(const std::string& binaryName);

}  // namespace zor_reflect
