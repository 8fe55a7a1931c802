#include "whole_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

#if defined(_WIN32)
#  include <fcntl.h>
#  include <io.h>
#  include <process.h>
#  include <sys/stat.h>
#  include <windows.h>
#else
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace zor_reflect {

namespace fs = std::filesystem;

namespace {

// ---- the system's calls, one small version per platform ------------------------

#if defined(_WIN32)
int openNew(const fs::path& p) {
  return _wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int openExisting(const fs::path& p) { return _wopen(p.c_str(), _O_WRONLY | _O_BINARY); }
int writeSome(int fd, const char* data, size_t size) {
  return _write(fd, data, static_cast<unsigned>(size > 0x40000000 ? 0x40000000 : size));
}
int syncFile(int fd) { return _commit(fd); }
int closeFile(int fd) { return _close(fd); }
int processId() { return _getpid(); }
// Windows keeps no permission bits of this kind, and cannot sync a folder.
void keepPermissions(int, const fs::path&) {}
void syncFolder(const fs::path&) {}
// Replaces an existing file, which rename() on Windows would refuse.
bool replace(const fs::path& from, const fs::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
std::string lastReplaceError() { return std::system_category().message(static_cast<int>(GetLastError())); }
#else
int openNew(const fs::path& p) { return open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }
int openExisting(const fs::path& p) { return open(p.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY); }
ssize_t writeSome(int fd, const char* data, size_t size) { return ::write(fd, data, size); }
int syncFile(int fd) { return fsync(fd); }
int closeFile(int fd) { return close(fd); }
int processId() { return static_cast<int>(getpid()); }
// The file that replaces another has its permission bits; the rest of its
// mode (set-ID bits) and its owner are not carried over.
void keepPermissions(int fd, const fs::path& old) {
  struct stat status {};
  if (stat(old.c_str(), &status) == 0) fchmod(fd, status.st_mode & 0777);
}
// The rename is in the folder's own data: synced too, so that it survives a
// crash. A folder that cannot be synced (some file systems) leaves the file
// in place all the same.
void syncFolder(const fs::path& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}
bool replace(const fs::path& from, const fs::path& to) { return std::rename(from.c_str(), to.c_str()) == 0; }
std::string lastReplaceError() { return std::strerror(errno); }
#endif

// ---- the temporary file that a signal removes -----------------------------------
// A process writes one output file at a time. Its temporary file's name is
// published here for the handler of the signals that end a process (the Java
// VM's own handlers, which end it by way of System.exit, would leave the file
// behind); the handler removes it and then lets the signal end the process as
// it would have. It reads only these atomics: nothing in it allocates.

std::atomic<bool> g_fileOpen{false};
std::atomic<const fs::path::value_type*> g_doomed{nullptr};

#if defined(_WIN32)
// Windows removes no file that is open, and runs the handler on a thread of
// its own: the handler closes the file first.
std::atomic<int> g_doomedFd{-1};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM};
using Disposition = void (*)(int);
Disposition g_previous[2];
bool g_installed[2];

void removeDoomedAndEnd(int sig) {
  const int fd = g_doomedFd.exchange(-1);
  if (fd >= 0) _close(fd);
  if (const wchar_t* name = g_doomed.exchange(nullptr)) _wunlink(name);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void armSignals() {
  for (size_t i = 0; i < 2; ++i) {
    g_previous[i] = std::signal(kEndingSignals[i], removeDoomedAndEnd);
    g_installed[i] = g_previous[i] != SIG_IGN && g_previous[i] != SIG_ERR;
    if (g_previous[i] == SIG_IGN) std::signal(kEndingSignals[i], SIG_IGN);
  }
}

void disarmSignals() {
  for (size_t i = 0; i < 2; ++i) {
    if (g_installed[i]) std::signal(kEndingSignals[i], g_previous[i]);
    g_installed[i] = false;
  }
}
#else
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[3];
bool g_installed[3];

// Installed with SA_RESETHAND: the signal is taken back to its default
// action as the handler starts, and the raise() below is that action once
// the handler returns.
void removeDoomedAndEnd(int sig) {
  if (const char* name = g_doomed.exchange(nullptr)) unlink(name);
  raise(sig);
}

void armSignals() {
  struct sigaction action {};
  action.sa_handler = removeDoomedAndEnd;
  sigemptyset(&action.sa_mask);
  for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
  action.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < 3; ++i) {
    g_installed[i] = false;
    if (sigaction(kEndingSignals[i], nullptr, &g_previous[i]) != 0) continue;
    const bool ignored = (g_previous[i].sa_flags & SA_SIGINFO) == 0 && g_previous[i].sa_handler == SIG_IGN;
    if (!ignored) g_installed[i] = sigaction(kEndingSignals[i], &action, nullptr) == 0;
  }
}

void disarmSignals() {
  for (size_t i = 0; i < 3; ++i) {
    if (g_installed[i]) sigaction(kEndingSignals[i], &g_previous[i], nullptr);
    g_installed[i] = false;
  }
}
#endif

// The file a path leads to through its chain of symbolic links (the path
// itself when it is none); the last one may lead nowhere yet.
fs::path endOfLinks(const fs::path& path, std::string& why) {
  fs::path at = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(at, error))) return at;
    const fs::path next = fs::read_symlink(at, error);
    if (error) {
      why = error.message();
      return {};
    }
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  why = std::strerror(ELOOP);
  return {};
}

}  // namespace

