#include "gen_header.h"

#include <cstdio>
#include <stdexcept>

#include "jni_names.h"

namespace zor_reflect {

namespace {

// The JNI type that the typed layer takes for the four classes JNI names.
// Every name the header uses from outside is written from the global scope
// (::jint, ::JNIEnv, ::cJBMethod), so that no accessor's name can hide it.
const char* jniTypeOf(const std::string& binaryName) {
  if (binaryName == "java.lang.String") return "::jstring";
  if (binaryName == "java.lang.Class") return "::jclass";
  if (binaryName == "java.lang.Throwable") return "::jthrowable";
  if (binaryName == "java.lang.Object") return "::jobject";
  return nullptr;
}

// The leading "::" makes lookup start at the global namespace, so a package namespace or a member
// of the same name cannot capture it. Root "::tags" with namespaces a, b and name C gives
// "::zor_gen::tags::a::b::C".
std::string qualified(const char* root, const GenTagName& tag) {
  std::string out = std::string("::zor_gen") + root;
  for (const std::string& n : tag.namespaces) out += "::" + n;
  return out + "::" + tag.name;
}

// Descriptors spell class names with '/', but the keys of model.tags and the names in jniTypeOf
// use '.'.
std::string dotted(std::string name) {
  for (char& c : name) c = c == '/' ? '.' : c;
  return name;
}

class Writer {
public:
  explicit Writer(const GenModel& model) : model_(model) {}

  // The typed layer's type for a class (dotted binary name).
  std::string classType(const std::string& binaryName) const {
    // The four JNI classes are settled before the lookup, because buildGenModel adds no tag for
    // them when they merely appear in a descriptor.
    if (const char* jni = jniTypeOf(binaryName)) return jni;
    auto tag = model_.tags.find(binaryName);
    // Happens when the model names a class without a tag; buildGenModel prevents it by entering
    // the declaring class and the classes of each accessor's descriptor.
    if (tag == model_.tags.end()) throw std::invalid_argument("no tag for class " + binaryName);
    return qualified("::tags", tag->second);
  }

  // The typed layer's type for a field descriptor (or V): a tag, an array of
  // one, or the JNI type.
  std::string type(const std::string& d) const {
    if (d.size() > 2 && d[0] == 'L' && d.back() == ';') return classType(dotted(d.substr(1, d.size() - 2)));
    if (d.size() > 2 && d[0] == '[' && d != "[Ljava/lang/Object;") return "::cJBArrayOf<" + type(d.substr(1)) + ">";
    const std::string c = jniCType(d, nullptr);
    return c == "void" ? c : "::" + c;
  }

  void tag(const std::string& binaryName, const GenTagName& name) {
    const std::string guard = "ZOR_GEN_TAG_" + jniEscaped(binaryName);
    open(guard, "::tags", name);
    std::string slashed = binaryName;
    for (char& c : slashed) c = c == '.' ? '/' : c;
    out_ += "/// Tag of the Java class " + asciiSourceText(binaryName) + ".\n";
    out_ += "struct " + name.name + " {\n";
    out_ += "  /// The class's binary name.\n";
    out_ += "  static constexpr const char binaryName[] = " + cStringLiteral(slashed) + ";\n";
    const char* jni = jniTypeOf(binaryName);
    const std::string jniType = jni != nullptr ? std::string(jni) : name.jniType.empty() ? "" : "::" + name.jniType;
    if (!jniType.empty() && jniType != "::jobject") {
      out_ += "  /// The JNI type of its values.\n  using jniType = " + jniType + ";\n";
    }
    out_ += "};\n";
    close();
  }

  // The struct has the same name as its tag but sits in zor_gen instead of zor_gen::tags. By
  // deriving from the tag it inherits binaryName, so it can stand in for the tag.
  void accessors(const GenModel::Class& c) {
    const GenTagName& name = model_.tags.at(c.binaryName);
    open("ZOR_GEN_CLASS_" + jniEscaped(c.binaryName), "", name);
    out_ += "/// Accessors of the Java class " + asciiSourceText(c.binaryName) + " (a tag of it too).\n";
    out_ += "struct " + name.name + " : " + qualified("::tags", name) + " {\n";
    const std::string self = classType(c.binaryName);
    for (const GenAccessor& a : c.accessors) accessor(a, self);
    out_ += "};\n";
    close();
  }

  // Moves the text out, so this has to be the last call on the writer.
  std::string take() { return std::move(out_); }
  void text(const std::string& s) { out_ += s; }

private:
  void open(const std::string& guard, const char* root, const GenTagName& name) {
    out_ += "\n#ifndef " + guard + "\n#define " + guard + "\n";
    // Remembered so that close can repeat the namespace in its closing comment.
    scope_ = std::string("zor_gen") + root;
    for (const std::string& n : name.namespaces) scope_ += "::" + n;
    out_ += "namespace " + scope_ + " {\n";
  }

