// The words of a member's access and modifiers, and the binary names tried
// for a nested class written with dots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modifiers.h"
#include "nested_names.h"

namespace zor_reflect {
namespace {

using Words = std::vector<std::string>;

TEST(ZorReflectMemberWords, AccessAndModifiers) {
  struct Case {
    int modifiers;
    bool method;
    const char* text;
  } cases[] = {
      {0x0001, true, "public"},
      {0x0004, true, "protected"},
      {0x0002, true, "private"},
      {0x0000, true, "package"},
      {0x0019, false, "public static final"},
      {0x0401, true, "public abstract"},
      {0x0111, true, "public final native"},
      {0x1041, true, "public synthetic bridge"},
      {0x1040, true, "package synthetic bridge"},
      // A field's 0x0040 is volatile and 0x0080 transient: neither is told.
      {0x10C2, false, "private synthetic"},
      // A method's 0x0080 is varargs: not told.
      {0x0089, true, "public static"},
  };
  for (const Case& c : cases) EXPECT_EQ(modifiersText(c.modifiers, c.method), c.text) << c.modifiers;
  EXPECT_EQ(accessWord(0x0005), "public");  // not a class file's, but public wins
  EXPECT_EQ(modifierWords(0x1418, true), (Words{"static", "final", "abstract", "synthetic"}));
  EXPECT_TRUE(modifierWords(0x0001, false).empty());
}

TEST(ZorReflectMemberWords, NestedClassNames) {
  EXPECT_EQ(nestedClassNames("a.B.C"), (Words{"a.B.C", "a.B$C", "a$B$C"}));
  EXPECT_EQ(nestedClassNames("java.util.Map.Entry"),
            (Words{"java.util.Map.Entry", "java.util.Map$Entry", "java.util$Map$Entry", "java$util$Map$Entry"}));
  EXPECT_EQ(nestedClassNames("Top"), (Words{"Top"}));
  EXPECT_EQ(nestedClassNames("[Ljava.util.Map.Entry;"), (Words{"[Ljava.util.Map.Entry;"}));
  EXPECT_EQ(nestedClassNames("a.B$C.D"), (Words{"a.B$C.D", "a.B$C$D", "a$B$C$D"}));
  EXPECT_EQ(nestedClassNames(""), (Words{""}));
}

}  // namespace
}  // namespace zor_reflect
