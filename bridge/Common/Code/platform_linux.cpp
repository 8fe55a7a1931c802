// The platform on Linux. There is no registry: registry reads consult a
// registry file in the ".reg" text format, named by the environment variable
// ZOR_EBUTIL_REGISTRY (when set and not empty), else /etc/zor/registry.reg.
// The file is read afresh on every read; a missing or unreadable file, or
// one that is not a regular file, is an empty registry.

#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/detail/utf.h"
#include "bridge/Common/Code/detail/locator.h"
#include "bridge/Common/Code/detail/platform.h"

namespace zor_ebutil_detail {
namespace {

const char* const kRegistryVariable = "ZOR_EBUTIL_REGISTRY";
const char* const kDefaultRegistryFile = "/etc/zor/registry.reg";

// A registry file of the locator holds a handful of lines; anything larger
// is not one, and is not read.
constexpr std::size_t kLargestRegistryFile = 1 << 20;

const char* registryFilePath() {
  const char* path = std::getenv(kRegistryVariable);
  return (path != nullptr && path[0] != '\0') ? path : kDefaultRegistryFile;
}

// The whole content of the regular file at `path` into `text`. Opened
// without blocking, so that a FIFO named by mistake cannot hang the caller.
bool readRegistryFile(const char* path, std::string& text) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bool ok = false;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    text.clear();
    char chunk[4096];
    ok = true;
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        ok = false;
        break;
      }
      if (text.size() + static_cast<std::size_t>(n) > kLargestRegistryFile) {
        ok = false;
        break;
      }
      text.append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return ok;
}

// Strict UTF-8 (RFC 3629) into `out`, of `capacity` units: the shortest form
// only, no surrogates, nothing beyond U+10FFFF. Java's own modified UTF-8
// differs exactly there (U+0000 as C0 80, supplementary characters as two
// surrogates of three bytes each), so the native method never hands these
// bytes to the VM as they are. The number of units, or -1.
int decodeUtf8(const char* text, std::uint16_t* out, int capacity) {
  const std::size_t length = std::strlen(text);
  int n = 0;
  for (std::size_t i = 0; i < length;) {
    const long code = nextUtf8CodePoint(text, length, i);
    if (code < 0) return -1;
    std::uint16_t units[2];
    const int count = putUtf16(static_cast<unsigned long>(code), units);
    if (count > capacity - n) return -1;
    for (int k = 0; k < count; ++k) out[n++] = units[k];
  }
  return n;
}

class LinuxPlatform final : public Platform {
public:
  char separator() const override { return '/'; }

  const char* installLayout(int index) const override {
    return index == 0 ? "%sZOR%s/bin/%s/" : "%sZOR%sKW/bin/%s/";
  }

  int maxPath() const override { return PATH_MAX; }

  bool readRegistryValue(const char* key, const char* subkey, const char* name, char* buffer,
                         int size) const override {
    char path[512];
    const int n = subkey != nullptr ? std::snprintf(path, sizeof path, "%s\\%s", key, subkey)
                                    : std::snprintf(path, sizeof path, "%s", key);
    if (n < 0 || n >= static_cast<int>(sizeof path)) return false;
    try {
      std::string text;
      if (!readRegistryFile(registryFilePath(), text)) return false;
      return findRegistryFileValue(text.data(), text.size(), path, name, buffer, size);
    } catch (...) {
      return false;  // out of memory: nothing can be read
    }
  }

  int executablePath(char* buffer, int size) const override {
    if (size <= 0) return 0;
    const ssize_t n = ::readlink("/proc/self/exe", buffer, static_cast<std::size_t>(size));
    // A link that fills the buffer may have been cut short.
    if (n <= 0 || n >= size) {
      buffer[0] = '\0';
      return 0;
    }
    buffer[n] = '\0';
    return static_cast<int>(n);
  }

  bool endsInSeparator(const char* dir) const override { return lastByteIsSeparator(dir); }

  void cutAtLastSeparator(char* path) const override {
    char* last = std::strrchr(path, '/');
    if (last != nullptr) *last = '\0';
  }

  bool fileExists(const char* path) const override {
    struct stat st;
    return ::stat(path, &st) == 0;
  }

  void copyBounded(char* dest, const char* source, int size) const override {
    int i = 0;
    for (; i < size && source[i] != '\0'; ++i) dest[i] = source[i];
    for (; i < size; ++i) dest[i] = '\0';
  }

  int readEnvironment(const char* name, char* buffer, int size) const override {
    const char* value = std::getenv(name);
    if (value == nullptr) return 0;
    const std::size_t n = std::strlen(value);
    if (n >= static_cast<std::size_t>(size)) {
      return n >= static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n + 1);
    }
    std::memcpy(buffer, value, n + 1);
    return static_cast<int>(n);
  }

  bool narrowFromUtf16(const std::uint16_t* units, std::size_t length,
                       std::string& out) const override {
    // A lone surrogate stands for no character.
    return utf16ToUtf8(units, length, out, Malformed::Fail);
  }

  int utf16FromNarrow(const char* text, std::uint16_t* out, int capacity) const override {
    return decodeUtf8(text, out, capacity);
  }
};

}  // namespace

const Platform& nativePlatform() {
  static const LinuxPlatform platform{};
  return platform;
}

}  // namespace zor_ebutil_detail

#endif