  void close() { out_ += "}  // namespace " + scope_ + "\n#endif\n"; }

  void accessor(const GenAccessor& a, const std::string& self) {
    const std::string handleClass = classType(a.declaringClass);
    const std::string name = cStringLiteral(a.javaName);
    const bool isField = a.kind == GenAccessor::Field || a.kind == GenAccessor::StaticField;
    const bool hasSelf = a.kind == GenAccessor::Method || a.kind == GenAccessor::Field;
    const std::string where = ", declared in " + asciiSourceText(a.declaringClass);
    if (isField) {
      const std::string t = type(a.descriptor);
      const std::string handle = std::string(a.kind == GenAccessor::Field ? "::cJBField<" : "::cJBStaticField<") +
                                 handleClass + ", " + t + ">";
      const std::string selfParam = hasSelf ? ", ::cJBParam<" + self + "> self" : "";
      const std::string selfArg = hasSelf ? ", self" : "";
      const std::string what = (hasSelf ? "field " : "static field ") + asciiSourceText(a.javaName) + " " +
                               asciiSourceText(a.descriptor) + where;
      out_ += "  /// Reads the " + what + ".\n";
      out_ += "  static auto " + a.cppName + "(::JNIEnv* env" + selfParam + ") {\n";
      out_ += "    static const " + handle + " handle(" + name + ");\n";
      out_ += "    return handle.get(env" + selfArg + ");\n  }\n";
      if (a.settable) {
        out_ += "  /// Writes the " + what + ".\n";
        out_ += "  static void " + a.setterName + "(::JNIEnv* env" + selfParam + ", ::cJBParam<" + t +
                "> value) {\n";
        out_ += "    static const " + handle + " handle(" + name + ");\n";
        out_ += "    handle.set(env" + selfArg + ", value);\n  }\n";
      }
      return;
    }
    std::vector<std::string> parts = descriptorParts(a.descriptor);
    const std::string result = type(parts.back());
    parts.pop_back();
    std::string params = "::JNIEnv* env";
    std::string args = "env";
    std::string types;
    if (hasSelf) {
      params += ", ::cJBParam<" + self + "> self";
      args += ", self";
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::string t = type(parts[i]);
      params += ", ::cJBParam<" + t + "> a" + std::to_string(i);
      args += ", a" + std::to_string(i);
      types += (i > 0 ? ", " : "") + t;
    }
    std::string handle;
    std::string comment;
    if (a.kind == GenAccessor::Constructor) {
      handle = "::cJBConstructor<" + handleClass + (types.empty() ? "" : ", " + types) + "> handle;";
      comment = "Makes a new object with the constructor " + asciiSourceText(a.descriptor);
    } else {
      handle = std::string(a.kind == GenAccessor::Method ? "::cJBMethod<" : "::cJBStaticMethod<") + handleClass +
               ", " + result + "(" + types + ")> handle(" + name + ");";
      comment = std::string("Calls the ") + (a.kind == GenAccessor::Method ? "" : "static ") + "method " +
                asciiSourceText(a.javaName) + " " + asciiSourceText(a.descriptor) + where;
    }
    if (a.varargs) comment += " (varargs: the last parameter is the array)";
    out_ += "  /// " + comment + ".\n";
    out_ += "  static auto " + a.cppName + "(" + params + ") {\n";
    out_ += "    static const " + handle + "\n";
    out_ += "    return handle(" + args + ");\n  }\n";
  }

  // A reference, so the model must outlive the writer.
  const GenModel& model_;
  std::string out_;
  std::string scope_;
};

}  // namespace

// The names in asked reach only the first comment; what is generated depends on the model alone.
// Tags come out in the map's key order, accessor structs in the order of model.classes.
std::string genHeader(const GenModel& model, const std::vector<std::string>& asked) {
  Writer w(model);
  std::string classes;
  for (const std::string& a : asked) classes += " " + asciiSourceText(a);
  w.text("// Generated by zor-reflect gen" + classes +
         "\n// Accessors of Java classes on zor_ebutil's typed calls (docs/zor-reflect.md, docs/typed.md).\n"
         "#pragma once\n\n#include <zor_ebutil/zor_ebutil.h>\n");
  for (const auto& [binary, name] : model.tags) w.tag(binary, name);
  for (const GenModel::Class& c : model.classes) w.accessors(c);
  return w.take();
}

}  // namespace zor_reflect
