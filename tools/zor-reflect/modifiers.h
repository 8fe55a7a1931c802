// The access and modifiers of a member, as zor-reflect lists them beside each
// member: the words of the declaration's modifier bits that a JNI caller
// needs to know (java.lang.reflect.Modifier's bits, with the class file's own
// synthetic and bridge bits). The bits themselves are defined here, once.
#pragma once

#include <string>
#include <vector>

namespace zor_reflect {

/// The bits of java.lang.reflect.Modifier and of the class file's access
/// flags that zor-reflect reads, as the reflection helpers give them (a
/// member's modifiers, Class.getModifiers() for a class).
namespace modifier {
constexpr int kPublic = 0x0001;
constexpr int kPrivate = 0x0002;
constexpr int kProtected = 0x0004;
constexpr int kStatic = 0x0008;
constexpr int kFinal = 0x0010;
constexpr int kBridge = 0x0040;   ///< a method's; a field's volatile
constexpr int kVarargs = 0x0080;  ///< a method's; a field's transient
constexpr int kNative = 0x0100;
constexpr int kInterface = 0x0200;  ///< a class's
constexpr int kAbstract = 0x0400;
constexpr int kSynthetic = 0x1000;
}  // namespace modifier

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
