// The tool's text: UTF-8 in as modified UTF-8, and out as escaped text or JSON.
#include <gtest/gtest.h>

#include <string>

#include "text.h"

namespace zor_reflect {
namespace {

TEST(ZorReflectText, ModifiedUtf8OfWellFormedText) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"java.lang.String", "java.lang.String"},
      {"Z\xC3\xBCrich", "Z\xC3\xBCrich"},                             // two bytes stay
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},                               // three bytes stay
      {std::string("a\0b", 3), "a\xC0\x80" "b"},                      // U+0000 has no zero byte
      {"\xF0\x9D\x84\x9E", "\xED\xA0\xB4\xED\xB4\x9E"},               // U+1D11E as a surrogate pair
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_TRUE(toModifiedUtf8(c.in, out)) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(ZorReflectText, TextThatIsNotUtf8IsRefused) {
  const std::string bad[] = {
      "\x80",              // a continuation byte alone
      "\xC3",              // cut short
      "\xC0\xAF",          // overlong
      "\xE0\x80\xAF",      // overlong
      "\xED\xA0\x80",      // a surrogate written as UTF-8
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xFF",
      "ok\xE2\x82",        // cut inside the last character
  };
  for (const std::string& text : bad) {
    std::string out;
    EXPECT_FALSE(toModifiedUtf8(text, out)) << testing::PrintToString(text);
  }
}

TEST(ZorReflectText, PlainTextEscapesWhatCouldPassForAnotherLine) {
  struct Case {
    std::string modified, text;
  } cases[] = {
      {"plain", "plain"},
      {"a\nb", "a\\nb"},
      {"a\tb\r", "a\\tb\\r"},
      {"back\\slash", "back\\\\slash"},
      {"\x01\x7F", "\\x01\\x7f"},
      {"\xC2\x85", "\\x85"},                               // NEL, a C1 control
      {"\xE2\x80\xA8", "\\u2028"},                         // line separator
      {"\xED\xA0\x80", "\\ud800"},                         // a lone surrogate from the VM
      {"\xED\xA0\xB4\xED\xB4\x9E", "\xF0\x9D\x84\x9E"},    // a pair joined into UTF-8
      {"\xC0\x80", "\\x00"},                               // the VM's U+0000
  };
  for (const Case& c : cases) EXPECT_EQ(plainText(c.modified), c.text) << c.text;
  // On stderr a backslash (a Windows path) stays as it is; a line feed does not.
  EXPECT_EQ(plainText("C:\\dir\nx", false), "C:\\dir\\nx");
}

TEST(ZorReflectText, JsonStringsEscapeQuotesControlsAndSeparators) {
  struct Case {
    std::string modified, json;
  } cases[] = {
      {"", "\"\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {"\x01", "\"\\u0001\""},
      {"\xE2\x80\xA9", "\"\\u2029\""},
      {"\xED\xB0\x80", "\"\\udc00\""},
      {"\xC3\xBC", "\"\xC3\xBC\""},
  };
  for (const Case& c : cases) EXPECT_EQ(jsonString(c.modified), c.json) << c.json;
}

}  // namespace
}  // namespace zor_reflect
