// Answers as text, as a table, as JSON, and on one line for a batch.
#include <gtest/gtest.h>

#include <string>

#include "answer.h"
#include "render.h"

namespace zor_reflect {
namespace {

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

TEST(ZorReflectRender, CompleteAnswers) {
  Answer a;
  a.echo("class", "X");
  a.exists("exists", true);
  a.items.push_back({Item::Extra, "uniqueName", false, ""});
  EXPECT_TRUE(a.complete());
  a.exists("classExists", false);
  EXPECT_FALSE(a.complete());
  Answer listing;
  listing.echo("class", "X");
  listing.listing = true;
  EXPECT_FALSE(listing.complete());  // no member
}

TEST(ZorReflectRender, NamesAreEscapedSoThatNoneMakesAnotherLine) {
  Answer a;
  a.echo("class", "a\nb");
  a.text("memberName", true, "tab\there");
  EXPECT_EQ(render(a, false), "class: a\\nb\nmemberName: tab\\there\n");
  EXPECT_EQ(renderLine(a, false), "class: a\\nb\tmemberName: tab\\there\n");
  EXPECT_EQ(renderLine(a, true), "{\"class\": \"a\\nb\", \"memberName\": \"tab\\there\"}\n");
}

TEST(ZorReflectRender, MembersAsATableAndAsJson) {
  Answer a;
  a.echo("class", "java.lang.Math");
  a.listing = true;
  a.rows.push_back({"method", "abs", "(D)D", true, "java.lang.Math"});
  a.rows.push_back({"ctor", "<init>", "()V", true, "java.lang.Math"});
  a.rows.push_back({"field", "PI", "D", true, "java.lang.Math"});
  EXPECT_EQ(render(a, false),
            "kind    static  name    descriptor  type  declared in\n"
            "method  yes     abs     (D)D        D     java.lang.Math\n"
            "ctor            <init>  ()V         V     java.lang.Math\n"
            "field   yes     PI      D           D     java.lang.Math\n");
  EXPECT_EQ(render(a, true),
            "{\"class\": \"java.lang.Math\", \"kind\": \"method\", \"name\": \"abs\", \"descriptor\": \"(D)D\", "
            "\"type\": \"D\", \"static\": true, \"declaringClass\": \"java.lang.Math\"}\n"
            "{\"class\": \"java.lang.Math\", \"kind\": \"ctor\", \"name\": \"<init>\", \"descriptor\": \"()V\", "
            "\"type\": \"V\", \"static\": false, \"declaringClass\": \"java.lang.Math\"}\n"
            "{\"class\": \"java.lang.Math\", \"kind\": \"field\", \"name\": \"PI\", \"descriptor\": \"D\", "
            "\"type\": \"D\", \"static\": true, \"declaringClass\": \"java.lang.Math\"}\n");
  EXPECT_EQ(renderLine(a, false),
            "class: java.lang.Math\tmember: method static abs (D)D java.lang.Math\tmember: ctor <init> ()V "
            "java.lang.Math\tmember: field static PI D java.lang.Math\n");
  // A members answer without rows is the keys alone.
  Answer none;
  none.echo("class", "X");
  none.listing = true;
  EXPECT_EQ(render(none, false), "class: X\n");
  EXPECT_EQ(renderLine(none, true), "{\"class\": \"X\", \"members\": []}\n");
}

}  // namespace
}  // namespace zor_reflect
