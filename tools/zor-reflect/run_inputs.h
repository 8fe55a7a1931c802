// The files a run reads, so that gen's output file is never one of them.
#pragma once

#include <string>
#include <vector>

namespace zor_reflect {

/// A file the run reads, and what it is to the run, for a message.
struct RunInput {
  std::string path;  ///< UTF-8
  std::string what;  ///< "the class path entry", "the helper jar", ...
};

/// The inputs of a run: each entry of the class path (its wildcards
/// expanded; empty entries, the working folder, left out), the helper jar,
/// its class-data archive and the archive's record, and the Java VM library
/// when one can be found.
std::vector<RunInput> runInputs(const std::string& classPath, const std::string& helperJar);

/// The first of `inputs` that `output` names: the same file (through links
/// too) when both exist, else the same path once made absolute and normal.
/// Null when it names none.
const RunInput* inputNamedBy(const std::string& output, const std::vector<RunInput>& inputs);

}  // namespace zor_reflect