WholeFile::WholeFile(const fs::path& path) : path_(path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  const fs::file_type type = status.type();
  if (type == fs::file_type::directory) fail("it is a folder");
  if (type != fs::file_type::not_found && type != fs::file_type::regular) {
    if (error) fail(error.message());
    // A device, FIFO or socket: a file beside it and a rename would put a
    // regular file in its place.
    target_ = path;
    fd_ = openExisting(path);
    if (fd_ < 0) fail(std::strerror(errno));
    return;
  }
  std::string why;
  target_ = endOfLinks(path, why);
  if (target_.empty()) fail(why);
  bool expected = false;
  if (!g_fileOpen.compare_exchange_strong(expected, true)) {
    throw std::logic_error("a second WholeFile while one is being written");
  }
  armSignals();
  armed_ = true;
  // A name of its own beside the target: exclusive creation never takes over
  // a file someone else is writing. The name is published before the file is
  // made, so that no signal comes between the two; an existing file of this
  // process's name is a leftover of an earlier process of the same ID.
  for (int n = 0; fd_ < 0 && n < 100; ++n) {
    g_doomed.store(nullptr);
    temporary_ = target_;
    temporary_ += ".tmp-" + std::to_string(processId()) + "-" + std::to_string(n);
    g_doomed.store(temporary_.c_str());
    fd_ = openNew(temporary_);
    if (fd_ < 0 && errno != EEXIST) {
      temporary_.clear();
      fail(std::strerror(errno));
    }
  }
  if (fd_ < 0) {
    temporary_.clear();
    fail("no name for a temporary file is free beside it");
  }
#if defined(_WIN32)
  g_doomedFd.store(fd_);
#endif
  if (type == fs::file_type::regular) keepPermissions(fd_, target_);
}

WholeFile::~WholeFile() { discard(); }

void WholeFile::write(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const auto wrote = writeSome(fd_, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) fail(wrote == 0 ? "nothing could be written" : std::strerror(errno));
    done += static_cast<size_t>(wrote);
  }
}

void WholeFile::commit() {
  if (temporary_.empty()) {
    const int fd = fd_;
    fd_ = -1;
    if (closeFile(fd) != 0) fail(std::strerror(errno));
    return;
  }
  if (syncFile(fd_) != 0) fail(std::strerror(errno));
#if defined(_WIN32)
  g_doomedFd.store(-1);
#endif
  const int fd = fd_;
  fd_ = -1;
  if (closeFile(fd) != 0) fail(std::strerror(errno));
  if (!replace(temporary_, target_)) fail(lastReplaceError());
  // In place: the name is no longer the temporary file's.
  g_doomed.store(nullptr);
  temporary_.clear();
  syncFolder(target_.parent_path());
  discard();
}

void WholeFile::discard() noexcept {
#if defined(_WIN32)
  g_doomedFd.store(-1);
#endif
  if (fd_ >= 0) closeFile(fd_);
  fd_ = -1;
  if (!temporary_.empty()) {
    std::error_code ignored;
    fs::remove(temporary_, ignored);
  }
  // Only once the file is gone: a signal before this removes it itself.
  if (armed_) {
    g_doomed.store(nullptr);
    disarmSignals();
    armed_ = false;
    g_fileOpen.store(false);
  }
  temporary_.clear();
}

void WholeFile::fail(const std::string& why) {
  discard();
  throw std::runtime_error("cannot write " + path_.u8string() + ": " + why);
}

void writeFileWhole(const fs::path& path, const std::string& text) {
  WholeFile file(path);
  file.write(text);
  file.commit();
}

}  // namespace zor_reflect
