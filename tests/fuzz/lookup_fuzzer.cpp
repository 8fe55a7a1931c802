// The bin-directory lookup over a fake platform whose registry values,
// executable path, existing files, path limit and caller's buffer size all
// come from the fuzz input. Whatever they are: nothing is written past
// `size`, what is written is terminated, and a result of 1 means a directory
// ending in a separator in which the library file was confirmed to exist.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/Common/Code/detail/locator.h"
#include "fake_platform.h"
#include "fuzz_input.h"

namespace {

using zortest::FakePlatform;

constexpr char kMark = '#';
constexpr int kGuard = 32;

std::string cString(const std::string& bytes) { return std::string(bytes.c_str()); }

std::string withSeparator(std::string dir, char sep) {
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir.push_back(sep);
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zortest::FuzzInput in(data, size);
  FakePlatform platform;
  if (in.flag()) {
    platform.sep = '/';
    platform.layouts[0] = "%sZOR%s/bin/%s/";
    platform.layouts[1] = "%sZOR%sKW/bin/%s/";
  }
  const int dirSize = in.number(-2, 300);
  platform.pathLimit = in.number(1, 400);
  const bool nullName = in.flag();
  const std::string valueName = cString(in.text());
  const bool nullLibrary = in.flag();
  const std::string libraryFile = cString(in.text());
  const char* name = nullName ? nullptr : valueName.c_str();
  const char* library = nullLibrary ? nullptr : libraryFile.c_str();
  const std::string probedFile = name == nullptr ? "zor.dll" : (library != nullptr ? libraryFile : "");

  // Directories the files may be placed in, so that confirmations happen.
  std::vector<std::string> dirs;
  const int values = in.number(0, 3);
  for (int i = 0; i < values; ++i) {
    const std::string valueNameHere = in.flag() ? (name != nullptr ? valueName : "ZorDir")
                                                : cString(in.text());
    const std::string bytes = in.text();
    if (in.flag()) {
      platform.setRawValue(FakePlatform::kVYB, valueNameHere, bytes);  // maybe unterminated
    } else {
      platform.setValue(FakePlatform::kVYB, valueNameHere, bytes);
    }
    dirs.push_back(cString(bytes));
  }
  if (in.flag()) {
    const std::string install = in.text();
    platform.setRawValue(FakePlatform::kInstall, "InstallDir", install);
    const std::string base = withSeparator(cString(install), platform.sep);
    for (const char* layout : platform.layouts) {
      char candidate[1024];
      std::snprintf(candidate, sizeof candidate, layout, base.c_str(), "64", "bin.x86_64");
      dirs.push_back(candidate);
    }
  }
  platform.exePath = cString(in.text());
  {
    std::string exeDir = platform.exePath;
    const std::size_t cut = exeDir.rfind(platform.sep);
    if (cut != std::string::npos) exeDir.resize(cut == 0 ? 1 : cut);
    dirs.push_back(exeDir);
  }
  const std::uint8_t placeIn = in.byte();
  for (std::size_t i = 0; i < dirs.size() && i < 8; ++i) {
    const std::string dir = withSeparator(dirs[i], platform.sep);
    if ((placeIn >> i) & 1) platform.files.insert(dir + probedFile);
    if ((placeIn >> i) & 1) platform.files.insert(dir + "zorde.exe");
  }
  const int extraFiles = in.number(0, 3);
  for (int i = 0; i < extraFiles; ++i) platform.files.insert(cString(in.text()));

  // The caller's buffer: exactly `dirSize` bytes, then a guard, all marked.
  const std::size_t usable = dirSize > 0 ? static_cast<std::size_t>(dirSize) : 0;
  std::vector<char> buffer(usable + kGuard, kMark);
  const int result =
      zor_ebutil_detail::GetZORBinDir(platform, buffer.data(), dirSize, name, library);

  for (std::size_t i = usable; i < buffer.size(); ++i) ZOR_FUZZ_CHECK(buffer[i] == kMark);
  ZOR_FUZZ_CHECK(result == 0 || result == 1);
  if (dirSize < 0) {
    ZOR_FUZZ_CHECK(result == 0);
    ZOR_FUZZ_CHECK(platform.calls.empty());
  }
  bool written = false;
  for (std::size_t i = 0; i < usable; ++i) written = written || buffer[i] != kMark;
  const bool terminated = std::memchr(buffer.data(), '\0', usable) != nullptr;
  if (written) ZOR_FUZZ_CHECK(terminated);
  if (result == 1) {
    ZOR_FUZZ_CHECK(terminated);
    const std::string dir(buffer.data());
    ZOR_FUZZ_CHECK(!dir.empty());
    ZOR_FUZZ_CHECK(dir.back() == '\\' || dir.back() == '/');
    for (std::size_t i = dir.size(); i < usable; ++i) ZOR_FUZZ_CHECK(buffer[i] == '\0');
    // Confirmed: the library file was probed there and exists.
    ZOR_FUZZ_CHECK(name == nullptr || library != nullptr);
    ZOR_FUZZ_CHECK(platform.asked("exists " + dir + probedFile));
    ZOR_FUZZ_CHECK(platform.files.count(dir + probedFile) == 1);
  }
  return 0;
}
