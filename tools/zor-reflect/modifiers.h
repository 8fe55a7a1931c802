// The access and modifiers of a member, as zor-reflect lists them beside each
// member: the words of the declaration's modifier bits that a JNI caller
// needs to know (java.lang.reflect.Modifier's bits, with the class file's own
// synthetic and bridge bits).
#pragma once

#include <string>
#include <vector>

namespace zor_reflect {

/// The member's access: "public", "protected", "private", or "package" for
/// none of them.
std::string accessWord(int modifiers);

/// The member's modifiers besides its access, in this order: "static",
/// "final", "abstract", "native", "synthetic", "bridge". `method` tells a
/// method's bits from a field's: the bridge bit of a method is a field's
/// volatile bit, which is not told, and neither is transient (a method's
/// varargs bit). A constructor is a method here.
std::vector<std::string> modifierWords(int modifiers, bool method);

/// The access and the modifiers, separated by spaces: "public static final".
std::string modifiersText(int modifiers, bool method);

}  // namespace zor_reflect
