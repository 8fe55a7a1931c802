// One member of a class, as the reflection helpers' member index describes
// it: what every question of zor-reflect (members, method, field, native,
// gen) answers from.
#pragma once

#include <string>
#include <vector>

namespace zor_reflect {

/// A field, constructor or method: a line of the helper's description
/// (ReflObject.describeMembers), all of it in the VM's modified UTF-8. Its
/// descriptor is taken apart once, when the member is made.
class Member {
public:
  enum Kind { Field, Constructor, Method };

  Member() = default;
  Member(Kind kind, std::string name, std::string descriptor, int modifiers, std::string declaringClass);

  /// The kind of a description's first word ("field", "ctor", "method");
  /// false for any other word.
  static bool kindOf(const std::string& word, Kind* kind);

  Kind kind = Method;
  std::string name;            ///< as declared ("<init>" for a constructor)
  int modifiers = 0;           ///< java.lang.reflect.Modifier bits, with the class file's bridge and synthetic bits
  std::string declaringClass;  ///< binary name, dotted (Class.getName())

  /// "field", "ctor" or "method".
  const char* kindWord() const;
  /// The JNI descriptor: "(I)V", or a field's type "I".
  const std::string& descriptor() const { return descriptor_; }
  /// Whether JNI reaches it with GetStatic...ID; a constructor never.
  bool isStatic() const;
  /// The field type, or the return type of a method or constructor (for a
  /// malformed descriptor, what follows its last ')').
  const std::string& type() const { return type_; }
  /// The parameters' field descriptors of a method or constructor. Throws
  /// std::invalid_argument for a descriptor that is not a method descriptor.
  const std::vector<std::string>& parameters() const;

private:
  std::string descriptor_;
  std::string type_;
  std::vector<std::string> parameters_;
  bool wellFormed_ = false;
};

}  // namespace zor_reflect
