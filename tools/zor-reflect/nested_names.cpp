/*
 * Builds the candidates by turning dots into '$' from the right, each one keeping the changes
 * before it.
 */
#include "nested_names.h"

namespace zor_reflect {

std::vector<std::string> nestedClassNames(const std::string& binaryName) {
  std::vector<std::string> names{binaryName};
  if (binaryName.empty() || binaryName[0] == '[') return names;
  std::string name = binaryName;
  // Stops at a leading dot, where dot - 1 would wrap around.
  for (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0; dot = name.rfind('.', dot - 1)) {
    name[dot] = '$';
    names.push_back(name);
  }
  return names;
}

}  // namespace zor_reflect
