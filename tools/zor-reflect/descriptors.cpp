#include "descriptors.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "text.h"

namespace zor_reflect {

// Whether s[from, to) is a non-empty class name of non-empty parts separated by
// '.' or '/'.
bool isClassName(const std::string& s, size_t from, size_t to) {
  if (from >= to) return false;
  bool partStart = true;
  for (size_t i = from; i < to; ++i) {
    char c = s[i];
    if (c == '.' || c == '/') {
      if (partStart) return false;
      partStart = true;
    } else if (std::strchr(";[()<>", c) != nullptr) {
      return false;
    } else {
      partStart = false;
    }
  }
  return !partStart;
}

// Index just past the field descriptor that starts at i, or npos.
size_t typeEnd(const std::string& s, size_t i, Spelling spelling) {
  while (i < s.size() && s[i] == '[') ++i;
  if (i >= s.size()) return std::string::npos;
  if (std::strchr("ZBCSIJFD", s[i]) != nullptr) return i + 1;
  if (s[i] == 'L') {
    size_t semi = s.find(';', i);
    if (semi == std::string::npos) return std::string::npos;
    bool named = spelling == Spelling::Vm ? semi > i + 1 : isClassName(s, i + 1, semi);
    if (named) return semi + 1;
  }
  return std::string::npos;
}

std::string methodProblem(const std::string& sig, Spelling spelling, MethodParts* parts) {
  parts->parameters.clear();
  parts->returnType.clear();
  if (sig.empty() || sig[0] != '(') return "it does not start with '('";
  size_t i = 1;
  while (i < sig.size() && sig[i] != ')') {
    size_t end = typeEnd(sig, i, spelling);
    if (end == std::string::npos) return "no parameter type at " + inQuotes(sig.substr(i));
    parts->parameters.push_back(sig.substr(i, end - i));
    i = end;
  }
  if (i >= sig.size()) return "')' is missing";
  ++i;
  if (i == sig.size()) return spelling == Spelling::Question ? "" : "no return type";
  size_t end = sig[i] == 'V' ? i + 1 : typeEnd(sig, i, spelling);
  if (end == std::string::npos) return "no return type at " + inQuotes(sig.substr(i));
  if (end != sig.size()) return "text after the return type: " + inQuotes(sig.substr(end));
  parts->returnType = sig.substr(i);
  return "";
}

std::string signatureProblem(const std::string& sig, std::string* returnType) {
  MethodParts parts;
  std::string problem = methodProblem(sig, Spelling::Question, &parts);
  *returnType = problem.empty() ? parts.returnType : std::string();
  return problem;
}

std::vector<std::string> descriptorParts(const std::string& descriptor) {
  MethodParts parts;
  if (!methodProblem(descriptor, Spelling::Vm, &parts).empty()) {
    throw std::invalid_argument("not a JNI method descriptor: " + descriptor);
  }
  parts.parameters.push_back(parts.returnType);
  return parts.parameters;
}

// A field type is a descriptor ("I", "[[D", "Ljava/lang/String;") or a class name.
bool isFieldType(const std::string& type) {
  if (type.empty() || type == "V") return false;
  return typeEnd(type, 0) == type.size() || isClassName(type, 0, type.size());
}

// The name Class.forName takes for a dotted or slashed class name, an "Lname;"
// descriptor or an array descriptor; "" for anything else.
std::string binaryName(const std::string& name) {
  std::string result;
  if (name.empty()) return result;
  if (name[0] == '[' || (name[0] == 'L' && name.back() == ';' && name.size() > 2)) {
    if (typeEnd(name, 0) != name.size()) return result;
    result = name[0] == '[' ? name : name.substr(1, name.size() - 2);
  } else if (isClassName(name, 0, name.size())) {
    result = name;
  }
  std::replace(result.begin(), result.end(), '/', '.');
  return result;
}

}  // namespace zor_reflect
