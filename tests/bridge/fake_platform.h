#ifndef ZORTEST_BRIDGE_FAKE_PLATFORM_H
#define ZORTEST_BRIDGE_FAKE_PLATFORM_H

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bridge/Common/Code/detail/platform.h"

namespace zortest {

// A platform in memory that behaves as the Windows calls do: registry values
// are byte strings copied as they are stored (with or without a terminating
// zero), the executable's path may be missing, files are a set of paths.
// Every operation it is asked for is recorded.
class FakePlatform : public zor_ebutil_detail::Platform {
public:
  static constexpr const char* kVYB = "Software\\Talvox\\VYB";
  static constexpr const char* kInstall = "Software\\Talvox\\ZOR\\6.4";

  char sep = '\\';
  const char* layouts[2] = {"%sZOR%s\\bin\\%s\\", "%sZOR%sKW\\bin\\%s\\"};
  int pathLimit = 260;
  std::string exePath;  // empty: the path cannot be had
  std::set<std::string> files;
  std::map<std::string, std::string> environment;

  // A string value as the registry stores it, with its terminating zero.
  void setValue(const std::string& key, const std::string& name, const std::string& text) {
    registry_[key + "|" + name] = text + std::string(1, '\0');
  }
  // Bytes stored exactly as given, e.g. without a terminating zero.
  void setRawValue(const std::string& key, const std::string& name, const std::string& bytes) {
    registry_[key + "|" + name] = bytes;
  }
  void setInstallDir(const std::string& dir) { setValue(kInstall, "InstallDir", dir); }

  // Every operation asked for, as "registry <key>|<name>", "exe", "exists <path>", "env <name>".
  mutable std::vector<std::string> calls;
  // The paths probed, in order.
  std::vector<std::string> probes() const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      if (c.rfind("exists ", 0) == 0) out.push_back(c.substr(7));
    }
    return out;
  }
  bool asked(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  char separator() const override { return sep; }
  const char* installLayout(int index) const override { return layouts[index]; }
  int maxPath() const override { return pathLimit; }

  bool readRegistryValue(const char* key, const char* subkey, const char* name, char* buffer,
                         int size) const override {
    std::string path = key;
    if (subkey != nullptr) path += std::string("\\") + subkey;
    calls.push_back("registry " + path + "|" + name);
    auto it = registry_.find(path + "|" + name);
    if (it == registry_.end()) return false;
    if (it->second.size() > static_cast<std::size_t>(size)) return false;  // ERROR_MORE_DATA
    std::memcpy(buffer, it->second.data(), it->second.size());
    return true;
  }

  int executablePath(char* buffer, int size) const override {
    calls.push_back("exe");
    if (exePath.empty() || exePath.size() >= static_cast<std::size_t>(size)) return 0;
    std::memcpy(buffer, exePath.c_str(), exePath.size() + 1);
    return static_cast<int>(exePath.size());
  }

  bool endsInSeparator(const char* dir) const override {
    return zor_ebutil_detail::lastByteIsSeparator(dir);
  }

  void cutAtLastSeparator(char* path) const override {
    char* last = std::strrchr(path, sep);
    if (last != nullptr) *last = '\0';
  }

  bool fileExists(const char* path) const override {
    calls.push_back(std::string("exists ") + path);
    return files.count(path) != 0;
  }

  void copyBounded(char* dest, const char* source, int size) const override {
    std::strncpy(dest, source, static_cast<std::size_t>(size));
  }

  // As GetEnvironmentVariableA: an unset variable leaves the buffer alone.
  int readEnvironment(const char* name, char* buffer, int size) const override {
    calls.push_back(std::string("env ") + name);
    auto it = environment.find(name);
    if (it == environment.end()) return 0;
    const std::string& v = it->second;
    if (v.size() + 1 > static_cast<std::size_t>(size)) return static_cast<int>(v.size() + 1);
    std::memcpy(buffer, v.c_str(), v.size() + 1);
    return static_cast<int>(v.size());
  }

  // Text conversions of an ASCII-only code page: anything else fails.
  bool narrowFromUtf16(const std::uint16_t* units, std::size_t length,
                       std::string& out) const override {
    out.clear();
    for (std::size_t i = 0; i < length; ++i) {
      if (units[i] >= 0x80) return false;
      out.push_back(static_cast<char>(units[i]));
    }
    return true;
  }
  int utf16FromNarrow(const char* text, std::uint16_t* out, int capacity) const override {
    int n = 0;
    for (const char* p = text; *p != '\0'; ++p) {
      if (static_cast<unsigned char>(*p) >= 0x80 || n == capacity) return -1;
      out[n++] = static_cast<std::uint16_t>(*p);
    }
    return n;
  }

private:
  std::map<std::string, std::string> registry_;
};

}  // namespace zortest

#endif
