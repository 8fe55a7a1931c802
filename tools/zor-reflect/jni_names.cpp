#include "jni_names.h"

#include <cstdio>
#include <stdexcept>

#include "base/detail/utf.h"

namespace zor_reflect {

namespace {

bool isAsciiAlnum(char16_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The C type of the elements' kind for a primitive descriptor letter.
const char* primitiveCType(char letter) {
  switch (letter) {
    case 'Z': return "jboolean";
    case 'B': return "jbyte";
    case 'C': return "jchar";
    case 'S': return "jshort";
    case 'I': return "jint";
    case 'J': return "jlong";
    case 'F': return "jfloat";
    case 'D': return "jdouble";
    default: return nullptr;
  }
}

}  // namespace

// Read with the library's one codec, which takes the VM's forms as the VM
// writes them; a zero byte is refused first, since modified UTF-8 writes
// U+0000 as C0 80 and a zero byte there ends the text.
std::u16string modifiedUtf8Units(const std::string& text) {
  zor_ebutil_detail::Utf16 units;
  if (text.find('\0') != std::string::npos ||
      !zor_ebutil_detail::modifiedUtf8ToUtf16(text.data(), text.size(), units,
                                              zor_ebutil_detail::Malformed::Fail)) {
    throw std::invalid_argument("not modified UTF-8: " + text);
  }
  return std::u16string(units.begin(), units.end());
}

std::string jniEscaped(const std::string& text) {
  std::string out;
  for (char16_t c : modifiedUtf8Units(text)) {
    if (isAsciiAlnum(c)) {
      out += static_cast<char>(c);
    } else if (c == '/' || c == '.') {
      out += '_';
    } else if (c == '_') {
      out += "_1";
    } else if (c == ';') {
      out += "_2";
    } else if (c == '[') {
      out += "_3";
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "_0%04x", static_cast<unsigned>(c));
      out += code;
    }
  }
  return out;
}

std::string jniShortName(const Member& method) {
  return "Java_" + jniEscaped(method.declaringClass) + "_" + jniEscaped(method.name);
}

std::string jniLongName(const Member& method) {
  std::string parameters;
  for (const std::string& p : method.parameters()) parameters += p;
  return jniShortName(method) + "__" + jniEscaped(parameters);
}

std::string jniCType(const std::string& descriptor, const ThrowableTest& isThrowable) {
  const std::string& d = descriptor;
  if (d == "V") return "void";
  if (d.size() == 1 && primitiveCType(d[0]) != nullptr) return primitiveCType(d[0]);
  if (d.size() == 2 && d[0] == '[' && primitiveCType(d[1]) != nullptr) {
    return std::string(primitiveCType(d[1])) + "Array";
  }
  if (!d.empty() && d[0] == '[' && typeEnd(d, 1, Spelling::Vm) == d.size()) return "jobjectArray";
  if (d.size() > 2 && d[0] == 'L' && d.find(';') == d.size() - 1) {
    std::string name = d.substr(1, d.size() - 2);
    for (char& c : name) c = c == '/' ? '.' : c;
    if (name == "java.lang.String") return "jstring";
    if (name == "java.lang.Class") return "jclass";
    if (isThrowable && isThrowable(name)) return "jthrowable";
    return "jobject";
  }
  throw std::invalid_argument("not a JNI field descriptor: " + d);
}

std::string jniPrototype(const Member& method, const std::string& functionName, const ThrowableTest& isThrowable) {
  const std::vector<std::string>& parameters = method.parameters();
  std::string out = "JNIEXPORT " + jniCType(method.type(), isThrowable) + " JNICALL " + functionName +
                    "(JNIEnv *, " + (method.isStatic() ? "jclass" : "jobject");
  for (const std::string& p : parameters) out += ", " + jniCType(p, isThrowable);
  return out + ");";
}

std::string jniFunctionName(const std::vector<Member>& methods, size_t index) {
  const Member& method = methods.at(index);
  for (size_t i = 0; i < methods.size(); ++i) {
    if (i != index && methods[i].name == method.name) return jniLongName(method);
  }
  return jniShortName(method);
}

std::string cStringLiteral(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '?' && i > 0 && text[i - 1] == '?') {
      out += "\\?";  // never two '?' in a row: "??=" would be a trigraph in C (and warned of in C++)
    } else if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += ch;
    } else {
      // Three octal digits always: an escape never takes in the character after it.
      char code[8];
      std::snprintf(code, sizeof code, "\\%03o", static_cast<unsigned>(c));
      out += code;
    }
  }
  return out + "\"";
}

std::string asciiSourceText(const std::string& text) {
  std::string out;
  char16_t previous = 0;
  for (const char16_t unit : modifiedUtf8Units(text)) {
    // A '?' after a '?' is escaped too: no trigraph ("??/" would join the
    // comment's next line to it in C).
    const bool trigraph = unit == '?' && previous == '?';
    previous = unit;
    if (unit >= 0x20 && unit < 0x7F && unit != '\\' && !trigraph) {
      out += static_cast<char>(unit);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(unit));
      out += code;
    }
  }
  return out;
}

}  // namespace zor_reflect
