#include "text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace zor_reflect {

void appendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-8 text as the VM's modified UTF-8 (characters beyond the BMP become
// surrogate pairs). False for text that is not well-formed UTF-8.
bool toModifiedUtf8(const std::string& in, std::string& out) {
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const unsigned char* end = p + in.size();
  while (p < end) {
    unsigned char b = *p;
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || end - p <= extra) return false;
    unsigned long cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    static const unsigned long kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp == 0) {
      out += "\xC0\x80";  // modified UTF-8 has no zero byte
    } else if (cp >= 0x10000) {
      appendUtf8(out, 0xD800 + ((cp - 0x10000) >> 10));
      appendUtf8(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(extra) + 1);
    }
    p += extra + 1;
  }
  return true;
}

// The code points of modified UTF-8 text from the VM, surrogate pairs joined;
// a lone surrogate stays as it is, a malformed byte becomes U+FFFD.
std::vector<unsigned long> decodeModifiedUtf8(const std::string& text) {
  std::vector<unsigned long> units;
  const auto* p = reinterpret_cast<const unsigned char*>(text.c_str());
  const unsigned char* end = p + text.size();
  while (p < end) {
    unsigned char b = *p;
    if (b < 0x80) {
      units.push_back(b);
      ++p;
    } else if ((b & 0xE0) == 0xC0 && end - p > 1 && (p[1] & 0xC0) == 0x80) {
      units.push_back(((b & 0x1FUL) << 6) | (p[1] & 0x3F));
      p += 2;
    } else if ((b & 0xF0) == 0xE0 && end - p > 2 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
      units.push_back(((b & 0x0FUL) << 12) | ((p[1] & 0x3FUL) << 6) | (p[2] & 0x3F));
      p += 3;
    } else if ((b & 0xF8) == 0xF0 && end - p > 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80 &&
               (p[3] & 0xC0) == 0x80) {
      // Plain UTF-8 beyond the BMP: not from the VM, but from zor-reflect's own messages.
      unsigned long cp = ((b & 0x07UL) << 18) | ((p[1] & 0x3FUL) << 12) | ((p[2] & 0x3FUL) << 6) | (p[3] & 0x3F);
      units.push_back(0xD800 + ((cp - 0x10000) >> 10));
      units.push_back(0xDC00 + ((cp - 0x10000) & 0x3FF));
      p += 4;
    } else {
      units.push_back(0xFFFD);
      ++p;
    }
  }
  std::vector<unsigned long> points;
  for (size_t i = 0; i < units.size(); ++i) {
    unsigned long u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      points.push_back(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      points.push_back(u);
    }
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
