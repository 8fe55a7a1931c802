// The text of --help and --version.
#pragma once

#include <string>

namespace zor_reflect {

/// The text of --help: usage, questions, options, output, exit status and the
/// environment, with the helper jar this copy takes by default.
std::string helpText(const char* argv0);

/// The line of --version.
std::string versionText();

}  // namespace zor_reflect
