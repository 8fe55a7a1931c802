#include "gen_model.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "jni_names.h"
#include "modifiers.h"

namespace zor_reflect {

namespace {

using namespace modifier;

// The parameter descriptors of a method descriptor, together.
std::string parameterText(const std::string& descriptor) {
  std::vector<std::string> parts = descriptorParts(descriptor);
  parts.pop_back();
  std::string text;
  for (const std::string& p : parts) text += p;
  return text;
}

size_t parameterCount(const std::string& descriptor) { return descriptorParts(descriptor).size() - 1; }

// The stem and the escaped parameters; the escape of an array parameter
// starts with its own '_' ("_3C"), which then is the one between them.
std::string overloadName(const std::string& stem, const std::string& descriptor) {
  return joinName(stem, jniEscaped(parameterText(descriptor)));
}

// The return descriptor of a method descriptor.
std::string returnText(const std::string& descriptor) { return descriptorParts(descriptor).back(); }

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

// How near to `type` the class that declares a member is: its place among the
// supertypes (the class itself 0), those not listed after all.
size_t distance(const GenClass& type, const std::string& declaringClass) {
  const auto at = std::find(type.supertypes.begin(), type.supertypes.end(), declaringClass);
  if (at != type.supertypes.end()) return static_cast<size_t>(at - type.supertypes.begin());
  return declaringClass == type.binaryName ? 0 : type.supertypes.size() + 1;
}

// The accessors of one class, before their C++ names.
std::vector<GenAccessor> selectAccessors(const GenClass& type) {
  std::vector<GenAccessor> methods, ctors, fields;
  std::map<std::string, size_t> methodAt;  // name and descriptor -> index in methods
  std::map<std::string, std::vector<const Member*>> fieldsByName;
  const bool instantiable = (type.modifiers & (kAbstract | kInterface)) == 0;
  for (const Member& m : type.members) {
    // A bridge the member list has is a member of its own (a public class's
    // visibility bridge): the list leaves out those that stand for a method
    // of the class. Other synthetic members are the compilers' own.
    const bool bridge = m.kind == Member::Method && (m.modifiers & kBridge) != 0;
    if ((m.modifiers & kPublic) == 0 || ((m.modifiers & kSynthetic) != 0 && !bridge)) continue;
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
    } else if (m.kind == Member::Method && m.name != "<clinit>") {
      a.kind = isStatic ? GenAccessor::StaticMethod : GenAccessor::Method;
      // One accessor per name and descriptor: the one declared nearest.
      const std::string key = m.name + m.descriptor();
      auto seen = methodAt.find(key);
      if (seen == methodAt.end()) {
        methodAt.emplace(key, methods.size());
        methods.push_back(a);
      } else if (distance(type, m.declaringClass) < distance(type, methods[seen->second].declaringClass)) {
        methods[seen->second] = a;
      }
    }
  }
  // Of the methods of one name and parameters, the one declared nearest (the
  // first return descriptor of those as near) keeps the plain name; the
  // others are named apart by their return type.
  std::map<std::string, size_t> plainAt;  // name and parameters -> index of the one named plainly
  for (size_t i = 0; i < methods.size(); ++i) {
    const std::string key = methods[i].javaName + parameterText(methods[i].descriptor);
    auto plain = plainAt.find(key);
    if (plain == plainAt.end()) {
      plainAt.emplace(key, i);
      continue;
    }
    GenAccessor& held = methods[plain->second];
    const size_t mine = distance(type, methods[i].declaringClass);
    const size_t theirs = distance(type, held.declaringClass);
    if (mine < theirs || (mine == theirs && returnText(methods[i].descriptor) < returnText(held.descriptor))) {
      held.returnVariant = true;
      plain->second = i;
    } else {
      methods[i].returnVariant = true;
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
  // parameters as a suffix. A return variant is named after the one it
  // stands beside.
  std::map<std::string, std::vector<GenAccessor*>> groups;
  std::vector<std::string> order;
  std::map<std::string, GenAccessor*> plainOf;  // name and parameters -> the one named plainly
  for (GenAccessor& a : accessors) {
    if (a.kind == GenAccessor::Field || a.kind == GenAccessor::StaticField) continue;
    if (!a.returnVariant) plainOf[a.javaName + parameterText(a.descriptor)] = &a;
    if (a.returnVariant) continue;
    const std::string key = a.kind == GenAccessor::Constructor ? std::string("<init>") : a.javaName;
    if (groups.find(key) == groups.end()) order.push_back(key);
    groups[key].push_back(&a);
  }
  std::set<std::string> used = {structName, "binaryName", "jniType"};
  // A name already taken gets a number: "_2", "_3"... ("2" after a '_').
  auto claim = [&used](const std::string& wanted) {
    std::string name = wanted;
    for (int n = 2; used.count(name) != 0; ++n) name = finishedName(joinName(wanted, std::to_string(n)));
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
      const std::string stem = ctor ? std::string("new") : memberStem(key);
      for (GenAccessor* a : group) a->cppName = claim(finishedName(overloadName(stem, a->descriptor)));
    }
  }
  // Return variants: the name of the one they stand beside, "R" and the
  // escaped return type (copyOf_RLcom_google_common_collect_ImmutableSet_2).
  for (GenAccessor& a : accessors) {
    if (!a.returnVariant) continue;
    const GenAccessor* plain = plainOf.at(a.javaName + parameterText(a.descriptor));
    a.cppName = claim(finishedName(joinName(plain->cppName, "R" + jniEscaped(returnText(a.descriptor)))));
  }
  // Fields: get_NAME, and set_NAME for those that are not final.
  for (GenAccessor& a : accessors) {
    if (a.kind != GenAccessor::Field && a.kind != GenAccessor::StaticField) continue;
    const std::string wanted = memberStem(a.javaName);
    std::string stem = wanted;
    auto getter = [](const std::string& s) { return finishedName(joinName("get", s)); };
    auto setter = [](const std::string& s) { return finishedName(joinName("set", s)); };
    for (int n = 2; used.count(getter(stem)) != 0 || used.count(setter(stem)) != 0; ++n) {
      stem = joinName(wanted, std::to_string(n));
    }
    a.cppName = getter(stem);
    a.setterName = setter(stem);
    used.insert(a.cppName);
    used.insert(a.setterName);
  }
}

// The C++ names of the tags: package parts as namespaces, the rest of the
// binary name as a struct (gen_names.h). Each depends on its Java name
// alone, so that headers generated apart name a class alike.
void nameTags(std::map<std::string, GenTagName>& tags) {
  for (auto& [binary, tag] : tags) {
    const size_t dot = binary.rfind('.');
    std::string package = dot == std::string::npos ? "" : binary.substr(0, dot);
    tag.namespaces.clear();
    while (!package.empty()) {
      const size_t end = package.find('.');
      tag.namespaces.push_back(namespaceName(package.substr(0, end), tag.namespaces.empty()));
      package = end == std::string::npos ? "" : package.substr(end + 1);
    }
    tag.name = structName(binary.substr(dot == std::string::npos ? 0 : dot + 1));
  }
}

}  // namespace

GenModel buildGenModel(const std::vector<GenClass>& classes, const ThrowableTest& isThrowable) {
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
  for (auto& [binary, tag] : model.tags) {
    if (binary != "java.lang.Throwable" && isThrowable && isThrowable(binary)) tag.jniType = "jthrowable";
  }
  for (GenModel::Class& c : model.classes) nameAccessors(c.accessors, model.tags[c.binaryName].name);
  return model;
}

}  // namespace zor_reflect
