#include "modifiers.h"

namespace zor_reflect {

using namespace modifier;

std::string accessWord(int modifiers) {
  // The first set bit wins, and no access bit at all means package: 0x0009 gives "public", 0x0008
  // gives "package".
  if (modifiers & kPublic) return "public";
  if (modifiers & kProtected) return "protected";
  if (modifiers & kPrivate) return "private";
  return "package";
}

std::vector<std::string> modifierWords(int modifiers, bool method) {
  struct Word {
    int bit;
    const char* word;
    bool methodOnly;
  };
  // The order of the rows is the order of the words in the result.
  static const Word kWords[] = {{kStatic, "static", false},     {kFinal, "final", false},
                                {kAbstract, "abstract", true},  {kNative, "native", true},
                                {kSynthetic, "synthetic", false}, {kBridge, "bridge", true}};
  std::vector<std::string> words;
  for (const Word& w : kWords) {
    // A field skips the method-only rows, so 0x0048 gives "static" for a field but "static",
    // "bridge" for a method.
    if ((modifiers & w.bit) != 0 && (method || !w.methodOnly)) words.push_back(w.word);
  }
  return words;
}

std::string modifiersText(int modifiers, bool method) {
  // For example, 0x0019 becomes "public static final".
  std::string text = accessWord(modifiers);
  for (const std::string& word : modifierWords(modifiers, method)) text += " " + word;
  return text;
}

}  // namespace zor_reflect
