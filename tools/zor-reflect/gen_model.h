// What `zor-reflect gen` writes, before it is text: for each class asked for,
// the accessors of its public constructors, methods and fields under the C++
// names they get, and the tag of every class they mention.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gen_names.h"
#include "jni_names.h"
#include "member.h"

namespace zor_reflect {

/// A class asked for: its binary name (dotted), its modifiers, every member
/// it has, declared and inherited, and its supertypes nearest first (the
/// class, its superclasses, then its interfaces, each before those it
/// extends), by which a member declared nearer is told from one it hides.
struct GenClass {
  std::string binaryName;
  int modifiers = 0;
  std::vector<Member> members;
  std::vector<std::string> supertypes;
};

/// One accessor of a generated class.
struct GenAccessor {
  enum Kind { Constructor, Method, StaticMethod, Field, StaticField };
  Kind kind = Method;
  std::string javaName;        ///< the member's Java name
  std::string descriptor;      ///< its JNI descriptor
  std::string declaringClass;  ///< the class the handle looks it up in (dotted)
  std::string cppName;         ///< the C++ name: the method, `new_...` or the field's get_ accessor
  std::string setterName;      ///< a field's set_ accessor, when it is not final
  bool settable = false;       ///< a field that is not final: it gets a set_ accessor
  /// A method with the name and parameters of one declared nearer (or sorted
  /// before it) but another return type: named apart by its return type.
  bool returnVariant = false;
  bool varargs = false;        ///< a method whose last parameter is Java varargs
};

/// The C++ name of one class: its namespaces (the package) and its name, and
/// the JNI type of its values ("jthrowable" for Throwable's subclasses, ""
/// for jobject).
struct GenTagName {
  std::vector<std::string> namespaces;
  std::string name;
  std::string jniType;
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

/// The model of a header for `classes`: the public constructors (not of an
/// abstract class), methods and fields, synthetic members left out but for
/// the bridge methods the member list has, a field name that two supertypes give the class left out unless the
/// class declares it itself. Every method of its own name and descriptor
/// gets an accessor: of those of one name and parameters, the one declared
/// nearest keeps the name, the others are named apart by their return type.
/// `isThrowable` tells the classes whose values are jthrowable (none when it
/// is empty). Names as gen_names.h and docs/zor-reflect.md say. Throws
/// std::invalid_argument for a member whose descriptor is malformed.
GenModel buildGenModel(const std::vector<GenClass>& classes, const ThrowableTest& isThrowable = {});

}  // namespace zor_reflect
