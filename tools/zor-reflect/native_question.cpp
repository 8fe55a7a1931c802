#include "native_question.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "answer.h"
#include "class_facts.h"
#include "failure.h"
#include "loaded_class.h"
#include "native_answer.h"
#include "render.h"
#include "text.h"

namespace zor_reflect {

int answerNative(Session& session, const Question& q, const Options& options, Output& out) {
  const std::string& className = q.args[0];
  JNIEnv* env = session.env();
  try {
    const LoadedClass loaded = loadClass(session, className);
    std::vector<NativeEntry> entries;
    if (loaded.type != nullptr) {
      // The members the class declares (a native method is never a bridge).
      const std::vector<Member> members =
          session.members(loaded.type, nullptr, cJBReflFlags::METHODNAME_MATCH_EXACTCASE);
      // Throwable and its subclasses are jthrowable in a prototype, as javac
      // has them; a class that cannot be loaded is a plain jobject.
      auto isThrowable = [&](const std::string& name) {
        const ClassEntry& entry = session.lookUp(name);
        return entry.type != nullptr && isThrowableClass(env, entry.type);
      };
      entries = nativeEntries(members, isThrowable);
    }
    if (entries.empty()) {
      Answer answer;
      answer.echo("class", className);
      answer.exists("classExists", loaded.type != nullptr);
      out.write(render(answer, options.json));
      return 1;
    }
    if (options.registerTable) {
      out.write(nativeRegisterTable(loaded.name, entries));
    } else if (options.json) {
      out.write(nativeJson(loaded.name, entries, [](const std::string& t) { return jsonString(t); }));
    } else {
      out.write(nativeText(entries, [](const std::string& t) { return plainText(t); }));
    }
    return 0;
  } catch (cJBExcept& e) {
    throw Failure{"the reflection helper failed on " + className + ": " + session.explain(e)};
  } catch (const std::invalid_argument& e) {
    throw Failure{"cannot describe the native methods of " + className + ": " + e.what()};
  }
}

}  // namespace zor_reflect
