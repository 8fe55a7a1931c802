// The answer to `zor-reflect native CLASS`: the native methods a class
// declares, with their JNI function names and C prototypes, as text, JSON or
// a RegisterNatives table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "jni_names.h"

namespace zor_reflect {

/// One native method and what its C side needs.
struct NativeEntry {
  Member method;
  std::string shortName;  ///< Java_pkg_Class_name
  std::string longName;   ///< the short name, "__" and the escaped parameters
  std::string function;   ///< the one javac -h takes: long for a native overload, else short
  std::string prototype;  ///< the C prototype of `function`, on one line
};

/// The native methods among `members`, the members that one class declares
/// (their declaring class is the binary name the VM names the class by), in
/// the order given. Throws std::invalid_argument for a malformed descriptor.
std::vector<NativeEntry> nativeEntries(const std::vector<Member>& members, const ThrowableTest& isThrowable);

/// Text of modified UTF-8 made ready for output (the tool's escaping).
using TextFormat = std::function<std::string(const std::string&)>;

/// Key-value blocks, one per entry, a blank line between them: name,
/// descriptor, static, shortName, longName, prototype. `text` formats the
/// Java name and descriptor.
std::string nativeText(const std::vector<NativeEntry>& entries, const TextFormat& text);

/// One JSON object per line and entry, with the keys of the text and
/// "class" first; `json` makes a JSON string of a text.
std::string nativeJson(const std::string& className, const std::vector<NativeEntry>& entries,
                       const TextFormat& json);

/// C (and C++) source for RegisterNatives: the prototypes, in extern "C" for
/// C++, and a `static const JNINativeMethod natives_<escaped class>[]` of
/// name, descriptor and function for each entry.
std::string nativeRegisterTable(const std::string& className, const std::vector<NativeEntry>& entries);

}  // namespace zor_reflect
