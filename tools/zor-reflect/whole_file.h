// Writing a file whole or not at all.
#pragma once

#include <filesystem>
#include <string>

namespace zor_reflect {

/// Writes `text` to `path` so that the file is either the whole of it or
/// left as it was: the text goes into a new file beside it (same folder,
/// so the rename cannot cross file systems), which is then renamed over it;
/// on any failure that file is removed again. Throws std::runtime_error
/// whose message names the file and the system's reason.
void writeFileWhole(const std::filesystem::path& path, const std::string& text);

}  // namespace zor_reflect
