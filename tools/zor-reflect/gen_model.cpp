#include "gen_model.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "jni_names.h"
#include "modifiers.h"

namespace zor_reflect {

namespace {

using namespace modifier;

// The words C++17 (and C++20, so that the header stays valid there) keeps for
// itself, its alternative tokens, and the object-like macros of the headers
// the generated header includes (jni.h and the standard ones).
const std::set<std::string>& reservedWords() {
  static const std::set<std::string> words = {
      "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
      "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const",
      "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return",
      "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
      "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
      "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
      "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
      "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
      "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
      "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
      // macros
      "NULL", "EOF", "errno", "stdin", "stdout", "stderr", "JNIEXPORT", "JNIIMPORT", "JNICALL",
      "JNI_FALSE", "JNI_TRUE", "JNI_COMMIT", "JNI_ABORT", "JNI_OK", "JNI_ERR", "JNI_EDETACHED",
      "JNI_EVERSION", "JNI_ENOMEM", "JNI_EEXIST", "JNI_EINVAL"};
  return words;
}

bool isPlainIdentifier(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum && c != '_') return false;
  }
  // C++ reserves these everywhere.
  return name.find("__") == std::string::npos && !(name[0] == '_' && name.size() > 1 && name[1] >= 'A' && name[1] <= 'Z');
}

// A Java name as a C++ identifier without the keyword rule: for the stems
// that a suffix or prefix follows, which no keyword can be.
std::string identifierStem(const std::string& javaName) {
  return isPlainIdentifier(javaName) ? javaName : jniEscaped(javaName);
}

// The parameter descriptors of a method descriptor, together.
std::string parameterText(const std::string& descriptor) {
  std::vector<std::string> parts = descriptorParts(descriptor);
  parts.pop_back();
  std::string text;
  for (const std::string& p : parts) text += p;
  return text;
}

size_t parameterCount(const std::string& descriptor) { return descriptorParts(descriptor).size() - 1; }

// "stem_" and the escaped parameters; the escape of an array parameter
// starts with its own '_' ("_3C"), which then is the one between them.
std::string overloadName(const std::string& stem, const std::string& descriptor) {
  const std::string escaped = jniEscaped(parameterText(descriptor));
  return stem + (escaped.rfind('_', 0) == 0 ? "" : "_") + escaped;
}

// The class named by a field descriptor ("Lpkg/A;", "[[Lpkg/A;"), dotted; "" for primitives.
std::string classOfType(const std::string& type) {
  size_t i = 0;
  while (i < type.size() && type[i] == '[') ++i;
  if (i >= type.size() || type[i] != 'L') return "";
  std::string name = type.substr(i + 1, type.size() - i - 2);
  std::replace(name.begin(), name.end(), '/', '.');
  return name;
}

bool isJniTyped(const std::string& binaryName) {
  return binaryName == "java.lang.String" || binaryName == "java.lang.Class" ||
         binaryName == "java.lang.Throwable" || binaryName == "java.lang.Object";
}

// The accessors of one class, before their C++ names.
std::vector<GenAccessor> selectAccessors(const GenClass& type) {
  std::vector<GenAccessor> methods, ctors, fields;
  std::map<std::string, size_t> methodAt;  // name and parameters -> index in methods
  std::map<std::string, std::vector<const Member*>> fieldsByName;
  const bool instantiable = (type.modifiers & (kAbstract | kInterface)) == 0;
  for (const Member& m : type.members) {
    if ((m.modifiers & kPublic) == 0 || (m.modifiers & kSynthetic) != 0) continue;
    if (m.kind == Member::Field) {
      fieldsByName[m.name].push_back(&m);
      continue;
    }
    const bool isStatic = (m.modifiers & kStatic) != 0;
    GenAccessor a;
    a.javaName = m.name;
    a.descriptor = m.descriptor();
    a.declaringClass = m.declaringClass;
    a.varargs = (m.modifiers & kVarargs) != 0;
    if (m.kind == Member::Constructor) {
      if (!instantiable) continue;
      a.kind = GenAccessor::Constructor;
      ctors.push_back(a);
    } else if (m.kind == Member::Method && (m.modifiers & kBridge) == 0 && m.name != "<clinit>") {
      a.kind = isStatic ? GenAccessor::StaticMethod : GenAccessor::Method;
      const std::string key = m.name + parameterText(m.descriptor());
      auto seen = methodAt.find(key);
      if (seen == methodAt.end()) {
        methodAt.emplace(key, methods.size());
        methods.push_back(a);
      } else if (m.declaringClass == type.binaryName) {
        methods[seen->second] = a;  // the class's own declaration comes first
      }
    }
  }
  for (const auto& [name, candidates] : fieldsByName) {
    const Member* chosen = candidates.size() == 1 ? candidates[0] : nullptr;
    for (const Member* c : candidates) {
      if (c->declaringClass == type.binaryName) chosen = c;
    }
    if (chosen == nullptr) continue;  // two supertypes give it: Java calls the name ambiguous
    GenAccessor a;
    a.kind = (chosen->modifiers & kStatic) != 0 ? GenAccessor::StaticField : GenAccessor::Field;
    a.javaName = chosen->name;
    a.descriptor = chosen->descriptor();
    a.declaringClass = chosen->declaringClass;
    a.settable = (chosen->modifiers & kFinal) == 0;
    fields.push_back(a);
  }
  std::vector<GenAccessor> all = methods;
  all.insert(all.end(), ctors.begin(), ctors.end());
  all.insert(all.end(), fields.begin(), fields.end());
  return all;
}

