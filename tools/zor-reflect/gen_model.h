// What `zor-reflect gen` writes, before it is text: for each class asked for,
// the accessors of its public constructors, methods and fields under the C++
// names they get, and the tag of every class they mention.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "member.h"

namespace zor_reflect {

/// A class asked for: its binary name (dotted), its modifiers, and every
/// member it has, declared and inherited.
struct GenClass {
  std::string binaryName;
  int modifiers = 0;
  std::vector<Member> members;
};

/// One accessor of a generated class.
struct GenAccessor {
  enum Kind { Constructor, Method, StaticMethod, Field, StaticField };
  Kind kind = Method;
  std::string javaName;        ///< the member's Java name
  std::string descriptor;      ///< its JNI descriptor
  std::string declaringClass;  ///< the class the handle looks it up in (dotted)
  std::string cppName;         ///< the C++ name: the method, `new_...` or the field's get_/set_ base
  bool settable = false;       ///< a field that is not final: it gets a set_ accessor
  bool varargs = false;        ///< a method whose last parameter is Java varargs
};

/// The C++ name of one class: its namespaces (the package) and its name.
struct GenTagName {
  std::vector<std::string> namespaces;
  std::string name;
};

/// Everything a header holds.
struct GenModel {
  /// The classes asked for, in the order asked, with their accessors.
  struct Class {
    std::string binaryName;
    std::vector<GenAccessor> accessors;
  };
  std::vector<Class> classes;
  /// Every class that a tag is written for (the classes asked for, those
  /// their accessors mention and those that declare them), by binary name;
  /// not java.lang.String, Class, Throwable and Object unless asked for,
  /// which the JNI types jstring, jclass, jthrowable and jobject stand for.
  std::map<std::string, GenTagName> tags;
};

/// The C++ identifier for a Java name: the name itself when it is a plain
/// ASCII identifier; a C++ keyword (or a macro of the headers the output
/// includes) with `_` appended; anything else (characters beyond ASCII
/// letters, digits and `_`, or a name C++ reserves: `__` inside, `_` and an
/// uppercase letter first) in JNI's escaping, as in jniEscaped.
/// Throws std::invalid_argument for text that is not modified UTF-8.
std::string cppIdentifier(const std::string& javaName);

/// The model of a header for `classes`: the public constructors (not of an
/// abstract class), methods and fields, bridge and synthetic members left
/// out, a field name that two supertypes give the class left out unless the
/// class declares it itself. Names as docs/zor-reflect.md says. Throws
/// std::invalid_argument for a member whose descriptor is malformed.
GenModel buildGenModel(const std::vector<GenClass>& classes);

}  // namespace zor_reflect
