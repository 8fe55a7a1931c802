// Writing gen's output file so that nothing is lost: a file whole or not at
// all, a link's target instead of the link, a device or pipe as it is.
#pragma once

#include <filesystem>
#include <string>

namespace zor_reflect {

/// A file being written; what `path` names decides how:
/// - a regular file, or nothing: the text goes into a new file beside it
///   (same folder, so the rename cannot cross file systems), which commit()
///   syncs to the disk and renames over it; a file replaced so keeps its
///   permission bits. Until then the old file is as it was; the new one is
///   removed by the destructor, on any failure, and when SIGINT, SIGTERM or
///   SIGHUP ends the process (the signal then ends it as it would have; one
///   the process ignores stays ignored).
/// - a symbolic link: the same for the file at the end of its chain of
///   links (made, when the last link leads nowhere yet); the links stay.
/// - a character or block device, a FIFO or a socket: written directly,
///   opened without being created or cut (a FIFO waits for its reader); a
///   failed write (ENOSPC on /dev/full) is an error.
/// - a folder: an error.
/// Errors throw std::runtime_error whose message names `path` and the
/// system's reason. Only one WholeFile at a time may exist in a process (its
/// temporary file is the one a signal removes): a second throws
/// std::logic_error.
class WholeFile {
public:
  explicit WholeFile(const std::filesystem::path& path);
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  /// Appends `text`.
  void write(const std::string& text);
  /// Puts the file in place (the temporary one's rename), or closes the
  /// device; nothing is written after it.
  void commit();

private:
  [[noreturn]] void fail(const std::string& why);
  void discard() noexcept;

  std::filesystem::path path_;       // as given, for messages
  std::filesystem::path target_;     // the file put in place (links resolved)
  std::filesystem::path temporary_;  // beside target_; empty when written directly
  int fd_ = -1;
  bool armed_ = false;  // holds the signal handlers and the process's one slot
};

/// Writes `text` to `path` as WholeFile does.
void writeFileWhole(const std::filesystem::path& path, const std::string& text);

}  // namespace zor_reflect
