// Answers as text, as a table, as JSON, and on one line for a batch.
#include <gtest/gtest.h>

#include <string>

#include "answer.h"
#include "render.h"

namespace zor_reflect {
namespace {

// Keys are printed in the order they are added here. Two of them are absent: memberName, an
// ordinary text, and uniqueName, marked Extra, so the tests can tell which of them affects
// complete().
Answer methodAnswer() {
  Answer a;
  a.echo("class", "java.lang.String");
  a.echo("name", "VALUEOF");
  a.exists("exists", true);
  a.text("signature", true, "(I)Ljava/lang/String;");
  a.flag("static", true, true);
  a.text("memberName", false, "");
  a.items.push_back({Item::Extra, "uniqueName", false, ""});
  return a;
}

// One answer goes through three forms: a line for each key, a JSON object, and a single line with
// tabs between the keys. Text says yes and (none) where JSON has true and null.
TEST(ZorReflectRender, KeysAsTextAndJson) {
  const Answer a = methodAnswer();
  EXPECT_EQ(render(a, false),
            "class: java.lang.String\nname: VALUEOF\nexists: yes\nsignature: (I)Ljava/lang/String;\n"
            "static: yes\nmemberName: (none)\nuniqueName: (none)\n");
  EXPECT_EQ(render(a, true),
            "{\"class\": \"java.lang.String\", \"name\": \"VALUEOF\", \"exists\": true, \"signature\": "
            "\"(I)Ljava/lang/String;\", \"static\": true, \"memberName\": null, \"uniqueName\": null}\n");
  EXPECT_EQ(renderLine(a, false),
            "class: java.lang.String\tname: VALUEOF\texists: yes\tsignature: (I)Ljava/lang/String;\t"
            "static: yes\tmemberName: (none)\tuniqueName: (none)\n");
  // An absent text counts as not found; uniqueName, told for information, does not.
  EXPECT_FALSE(a.complete());
}

// An absent text with a note says the note in text, null in JSON; a number is
// a JSON number.
TEST(ZorReflectRender, NotesAndNumbers) {
  Answer a;
  a.text("signature", false, "");
  // The note goes on the item added last, so this must come before the next item is pushed.
  a.items.back().note = "2 overloads: zor-reflect members X m";
  // The value is held as text; the final true marks it as a number, so JSON shows 2 without
  // quotes.
  a.items.push_back({Item::Extra, "overloads", true, "2", true});
  EXPECT_EQ(render(a, false), "signature: (2 overloads: zor-reflect members X m)\noverloads: 2\n");
  EXPECT_EQ(render(a, true), "{\"signature\": null, \"overloads\": 2}\n");
  // Neither the note nor the overload count makes up for the absent signature.
  EXPECT_FALSE(a.complete());
}

TEST(ZorReflectRender, CompleteAnswers) {
  Answer a;
  a.echo("class", "X");
  a.exists("exists", true);
  a.items.push_back({Item::Extra, "uniqueName", false, ""});
  EXPECT_TRUE(a.complete());
  // One false exists key is enough to make the answer incomplete, even with another one true.
  a.exists("classExists", false);
  EXPECT_FALSE(a.complete());
  Answer listing;
  listing.echo("class", "X");
  // Marked as a listing, the answer needs at least one row to be complete; its class key alone
  // does not do.
  listing.listing = true;
  EXPECT_FALSE(listing.complete());  // no member
}

// Line ends and tabs separate keys in the text forms, so a raw one inside a name would look like
// the start of another key. Each is written as a backslash and a letter.
TEST(ZorReflectRender, NamesAreEscapedSoThatNoneMakesAnotherLine) {
  Answer a;
  a.echo("class", "a\nb");
  a.text("memberName", true, "tab\there");
  EXPECT_EQ(render(a, false), "class: a\\nb\nmemberName: tab\\there\n");
  EXPECT_EQ(renderLine(a, false), "class: a\\nb\tmemberName: tab\\there\n");
  EXPECT_EQ(renderLine(a, true), "{\"class\": \"a\\nb\", \"memberName\": \"tab\\there\"}\n");
}

// A member row as the helper describes it.
Member row(Member::Kind kind, const char* name, const char* descriptor, int modifiers, const char* declaringClass) {
  return Member(kind, name, descriptor, modifiers, declaringClass);
}

TEST(ZorReflectRender, MembersAsATableAndAsJson) {
  Answer a;
  a.echo("class", "java.lang.Math");
  a.listing = true;
  a.rows.push_back(row(Member::Method, "abs", "(D)D", 0x0009, "java.lang.Math"));
  a.rows.push_back(row(Member::Constructor, "<init>", "()V", 0x0002, "java.lang.Math"));
  a.rows.push_back(row(Member::Field, "PI", "D", 0x0019, "java.lang.Math"));
  EXPECT_EQ(render(a, false),
            "kind    modifiers            name    descriptor  type  declared in\n"
            "method  public static        abs     (D)D        D     java.lang.Math\n"
            "ctor    private              <init>  ()V         V     java.lang.Math\n"
            "field   public static final  PI      D           D     java.lang.Math\n");
  EXPECT_EQ(render(a, true),
            "{\"class\": \"java.lang.Math\", \"kind\": \"method\", \"name\": \"abs\", \"descriptor\": \"(D)D\", "
            "\"type\": \"D\", \"static\": true, \"declaringClass\": \"java.lang.Math\", \"access\": \"public\", "
            "\"modifiers\": [\"static\"]}\n"
            "{\"class\": \"java.lang.Math\", \"kind\": \"ctor\", \"name\": \"<init>\", \"descriptor\": \"()V\", "
            "\"type\": \"V\", \"static\": false, \"declaringClass\": \"java.lang.Math\", \"access\": \"private\", "
            "\"modifiers\": []}\n"
            "{\"class\": \"java.lang.Math\", \"kind\": \"field\", \"name\": \"PI\", \"descriptor\": \"D\", "
            "\"type\": \"D\", \"static\": true, \"declaringClass\": \"java.lang.Math\", \"access\": \"public\", "
            "\"modifiers\": [\"static\", \"final\"]}\n");
  EXPECT_EQ(renderLine(a, false),
            "class: java.lang.Math\tmember: method static abs (D)D java.lang.Math public,static\tmember: ctor <init> ()V "
            "java.lang.Math private\tmember: field static PI D java.lang.Math public,static,final\n");
  // A members answer without rows is the keys alone.
  Answer none;
  none.echo("class", "X");
  none.listing = true;
  EXPECT_EQ(render(none, false), "class: X\n");
  EXPECT_EQ(renderLine(none, true), "{\"class\": \"X\", \"members\": []}\n");
}

}  // namespace
}  // namespace zor_reflect
