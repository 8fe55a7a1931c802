/*
 * Turns the session's entry for a class into its type and VM-given name, throwing a recorded
 * failure first; a null type is returned with an empty name.
 */
#include "loaded_class.h"

#include <zor_ebutil/zor_ebutil.h>

#include "failure.h"

namespace zor_reflect {

LoadedClass loadClass(Session& session, const std::string& className) {
  const ClassEntry& entry = session.lookUp(className);
  if (!entry.failure.empty()) throw Failure{entry.failure};
  LoadedClass loaded;
  loaded.type = entry.type;
  if (loaded.type != nullptr) {
    char* name = cJBReflUtil::getObjectClassName(session.env(), loaded.type);
    if (name == nullptr) throw Failure{"cannot tell the name of class " + className};
    // Copied into the string because the buffer is freed next.
    loaded.name = name;
    cJBJNI::freeMemory(name);
  }
  return loaded;
}

}  // namespace zor_reflect
