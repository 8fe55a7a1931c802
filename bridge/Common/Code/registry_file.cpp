// Reading values from a registry file in the ".reg" text format, which stands
// in for the registry where the operating system has none:
//
//   Windows Registry Editor Version 5.00        (or REGEDIT4)
//
//   [HKEY_LOCAL_MACHINE\Software\Talvox\VYB]
//   "ZorDir"="/opt/prod"
//
// Key and value names compare without regard to ASCII case, as in the
// registry. A line that cannot be read is skipped; values below a key line
// that cannot be read belong to no key. Where a value is given more than
// once, the last line wins, as when such a file is imported; a key deletion
// ("[-HKEY_LOCAL_MACHINE\...]") removes what was set before it in that key
// and its subkeys.

#include <cstring>
#include <string>
#include <string_view>

#include "bridge/Common/Code/detail/locator.h"

namespace zor_ebutil_detail {
namespace {

const char* const kRoot = "HKEY_LOCAL_MACHINE";

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (isBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

void skipBlanks(std::string_view& s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
}

// Reads a quoted string at the front of `s`, with \\ and \" as its only
// escapes, into `out`, and removes it from `s`. False when there is none.
bool takeQuoted(std::string_view& s, std::string& out) {
  if (s.empty() || s.front() != '"') return false;
  out.clear();
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return true;
    }
    if (c == '\\') {
      if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return false;
      out.push_back(s[++i]);
    } else {
      out.push_back(c);
    }
  }
  return false;  // no closing quote
}

// Cuts the root and its separator off the key path `path`; false when the
// path does not lie below the root.
bool cutRoot(std::string_view& path) {
  const std::size_t rootLength = std::strlen(kRoot);
  if (path.size() <= rootLength || path[rootLength] != '\\') return false;
  if (!equalsIgnoringCase(path.substr(0, rootLength), kRoot)) return false;
  path.remove_prefix(rootLength + 1);
  return true;
}

// Whether the key line `line` ("[...]") names `key` below the root.
bool namesKey(std::string_view line, std::string_view key) {
  if (line.size() < 2 || line.back() != ']') return false;
  std::string_view path = line.substr(1, line.size() - 2);
  return cutRoot(path) && equalsIgnoringCase(path, key);
}

// Whether the key line `line` is a deletion ("[-...]") of `key` or of a key
// above it: importing it removes that key with all its subkeys and values.
bool deletesKey(std::string_view line, std::string_view key) {
  if (line.size() < 3 || line[1] != '-' || line.back() != ']') return false;
  std::string_view path = line.substr(2, line.size() - 3);
  if (!cutRoot(path) || path.empty() || path.size() > key.size()) return false;
  if (!equalsIgnoringCase(key.substr(0, path.size()), path)) return false;
  return key.size() == path.size() || key[path.size()] == '\\';
}

enum class ValueLine { Malformed, OtherName, String, Removed, NotString };

// Reads a value line: "Name"="text", @="text" for the key's default value,
// "Name"=- for a removed value, or a value of another type.
ValueLine readValueLine(std::string_view line, std::string_view name, std::string& text) {
  std::string valueName;
  if (!line.empty() && line.front() == '@') {
    line.remove_prefix(1);
  } else if (!takeQuoted(line, valueName)) {
    return ValueLine::Malformed;
  }
  skipBlanks(line);
  if (line.empty() || line.front() != '=') return ValueLine::Malformed;
  line.remove_prefix(1);
  skipBlanks(line);
  if (line.empty()) return ValueLine::Malformed;

  ValueLine kind = ValueLine::NotString;
  if (line.front() == '"') {
    if (!takeQuoted(line, text) || !trim(line).empty()) return ValueLine::Malformed;
    kind = ValueLine::String;
  } else if (line == "-") {
    kind = ValueLine::Removed;
  }
  return equalsIgnoringCase(valueName, name) ? kind : ValueLine::OtherName;
}

bool isHeader(std::string_view line) {
  return line == "Windows Registry Editor Version 5.00" || line == "REGEDIT4";
}

}  // namespace

bool findRegistryFileValue(const char* text, std::size_t length, const char* key,
                           const char* name, char* buffer, int size) {
  if (text == nullptr || key == nullptr || name == nullptr || buffer == nullptr || size <= 0) {
    return false;
  }
  std::string_view rest(text, length);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);

  bool headerSeen = false;
  bool inKey = false;
  bool found = false;
  std::string value;
  std::string lineValue;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = trim(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);

    if (line.empty()) continue;
    if (!headerSeen) {
      if (!isHeader(line)) return false;  // not a registry file
      headerSeen = true;
      continue;
    }
    // A zero byte has no place in the text; the line is not read.
    if (line.find('\0') != std::string_view::npos) {
      if (line.front() == '[') inKey = false;
      continue;
    }
    if (line.front() == ';') continue;  // comment
    if (line.front() == '[') {
      // A deleted key takes the values set before it with it; the lines
      // after a deletion belong to no key.
      if (deletesKey(line, key)) found = false;
      inKey = namesKey(line, key);
      continue;
    }
    if (!inKey) continue;
    switch (readValueLine(line, name, lineValue)) {
      case ValueLine::String:
        value.swap(lineValue);
        found = true;
        break;
      case ValueLine::Removed:
      case ValueLine::NotString:
        found = false;
        break;
      case ValueLine::Malformed:
      case ValueLine::OtherName:
        break;
    }
  }
  if (!found || value.size() + 1 > static_cast<std::size_t>(size)) return false;
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  return true;
}

}  // namespace zor_ebutil_detail
