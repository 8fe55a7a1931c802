#include "gen_question.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <zor_ebutil/zor_ebutil.h>

#include "class_facts.h"
#include "describer.h"
#include "descriptors.h"
#include "failure.h"
#include "gen_header.h"
#include "gen_model.h"
#include "loaded_class.h"
#include "whole_file.h"

namespace zor_reflect {

namespace {

std::string classNameOf(JNIEnv* env, jclass type) {
  static const cJBMethod<jclass, jstring()> getName("getName");
  return takeText(env, getName(env, type).release());
}

// The supertypes of `type`, nearest first: the class and its superclasses,
// then every interface it has, each before those it extends (one with more
// supertypes of its own comes first: an interface has fewer than any that
// extends it).
std::vector<std::string> supertypesOf(JNIEnv* env, jclass type) {
  static const cJBMethod<jclass, jclass()> getSuperclass("getSuperclass");
  static const cJBMethod<jclass, cJBArrayOf<jclass>()> getInterfaces("getInterfaces");
  std::vector<std::string> out;
  std::map<std::string, std::set<std::string>> interfaces;  // each interface -> all it extends, itself too
  // Adds the interfaces of `c` to `interfaces` and returns their names.
  std::function<std::set<std::string>(jclass)> collect = [&](jclass c) {
    std::set<std::string> names;
    cJBLocalRef<jobjectArray> direct = getInterfaces(env, c);
    const jsize count = cJBJNI::GetArrayLength(env, direct.get());
    for (jsize i = 0; i < count; ++i) {
      cJBLocalRef<jclass> each(
          env, static_cast<jclass>(cJBJNI::GetObjectArrayElement(env, direct.get(), i, cJBJNI::LOCAL_REF, "zor-reflect")));
      const std::string name = classNameOf(env, each.get());
      if (interfaces.count(name) == 0) {
        std::set<std::string> closure = collect(each.get());
        closure.insert(name);
        interfaces[name] = closure;
      }
      names.insert(interfaces[name].begin(), interfaces[name].end());
    }
    return names;
  };
  cJBLocalRef<jclass> c(env, static_cast<jclass>(cJBJNI::NewLocalRef(env, type, "zor-reflect")));
  while (c.get() != nullptr) {
    out.push_back(classNameOf(env, c.get()));
    collect(c.get());
    c = getSuperclass(env, c);
  }
  std::vector<std::string> ordered;
  for (const auto& [name, closure] : interfaces) ordered.push_back(name);
  std::stable_sort(ordered.begin(), ordered.end(), [&](const std::string& a, const std::string& b) {
    return interfaces[a].size() > interfaces[b].size();
  });
  out.insert(out.end(), ordered.begin(), ordered.end());
  return out;
}

}  // namespace

int answerGen(Session& session, const Question& q, const Options& options, Output& out) {
  std::vector<GenClass> classes;
  for (const std::string& className : q.args) {
    try {
      const LoadedClass loaded = loadClass(session, className);
      if (loaded.type == nullptr) {
        throw Failure{"cannot load class " + className + ": java.lang.ClassNotFoundException: " + binaryName(className)};
      }
      // A class named twice (java.lang.String, java/lang/String) is written once.
      const bool seen = std::any_of(classes.begin(), classes.end(),
                                    [&](const GenClass& c) { return c.binaryName == loaded.name; });
      if (seen) continue;
      GenClass c;
      c.binaryName = loaded.name;
      c.modifiers = classModifiers(session.env(), loaded.type);
      c.members = session.publicMembers(loaded.type);
      c.supertypes = supertypesOf(session.env(), loaded.type);
      classes.push_back(std::move(c));
    } catch (cJBExcept& e) {
      throw Failure{"the reflection helper failed on " + className + ": " + session.explain(e)};
    }
  }
  // Throwable's subclasses are jthrowable, as Throwable is (a class that
  // cannot be loaded is a plain jobject).
  auto isThrowable = [&](const std::string& name) {
    try {
      const ClassEntry& entry = session.lookUp(name);
      return entry.type != nullptr && isThrowableClass(session.env(), entry.type);
    } catch (cJBExcept& e) {
      throw Failure{"the reflection helper failed on " + name + ": " + session.explain(e)};
    }
  };
  std::string header;
  try {
    header = genHeader(buildGenModel(classes, isThrowable), q.args);
  } catch (const std::invalid_argument& e) {
    throw Failure{std::string("cannot write accessors: ") + e.what()};
  }
  if (!options.outputGiven) {
    out.write(header);
    return 0;
  }
  try {
    writeFileWhole(std::filesystem::u8path(options.output), header);
  } catch (const std::exception& e) {
    throw Failure{e.what()};
  }
  return 0;
}

}  // namespace zor_reflect
