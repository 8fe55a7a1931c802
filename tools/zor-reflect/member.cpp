#include "member.h"

#include <stdexcept>
#include <utility>

#include "descriptors.h"
#include "modifiers.h"

namespace zor_reflect {

Member::Member(Kind memberKind, std::string memberName, std::string memberDescriptor, int memberModifiers,
               std::string memberClass)
    : kind(memberKind),
      name(std::move(memberName)),
      modifiers(memberModifiers),
      declaringClass(std::move(memberClass)),
      descriptor_(std::move(memberDescriptor)) {
  if (kind == Field) {
    wellFormed_ = typeEnd(descriptor_, 0, Spelling::Vm) == descriptor_.size();
    type_ = descriptor_;
    return;
  }
  MethodParts parts;
  wellFormed_ = methodProblem(descriptor_, Spelling::Vm, &parts).empty();
  if (wellFormed_) {
    parameters_ = std::move(parts.parameters);
    type_ = std::move(parts.returnType);
  } else {
    const size_t close = descriptor_.rfind(')');
    type_ = close == std::string::npos ? descriptor_ : descriptor_.substr(close + 1);
  }
}

bool Member::kindOf(const std::string& word, Kind* kind) {
  if (word == "field") {
    *kind = Field;
  } else if (word == "ctor") {
    *kind = Constructor;
  } else if (word == "method") {
    *kind = Method;
  } else {
    return false;
  }
  return true;
}

const char* Member::kindWord() const {
  switch (kind) {
    case Field: return "field";
    case Constructor: return "ctor";
    case Method: break;
  }
  return "method";
}

bool Member::isStatic() const { return kind != Constructor && (modifiers & modifier::kStatic) != 0; }

const std::vector<std::string>& Member::parameters() const {
  if (kind == Field || !wellFormed_) throw std::invalid_argument("not a JNI method descriptor: " + descriptor_);
  return parameters_;
}

}  // namespace zor_reflect
