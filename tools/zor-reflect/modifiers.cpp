/*
 * Turns modifier bits into words by testing masks: one access word first, then the others, joined
 * by single spaces.
 */
#include "modifiers.h"

namespace zor_reflect {

namespace {

// The bits of java.lang.reflect.Modifier and of the class file's access flags.
constexpr int kPublic = 0x0001;
constexpr int kPrivate = 0x0002;
constexpr int kProtected = 0x0004;
constexpr int kStatic = 0x0008;
constexpr int kFinal = 0x0010;
constexpr int kBridge = 0x0040;  // a method's; a field's volatile
constexpr int kNative = 0x0100;
constexpr int kAbstract = 0x0400;
constexpr int kSynthetic = 0x1000;

}  // namespace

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
