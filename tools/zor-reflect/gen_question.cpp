#include "gen_question.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "class_facts.h"
#include "descriptors.h"
#include "failure.h"
#include "gen_header.h"
#include "gen_model.h"
#include "loaded_class.h"
#include "whole_file.h"

namespace zor_reflect {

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
      classes.push_back(std::move(c));
    } catch (cJBExcept& e) {
      throw Failure{"the reflection helper failed on " + className + ": " + session.explain(e)};
    }
  }
  std::string header;
  try {
    header = genHeader(buildGenModel(classes), q.args);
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
