#include "text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/detail/utf.h"

namespace zor_reflect {

using zor_ebutil_detail::isSurrogate;
using zor_ebutil_detail::Utf16;

void appendUtf8(std::string& out, unsigned long cp) {
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(zor_ebutil_detail::putUtf8(cp, bytes)));
}

// Through UTF-16, with the library's one codec: malformed UTF-8 fails.
bool toModifiedUtf8(const std::string& in, std::string& out) {
  out.clear();
  Utf16 units;
  if (!zor_ebutil_detail::utf8ToUtf16(in.data(), in.size(), units, zor_ebutil_detail::Malformed::Fail)) return false;
  out = zor_ebutil_detail::utf16ToModifiedUtf8(units.data(), units.size());
  return true;
}

std::vector<unsigned long> decodeModifiedUtf8(const std::string& text) {
  // The VM's units, one by one; a sequence that is no unit may be plain UTF-8
  // beyond the BMP (not from the VM, but from zor-reflect's own messages).
  Utf16 units;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    long unit = zor_ebutil_detail::nextModifiedUtf8Unit(text.data(), text.size(), i);
    if (unit >= 0) {
      units.push_back(static_cast<std::uint16_t>(unit));
      continue;
    }
    std::size_t next = at;
    const long code = zor_ebutil_detail::nextUtf8CodePoint(text.data(), text.size(), next);
    std::uint16_t pair[2];
    if (code >= 0x10000) {
      units.insert(units.end(), pair, pair + zor_ebutil_detail::putUtf16(static_cast<unsigned long>(code), pair));
      i = next;
    } else {
      units.push_back(static_cast<std::uint16_t>(zor_ebutil_detail::kReplacementCharacter));
    }
  }
  // Surrogate pairs joined; a lone surrogate stays as it is.
  std::vector<unsigned long> points;
  for (std::size_t i = 0; i < units.size();) {
    const long code = zor_ebutil_detail::nextCodePoint(units.data(), units.size(), i);
    points.push_back(code >= 0 ? static_cast<unsigned long>(code) : units[i - 1]);
  }
  return points;
}

bool isAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Text for a terminal: UTF-8 with control characters, backslashes, lone
// surrogates and line separators escaped, so that what a name holds can
// never pass for another line or key of the answer. Without `backslashes`,
// a backslash stays as it is (a message on stderr, which may name a Windows
// path, needs only to stay one line).
std::string plainText(const std::string& modified, bool backslashes) {
  std::string out;
  bool plain = isAscii(modified);
  for (char c : modified) {
    if (c < 0x20 || c == 0x7F || (c == '\\' && backslashes)) plain = false;
  }
  if (plain) return modified;
  for (unsigned long cp : decodeModifiedUtf8(modified)) {
    char escaped[24];
    switch (cp) {
      case '\\': out += backslashes ? "\\\\" : "\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
          std::snprintf(escaped, sizeof escaped, "\\x%02lx", cp);
          out += escaped;
        } else if (isSurrogate(cp) || cp == 0x2028 || cp == 0x2029) {
          std::snprintf(escaped, sizeof escaped, "\\u%04lx", cp);
          out += escaped;
        } else {
          appendUtf8(out, cp);
        }
    }
  }
  return out;
}

void appendJson(std::string& out, const std::string& modified) {
  out += '"';
  bool plain = isAscii(modified);
  for (char c : modified) {
    if (c < 0x20 || c == '"' || c == '\\') plain = false;
  }
  if (plain) {
    out += modified;
    out += '"';
    return;
  }
  for (unsigned long cp : decodeModifiedUtf8(modified)) {
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (cp < 0x20 || isSurrogate(cp) || cp == 0x2028 || cp == 0x2029) {
          char escaped[24];
          std::snprintf(escaped, sizeof escaped, "\\u%04lx", cp);
          out += escaped;
        } else {
          appendUtf8(out, cp);
        }
    }
  }
  out += '"';
}

std::string jsonString(const std::string& modified) {
  std::string out;
  appendJson(out, modified);
  return out;
}


}  // namespace zor_reflect
