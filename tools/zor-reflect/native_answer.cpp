#include "native_answer.h"

#include "modifiers.h"

namespace zor_reflect {

std::vector<NativeEntry> nativeEntries(const std::vector<Member>& members, const ThrowableTest& isThrowable) {
  std::vector<Member> natives;
  for (const Member& m : members) {
    if (m.kind == Member::Method && (m.modifiers & modifier::kNative) != 0) natives.push_back(m);
  }
  std::vector<NativeEntry> entries;
  for (size_t i = 0; i < natives.size(); ++i) {
    NativeEntry e;
    e.method = natives[i];
    e.shortName = jniShortName(e.method);
    e.longName = jniLongName(e.method);
    e.function = jniFunctionName(natives, i);
    e.prototype = jniPrototype(e.method, e.function, isThrowable);
    entries.push_back(e);
  }
  return entries;
}

std::string nativeText(const std::vector<NativeEntry>& entries, const TextFormat& text) {
  std::string out;
  for (const NativeEntry& e : entries) {
    if (!out.empty()) out += "\n";
    out += "name: " + text(e.method.name) + "\ndescriptor: " + text(e.method.descriptor()) +
           "\nstatic: " + (e.method.isStatic() ? "yes" : "no") + "\nshortName: " + e.shortName +
           "\nlongName: " + e.longName + "\nprototype: " + e.prototype + "\n";
  }
  return out;
}

std::string nativeJson(const std::string& className, const std::vector<NativeEntry>& entries,
                       const TextFormat& json) {
  std::string out;
  for (const NativeEntry& e : entries) {
    out += "{\"class\": " + json(className) + ", \"name\": " + json(e.method.name) + ", \"descriptor\": " +
           json(e.method.descriptor()) + ", \"static\": " + (e.method.isStatic() ? "true" : "false") +
           ", \"shortName\": " + json(e.shortName) + ", \"longName\": " + json(e.longName) +
           ", \"prototype\": " + json(e.prototype) + "}\n";
  }
  return out;
}

std::string nativeRegisterTable(const std::string& className, const std::vector<NativeEntry>& entries) {
  std::string out = "/* The native methods of " + asciiSourceText(className) + ", for RegisterNatives. */\n";
  out += "#ifdef __cplusplus\nextern \"C\" {\n#endif\n";
  for (const NativeEntry& e : entries) out += e.prototype + "\n";
  out += "#ifdef __cplusplus\n}\n#endif\n\n";
  out += "static const JNINativeMethod natives_" + jniEscaped(className) + "[] = {\n";
  for (const NativeEntry& e : entries) {
    out += "    {(char *) " + cStringLiteral(e.method.name) + ", (char *) " + cStringLiteral(e.method.descriptor()) +
           ", (void *) " + e.function + "},\n";
  }
  return out + "};\n";
}

}  // namespace zor_reflect
