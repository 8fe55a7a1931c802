#include "run_inputs.h"

#include <filesystem>
#include <system_error>

#include "class_archive.h"
#include "class_path.h"
#include "failure.h"
#include "platform.h"

namespace zor_reflect {

namespace fs = std::filesystem;

std::vector<RunInput> runInputs(const std::string& classPath, const std::string& helperJar) {
  std::vector<RunInput> inputs;
  for (const std::string& entry : classPathEntries(expandWildcards(classPath))) {
    if (!entry.empty()) inputs.push_back({entry, "the class path entry"});
  }
  const std::string archive = classArchiveFor(helperJar);
  inputs.push_back({helperJar, "the helper jar"});
  inputs.push_back({archive, "the helper classes' class-data archive"});
  inputs.push_back({archiveRecordFor(archive), "the record of the class-data archive"});
  try {
    inputs.push_back({findJvmLibrary(), "the Java VM library"});
  } catch (const Failure&) {
    // No VM to start: the run fails on that before it writes anything.
  }
  return inputs;
}

const RunInput* inputNamedBy(const std::string& output, const std::vector<RunInput>& inputs) {
  const fs::path out = fs::u8path(output);
  std::error_code error;
  const fs::path outNormal = fs::weakly_canonical(fs::absolute(out, error), error);
  for (const RunInput& input : inputs) {
    const fs::path in = fs::u8path(input.path);
    if (fs::equivalent(out, in, error)) return &input;
    // A path that does not exist yet is an input all the same: the run
    // looks for it (a class path entry, the archive it may write).
    const fs::path inNormal = fs::weakly_canonical(fs::absolute(in, error), error);
    if (!outNormal.empty() && outNormal == inNormal) return &input;
  }
  return nullptr;
}

}  // namespace zor_reflect
