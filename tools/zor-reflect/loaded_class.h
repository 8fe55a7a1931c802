// A class that native and gen work on: loaded, and named as the VM names it.
#pragma once

#include <jni.h>

#include <string>

#include "session.h"

namespace zor_reflect {

/// A class loaded through the session (never initialised).
struct LoadedClass {
  jclass type = nullptr;  ///< the session's global reference; null: no such class
  std::string name;       ///< its binary name as the VM gives it (java.util.Map$Entry), modified UTF-8
};

/// The class of `className` (dotted, slashed or a descriptor). Throws
/// Failure for a class that cannot be loaded or whose members cannot be
/// read, and what the wrappers throw.
LoadedClass loadClass(Session& session, const std::string& className);

}  // namespace zor_reflect
