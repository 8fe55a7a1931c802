/*
 * Creates a new file, fills it, closes it and only then moves it onto the target path, so a reader
 * of that path never meets half-written text. Each platform branch defines the same set of small
 * helpers, which lets writeFileWhole keep one body for both. Errors leave through fail, which
 * throws, so cleanup has to come before that call.
 */
#include "whole_file.h"

#include <cerrno>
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
#  include <unistd.h>
#endif

namespace zor_reflect {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
int openNew(const fs::path& p) {
  // Binary mode keeps the C runtime from turning each "\n" into "\r\n".
  return _wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int writeSome(int fd, const char* data, size_t size) {
  // _write returns an int, so the cap of 1 GiB keeps the count positive; the caller's loop sends
  // the rest.
  return _write(fd, data, static_cast<unsigned>(size > 0x40000000 ? 0x40000000 : size));
}
int closeFile(int fd) { return _close(fd); }
int processId() { return _getpid(); }
// Replaces an existing file, which rename() on Windows would refuse.
bool replace(const fs::path& from, const fs::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
#else
int openNew(const fs::path& p) { return open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }
ssize_t writeSome(int fd, const char* data, size_t size) { return write(fd, data, size); }
int closeFile(int fd) { return close(fd); }
int processId() { return static_cast<int>(getpid()); }
bool replace(const fs::path& from, const fs::path& to) { return std::rename(from.c_str(), to.c_str()) == 0; }
#endif

[[noreturn]] void fail(const fs::path& path, const std::string& why) {
  throw std::runtime_error("cannot write " + path.u8string() + ": " + why);
}

}  // namespace

void writeFileWhole(const fs::path& path, const std::string& text) {
  // A name of its own beside the target: exclusive creation never takes over
  // a file someone else is writing.
  fs::path temporary;
  int fd = -1;
  // Only a taken name leads to another try: process 42 writing "a.txt" tries "a.txt.tmp-42-0",
  // then "a.txt.tmp-42-1".
  for (int n = 0; fd < 0 && n < 100; ++n) {
    temporary = path;
    temporary += ".tmp-" + std::to_string(processId()) + "-" + std::to_string(n);
    fd = openNew(temporary);
    if (fd < 0 && errno != EEXIST) fail(path, std::strerror(errno));
  }
  if (fd < 0) fail(path, "no name for a temporary file is free beside it");
  size_t done = 0;
  // A write may take fewer bytes than offered; empty text skips the loop and gives an empty file.
  while (done < text.size()) {
    const auto wrote = writeSome(fd, text.data() + done, text.size() - done);
    if (wrote <= 0) {
      // Copied first, since closing and removing may change errno.
      const std::string why = std::strerror(errno);
      closeFile(fd);
      std::error_code ignored;
      fs::remove(temporary, ignored);
      fail(path, why);
    }
    done += static_cast<size_t>(wrote);
  }
  // Some write errors surface only at close, so its result is checked before the target is
  // touched.
  if (closeFile(fd) != 0) {
    const std::string why = std::strerror(errno);
    std::error_code ignored;
    fs::remove(temporary, ignored);
    fail(path, why);
  }
  if (!replace(temporary, path)) {
#if defined(_WIN32)
    const std::string why = std::system_category().message(static_cast<int>(GetLastError()));
#else
    const std::string why = std::strerror(errno);
#endif
    std::error_code ignored;
    fs::remove(temporary, ignored);
    fail(path, why);
  }
}

}  // namespace zor_reflect
