#include "helper_jar.h"

#include <string>
#include <system_error>

#include "failure.h"
#include "platform.h"

namespace fs = std::filesystem;

namespace zor_reflect {

// The jar this copy of zor-reflect uses unless ZOR_EBUTIL_JAR says otherwise:
// the build tree's jar for the program in the build tree, else the installed
// one, relative to the program's directory.
fs::path defaultHelperJar(const char* argv0) {
  std::error_code error;
  fs::path directory = executablePath(argv0).parent_path();
  if (fs::equivalent(directory, ZOR_REFLECT_BUILD_DIR, error) && !error) return ZOR_REFLECT_BUILD_JAR;
  return (directory / ZOR_REFLECT_INSTALLED_JAR).lexically_normal();
}

std::string findHelperJar(const char* argv0) {
  std::string chosen = environment("ZOR_EBUTIL_JAR");
  std::error_code error;
  if (!chosen.empty()) {
    if (!fs::is_regular_file(chosen, error)) throw Failure{"ZOR_EBUTIL_JAR names " + chosen + ", which is not a file"};
    return chosen;
  }
  fs::path jar = defaultHelperJar(argv0);
  if (!fs::is_regular_file(jar, error)) throw Failure{"cannot find " + jar.string() + " (set ZOR_EBUTIL_JAR)"};
  return jar.string();
}

}  // namespace zor_reflect
