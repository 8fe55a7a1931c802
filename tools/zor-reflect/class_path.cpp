#include "class_path.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace zor_reflect {

namespace fs = std::filesystem;

namespace {

// Whether a class path entry is a wildcard: "*" or one that ends in "/*"
// ("\\*" as well on Windows), and no file of that name exists.
bool isWildcard(const std::string& entry) {
  if (entry.empty() || entry.back() != '*') return false;
  if (entry.size() > 1) {
    char before = entry[entry.size() - 2];
#if defined(_WIN32)
    if (before != '/' && before != '\\') return false;
#else
    if (before != '/') return false;
#endif
  }
  std::error_code error;
  return !fs::exists(entry, error);
}

// The parts of a zip file's end record (APPNOTE.TXT 4.3.16) that the VM's
// zip reader relies on.
constexpr size_t kEndSize = 22;
constexpr size_t kLongestComment = 0xFFFF;

unsigned readLe16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t readLe32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Whether the four bytes at `offset` of the file are `signature`.
bool signatureAt(std::FILE* file, std::uintmax_t offset, const char* signature) {
  unsigned char bytes[4];
  return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(bytes, 1, 4, file) == 4 &&
         std::memcmp(bytes, signature, 4) == 0;
}

// Whether the end record at `end` (an offset in the file) agrees with the
// file, as the VM's zip reader checks it: the central directory lies before
// the end record and starts with its signature, and the local headers before
// it. A zip64 file, whose figures are elsewhere, is taken as it is.
bool endRecordHolds(std::FILE* file, std::uintmax_t end, const unsigned char* record) {
  const unsigned entries = readLe16(record + 10);
  const std::uint32_t directorySize = readLe32(record + 12);
  const std::uint32_t directoryOffset = readLe32(record + 16);
  if (entries == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) return true;
  if (directorySize > end || directoryOffset > end - directorySize) return false;
  return entries == 0 || signatureAt(file, end - directorySize, "PK\1\2");
}

// Why the file is not a whole zip file (a jar), or "" when its end record
// is there and agrees with it. Reads the last 22 bytes, and the last 64 KiB
// only for a file whose end record is followed by a comment.
std::string zipProblem(std::FILE* file, std::uintmax_t size) {
  if (size == 0) return "it is empty";
  const char* noEnd = "it is not a whole jar or zip file: no zip directory at its end";
  if (size < kEndSize) return noEnd;
  const size_t tail = static_cast<size_t>(std::min<std::uintmax_t>(size, kEndSize + kLongestComment));
  std::vector<unsigned char> bytes(kEndSize);
  if (std::fseek(file, static_cast<long>(size - kEndSize), SEEK_SET) != 0 ||
      std::fread(bytes.data(), 1, kEndSize, file) != kEndSize) {
    return std::strerror(errno);
  }
  if (std::memcmp(bytes.data(), "PK\5\6", 4) != 0 || readLe16(bytes.data() + 20) != 0) {
    bytes.resize(tail);
    if (std::fseek(file, static_cast<long>(size - tail), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, tail, file) != tail) {
      return std::strerror(errno);
    }
  }
  const std::uintmax_t start = size - bytes.size();  // the offset in the file of bytes[0]
  // From the end backwards, as the VM looks for it: the first record that
  // agrees with the file is the one.
  const size_t last = bytes.size() - kEndSize;
  bool seen = false;
  for (size_t i = last + 1; i-- > 0;) {
    const unsigned char* record = bytes.data() + i;
    if (std::memcmp(record, "PK\5\6", 4) != 0) continue;
    seen = true;
    if (endRecordHolds(file, start + i, record)) return "";
  }
  return seen ? "its zip directory does not agree with the file (cut short or damaged)" : noEnd;
}

// Why an existing entry cannot be read, or "".
std::string problemOf(const std::string& entry) {
  const std::string path = entry.empty() ? "." : entry;
  std::error_code error;
  if (isWildcard(path)) {
    // Left as it is by the expansion: its folder could not be listed.
    std::string directory = path.substr(0, path.size() - 1);
    fs::directory_iterator files(directory.empty() ? "." : directory, error);
    if (!error || error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) return "";
    return error.message();
  }
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) return "";
  if (error) return error.message();
  if (fs::is_directory(status)) {
    // Searching the folder is what finding a class in it takes.
    (void)fs::status(fs::path(path) / ".", error);
    return error ? error.message() : "";
  }
  if (!fs::is_regular_file(status)) return "it is neither a file nor a folder";
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return error.message();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::strerror(errno);
  std::string problem = zipProblem(file, size);
  std::fclose(file);
  return problem;
}

}  // namespace

std::vector<std::string> classPathEntries(const std::string& classPath) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (true) {
    size_t end = classPath.find(kPathSeparator, start);
    entries.push_back(classPath.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return entries;
    start = end + 1;
  }
}

std::string classPathOfEnvironment() {
  const char* value = std::getenv("CLASSPATH");
  return value != nullptr ? value : ".";
}

std::string expandWildcards(const std::string& classPath) {
  std::string out;
  bool first = true;
  auto add = [&](const std::string& entry) {
    if (!first) out += kPathSeparator;
    out += entry;
    first = false;
  };
  for (const std::string& entry : classPathEntries(classPath)) {
    std::error_code error;
    std::string directory = entry.substr(0, entry.size() - 1);  // "dir/" or "" for the working directory
    fs::directory_iterator files;
    if (isWildcard(entry)) files = fs::directory_iterator(directory.empty() ? "." : directory, error);
    if (!isWildcard(entry) || error) {
      add(entry);
      continue;
    }
    std::vector<std::string> jars;
    for (; files != fs::directory_iterator() && !error; files.increment(error)) {
      std::string file = files->path().filename().string();
      bool jar = file.size() > 4 && (file.compare(file.size() - 4, 4, ".jar") == 0 ||
                                     file.compare(file.size() - 4, 4, ".JAR") == 0);
      std::error_code ignored;
      if (jar && fs::is_regular_file(files->path(), ignored)) jars.push_back(directory + file);
    }
    std::sort(jars.begin(), jars.end());
    for (const std::string& jar : jars) add(jar);
  }
  return out;
}

std::vector<UnreadableEntry> unreadableEntries(const std::string& classPath) {
  std::vector<UnreadableEntry> unreadable;
  if (classPath.empty()) return unreadable;  // no entry at all, not one empty entry
  std::set<std::string> seen;
  for (const std::string& entry : classPathEntries(classPath)) {
    if (!seen.insert(entry).second) continue;
    std::string why = problemOf(entry);
    if (!why.empty()) unreadable.push_back({entry, why});
  }
  return unreadable;
}

}  // namespace zor_reflect
