#include "bridge/Common/Code/LoadZorLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bridge/Common/Code/detail/locator.h"

namespace zor_ebutil_detail {
namespace {

const char* const kVYBKey = "Software\\Talvox\\VYB";
const char* const kZORKey = "Software\\Talvox\\ZOR";
const char* const kInstallDirValue = "InstallDir";
const char* const kDefaultValueName = "ZorDir";
const char* const kDefaultLibraryFile = "zor.dll";
const char* const kMarkerFile = "zorde.exe";
const char* const kPlatformFolder = "bin.x86_64";
const int kProductVersion[4] = {6, 4, 0, 0};

// A working buffer holds a value of up to kPathBufferSize bytes read from the
// platform, plus one byte so that a separator can always be appended to it.
constexpr int kWorkBufferSize = kPathBufferSize + 1;

// The longest probe path formed here; no platform accepts a longer one.
constexpr int kProbeBufferSize = 4096;

// `dir` holds at most kPathBufferSize - 1 characters in a kWorkBufferSize
// buffer, so the separator always fits.
void appendSeparatorIfMissing(const Platform& platform, char* dir) {
  if (platform.endsInSeparator(dir)) return;
  std::size_t n = std::strlen(dir);
  dir[n] = platform.separator();
  dir[n + 1] = '\0';
}

// Reads a registry value into the cleared working buffer `work`. It counts
// only when it ends with a zero inside the kPathBufferSize bytes read: a
// value stored without one that fills them would otherwise run on past the
// buffer. A value that does not count leaves `work` empty.
bool readValue(const Platform& platform, const char* key, const char* subkey, const char* name,
               char* work) {
  std::memset(work, 0, kWorkBufferSize);
  if (platform.readRegistryValue(key, subkey, name, work, kPathBufferSize) &&
      std::memchr(work, '\0', kPathBufferSize) != nullptr) {
    return true;
  }
  std::memset(work, 0, kWorkBufferSize);
  return false;
}

// Whether `file` exists in `dir` (which ends in a separator). A joined path
// beyond the platform's path limit is not found: cutting it to the limit
// would name another file.
bool existsIn(const Platform& platform, const char* dir, const char* file) {
  char path[kProbeBufferSize];
  const int limit = std::min(platform.maxPath(), kProbeBufferSize);
  const int n = std::snprintf(path, sizeof path, "%s%s", dir, file);
  if (n < 0 || n >= limit) return false;
  return platform.fileExists(path);
}

// Ends the executable's path `path` at its directory. The directory of a
// file at the root ("/app", "C:\app.exe") is the root itself, so there the
// separator stays: an empty directory would end the lookup.
void cutToDirectory(const Platform& platform, char* path) {
  const std::size_t whole = std::strlen(path);
  platform.cutAtLastSeparator(path);
  const std::size_t n = std::strlen(path);
  const bool root = n == 0 || (n == 2 && path[1] == ':' && platform.separator() == '\\');
  if (n < whole && root) {
    path[n] = platform.separator();
    path[n + 1] = '\0';
  }
}

enum class Verdict { Confirmed, NotFound, Next };

// Weighs one candidate directory, held in the working buffer `work`.
Verdict evaluate(const Platform& platform, char* work, char* dir, int size,
                 const char* libraryFile) {
  const std::size_t n = std::strlen(work);
  // Every non-empty candidate is handed to the caller as it is found.
  if (n > 0 && n < static_cast<std::size_t>(size)) std::memcpy(dir, work, n + 1);
  if (n == 0) return Verdict::NotFound;
  appendSeparatorIfMissing(platform, work);
  if (libraryFile != nullptr && existsIn(platform, work, libraryFile)) {
    const std::size_t m = std::strlen(work);
    if (m + 1 > static_cast<std::size_t>(size)) return Verdict::NotFound;
    std::memset(dir, 0, static_cast<std::size_t>(size));
    platform.copyBounded(dir, work, size);
    return Verdict::Confirmed;
  }
  return Verdict::Next;
}

}  // namespace

int GetInstallBinDir(const Platform& platform, char* dir, int* capacity) {
  if (dir == nullptr || capacity == nullptr || *capacity <= 0) return 0;

  char versionKey[32];
  std::snprintf(versionKey, sizeof versionKey, "%d.%d", kProductVersion[0], kProductVersion[1]);
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, "%d%d", kProductVersion[0], kProductVersion[1]);

