// The helper jar: the one ZOR_EBUTIL_JAR names, else the build tree's or the
// installed one.
#pragma once

#include <filesystem>
#include <string>

namespace zor_reflect {

/// The jar this copy of zor-reflect uses unless ZOR_EBUTIL_JAR says
/// otherwise: the build tree's for the program in the build tree, else the
/// installed one, relative to the program's directory.
std::filesystem::path defaultHelperJar(const char* argv0);

/// The helper jar to use: ZOR_EBUTIL_JAR, else defaultHelperJar(). Throws
/// Failure when it is not a file.
std::string findHelperJar(const char* argv0);

}  // namespace zor_reflect