// The C++ names of the accessors of one class whose struct is `structName`.
void nameAccessors(std::vector<GenAccessor>& accessors, const std::string& structName) {
  // Methods of one Java name (and the constructors, under "new") share one
  // C++ name when their C++ parameter counts differ, else each takes its
  // parameters as a suffix.
  std::map<std::string, std::vector<GenAccessor*>> groups;
  std::vector<std::string> order;
  for (GenAccessor& a : accessors) {
    if (a.kind == GenAccessor::Field || a.kind == GenAccessor::StaticField) continue;
    const std::string key = a.kind == GenAccessor::Constructor ? std::string("<init>") : a.javaName;
    if (groups.find(key) == groups.end()) order.push_back(key);
    groups[key].push_back(&a);
  }
  std::set<std::string> used = {structName, "binaryName", "jniType"};
  // A name already taken gets a number: "_2", "_3"... ("2" after a '_').
  auto claim = [&used](const std::string& wanted) {
    std::string name = wanted;
    for (int n = 2; used.count(name) != 0; ++n) name = wanted + (wanted.back() == '_' ? "" : "_") + std::to_string(n);
    used.insert(name);
    return name;
  };
  // Names spelled as in Java are claimed first, so that an escaped name
  // ("delete_" for delete) never takes a Java name's own spelling.
  std::stable_partition(order.begin(), order.end(), [](const std::string& key) {
    return key != "<init>" && cppIdentifier(key) == key;
  });
  for (const std::string& key : order) {
    std::vector<GenAccessor*>& group = groups[key];
    std::set<size_t> arities;
    bool shared = false;
    for (GenAccessor* a : group) {
      const size_t arity = parameterCount(a->descriptor) + (a->kind == GenAccessor::Method ? 1 : 0);
      shared = shared || !arities.insert(arity).second;
    }
    const bool ctor = key == "<init>";
    if (!shared) {
      const std::string name = claim(ctor ? std::string("new_") : cppIdentifier(key));
      for (GenAccessor* a : group) a->cppName = name;
    } else {
      const std::string stem = ctor ? std::string("new") : identifierStem(key);
      for (GenAccessor* a : group) a->cppName = claim(overloadName(stem, a->descriptor));
    }
  }
  // Fields: get_NAME, and set_NAME for those that are not final.
  for (GenAccessor& a : accessors) {
    if (a.kind != GenAccessor::Field && a.kind != GenAccessor::StaticField) continue;
    const std::string wanted = identifierStem(a.javaName);
    std::string stem = wanted;
    for (int n = 2; used.count("get_" + stem) != 0 || used.count("set_" + stem) != 0; ++n) {
      stem = wanted + (wanted.back() == '_' ? "" : "_") + std::to_string(n);
    }
    used.insert("get_" + stem);
    used.insert("set_" + stem);
    a.cppName = stem;
  }
}

// The C++ names of the tags: package parts as namespaces, the rest of the
// binary name with '$' as '_'. Names that come out alike, or like a
// namespace beside them, are told apart.
void nameTags(std::map<std::string, GenTagName>& tags) {
  std::map<std::vector<std::string>, std::map<std::string, std::vector<std::string>>> byScope;
  std::set<std::vector<std::string>> namespaces;
  for (auto& [binary, tag] : tags) {
    const size_t dot = binary.rfind('.');
    std::string package = dot == std::string::npos ? "" : binary.substr(0, dot);
    tag.namespaces.clear();
    while (!package.empty()) {
      const size_t end = package.find('.');
      tag.namespaces.push_back(cppIdentifier(package.substr(0, end)));
      package = end == std::string::npos ? "" : package.substr(end + 1);
      namespaces.insert(tag.namespaces);
    }
    const std::string simple = binary.substr(dot == std::string::npos ? 0 : dot + 1);
    std::string flat = simple;
    std::replace(flat.begin(), flat.end(), '$', '_');
    tag.name = isPlainIdentifier(flat) ? cppIdentifier(flat) : jniEscaped(simple);
    byScope[tag.namespaces][tag.name].push_back(binary);
  }
  for (auto& [scope, names] : byScope) {
    for (auto& [name, binaries] : names) {
      for (const std::string& binary : binaries) {
        GenTagName& tag = tags[binary];
        if (binaries.size() > 1) tag.name = jniEscaped(binary.substr(binary.rfind('.') + 1));
        std::vector<std::string> asNamespace = scope;
        asNamespace.push_back(tag.name);
        while (namespaces.count(asNamespace) != 0) {
          tag.name += '_';
          asNamespace.back() = tag.name;
        }
      }
    }
  }
}

}  // namespace

std::string cppIdentifier(const std::string& javaName) {
  if (!isPlainIdentifier(javaName)) return jniEscaped(javaName);
  return reservedWords().count(javaName) != 0 ? javaName + "_" : javaName;
}

GenModel buildGenModel(const std::vector<GenClass>& classes) {
  GenModel model;
  for (const GenClass& type : classes) model.tags[type.binaryName];
  for (const GenClass& type : classes) {
    GenModel::Class out;
    out.binaryName = type.binaryName;
    out.accessors = selectAccessors(type);
    for (const GenAccessor& a : out.accessors) {
      std::vector<std::string> types;
      if (a.kind == GenAccessor::Field || a.kind == GenAccessor::StaticField) {
        types.push_back(a.descriptor);
      } else {
        types = descriptorParts(a.descriptor);
      }
      types.push_back("L" + a.declaringClass + ";");
      for (const std::string& t : types) {
        const std::string name = classOfType(t);
        if (!name.empty() && !isJniTyped(name)) model.tags[name];
      }
    }
    model.classes.push_back(std::move(out));
  }
  nameTags(model.tags);
  for (GenModel::Class& c : model.classes) nameAccessors(c.accessors, model.tags[c.binaryName].name);
  return model;
}

}  // namespace zor_reflect