  char installDir[kWorkBufferSize];
  if (!readValue(platform, kZORKey, versionKey, kInstallDirValue, installDir)) return 0;
  appendSeparatorIfMissing(platform, installDir);

  for (int layout = 0; layout < Platform::kLayoutCount; ++layout) {
    // Room for the longest installation directory and what a layout adds.
    char candidate[kWorkBufferSize + 64];
    const int m = std::snprintf(candidate, sizeof candidate, platform.installLayout(layout),
                                installDir, suffix, kPlatformFolder);
    if (m < 0 || m >= static_cast<int>(sizeof candidate) || m + 1 > *capacity) return 0;
    if (existsIn(platform, candidate, kMarkerFile)) {
      std::memset(dir, 0, static_cast<std::size_t>(*capacity));
      platform.copyBounded(dir, candidate, *capacity);
      *capacity = m;
      return 1;
    }
  }
  return 0;
}

int GetZORBinDir(const Platform& platform, char* dir, int size, const char* valueName,
                 const char* libraryFile, ValueName name) {
  if (dir == nullptr || size < 0) return 0;
  const bool readable = name == ValueName::Read;
  if (valueName == nullptr && readable) {
    valueName = kDefaultValueName;
    libraryFile = kDefaultLibraryFile;
  }

  char work[kWorkBufferSize];
  Verdict verdict = Verdict::Next;

  // Source 1: the registry value the caller names. When it gives nothing,
  // the executable's directory is only worth a look if it can be confirmed.
  bool tryExecutable = libraryFile != nullptr;
  if (readable && readValue(platform, kVYBKey, nullptr, valueName, work) && work[0] != '\0') {
    verdict = evaluate(platform, work, dir, size, libraryFile);
    if (verdict != Verdict::Next) return verdict == Verdict::Confirmed ? 1 : 0;
    tryExecutable = true;
  }

  // Source 2: the directory of the running executable, whose path may be as
  // long as the platform allows (Linux: PATH_MAX, not Windows' 260 bytes).
  if (tryExecutable) {
    char exeDir[kProbeBufferSize + 1] = {};  // room for a separator appended
    const int limit = std::max(1, std::min(platform.maxPath(), kProbeBufferSize));
    const int n = platform.executablePath(exeDir, limit);
    if (n > 0 && n < limit && exeDir[n] == '\0') {
      cutToDirectory(platform, exeDir);
    } else {
      std::memset(exeDir, 0, sizeof exeDir);
    }
    verdict = evaluate(platform, exeDir, dir, size, libraryFile);
    if (verdict != Verdict::Next) return verdict == Verdict::Confirmed ? 1 : 0;
  }

  // Source 3: the registered installation.
  std::memset(work, 0, sizeof work);
  int capacity = kPathBufferSize;
  if (!GetInstallBinDir(platform, work, &capacity)) std::memset(work, 0, sizeof work);
  verdict = evaluate(platform, work, dir, size, libraryFile);
  return verdict == Verdict::Confirmed ? 1 : 0;
}

}  // namespace zor_ebutil_detail

extern "C" ZOR_EBUTIL_API int ZOR_EBUTIL_GetZORBinDir(char* dir, int size, const char* valueName,
                                                      const char* libraryFile) {
  try {
    return zor_ebutil_detail::GetZORBinDir(zor_ebutil_detail::nativePlatform(), dir, size,
                                           valueName, libraryFile);
  } catch (...) {
    return 0;
  }
}
