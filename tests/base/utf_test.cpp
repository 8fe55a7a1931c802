// The text codec on its own: each direction over a table of texts, the
// malformed ones included, and the steps that fixed-buffer code uses.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/detail/utf.h"

namespace {

using zor_ebutil_detail::Malformed;
using zor_ebutil_detail::Utf16;

Utf16 units(std::initializer_list<std::uint16_t> list) { return Utf16(list); }

TEST(Utf8ToUtf16, WellFormedTextComesAcrossWhole) {
  struct Case {
    std::string bytes;
    Utf16 units;
  } cases[] = {
      {"", {}},
      {"abc", units({'a', 'b', 'c'})},
      {std::string("a\0b", 3), units({'a', 0, 'b'})},
      {"\xC3\xA9\xE2\x82\xAC", units({0xE9, 0x20AC})},
      {"\xF0\x9F\x98\x80", units({0xD83D, 0xDE00})},
      {"\xF4\x8F\xBF\xBF", units({0xDBFF, 0xDFFF})},       // U+10FFFF
      {"\xEF\xBF\xBF\xED\x9F\xBF", units({0xFFFF, 0xD7FF})},
  };
  for (const Case& c : cases) {
    for (Malformed mode : {Malformed::Fail, Malformed::Replace}) {
      Utf16 out{1, 2, 3};
      EXPECT_TRUE(zor_ebutil_detail::utf8ToUtf16(c.bytes.data(), c.bytes.size(), out, mode));
      EXPECT_EQ(out, c.units) << c.bytes;
    }
  }
}

// Each malformed sequence is one U+FFFD where Java's decoder puts one
// (new String(bytes, UTF_8) gives exactly these units), and fails the strict
// conversion.
TEST(Utf8ToUtf16, MalformedSequencesAreReplacedAsJavaDoes) {
  const std::uint16_t R = 0xFFFD;
  struct Case {
    std::string bytes;
    Utf16 units;
  } cases[] = {
      {"\x80", units({R})},                                // a stray continuation byte
      {"\xC0\x80", units({R, R})},                         // modified UTF-8's U+0000
      {"\xC1\xBF", units({R, R})},                         // overlong
      {"\xC3", units({R})},                                // cut short
      {"\xC3" "a", units({R, 'a'})},
      {"\xE0\x80\x80", units({R, R, R})},                  // overlong three-byte form
      {"\xE0\xA0", units({R})},                            // cut short after a good start
      {"\xE2\x82" "a", units({R, 'a'})},
      {"\xE2" "ab", units({R, 'a', 'b'})},
      {"\xED\xA0\x80", units({R})},                        // an encoded surrogate, whole
      {"\xED\xA0\xBD\xED\xB8\x80", units({R, R})},         // a pair as modified UTF-8 writes it
      {"\xF0\x80\x80\x80", units({R, R, R, R})},           // overlong four-byte form
      {"\xF4\x90\x80\x80", units({R, R, R, R})},           // beyond U+10FFFF
      {"\xF0\x9F\x98", units({R})},                        // cut short
      {"\xF0\x9F" "a", units({R, 'a'})},
      {"\xF0\x9F\x98" "a", units({R, 'a'})},
      {"\xF5\x80\x80\x80", units({R, R, R, R})},
      {"\xF8\x88\x80\x80\x80", units({R, R, R, R, R})},
      {"\xFF" "a", units({R, 'a'})},
  };
  for (const Case& c : cases) {
    Utf16 out;
    EXPECT_TRUE(zor_ebutil_detail::utf8ToUtf16(c.bytes.data(), c.bytes.size(), out));
    EXPECT_EQ(out, c.units) << testing::PrintToString(c.bytes);
    EXPECT_FALSE(zor_ebutil_detail::utf8ToUtf16(c.bytes.data(), c.bytes.size(), out,
                                                Malformed::Fail))
        << testing::PrintToString(c.bytes);
  }
}

TEST(Utf16ToUtf8, CharactersBeyondTheBmpAreFourBytesAndLoneSurrogatesAreReplaced) {
  struct Case {
    Utf16 units;
    std::string bytes;
    bool wellFormed;
  } cases[] = {
      {{}, "", true},
      {units({'a', 0, 'b'}), std::string("a\0b", 3), true},
      {units({0xE9, 0x20AC}), "\xC3\xA9\xE2\x82\xAC", true},
      {units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80", true},
      {units({0xD83D}), "\xEF\xBF\xBD", false},
      {units({0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD", false},
      {units({'a', 0xD800, 'b'}), "a\xEF\xBF\xBD" "b", false},
  };
  for (const Case& c : cases) {
    std::string out = "old";
    EXPECT_TRUE(zor_ebutil_detail::utf16ToUtf8(c.units.data(), c.units.size(), out));
    EXPECT_EQ(out, c.bytes);
    EXPECT_EQ(zor_ebutil_detail::utf16ToUtf8(c.units.data(), c.units.size(), out,
                                             Malformed::Fail),
              c.wellFormed)
        << c.bytes;
  }
}

TEST(ModifiedUtf8, EveryUnitCrossesBothWays) {
  struct Case {
    Utf16 units;
    std::string bytes;
  } cases[] = {
      {{}, ""},
      {units({'a', 0, 'b'}), "a\xC0\x80" "b"},
      {units({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF}), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {units({0xD83D, 0xDE00}), "\xED\xA0\xBD\xED\xB8\x80"},  // each surrogate on its own
      {units({0xDC00}), "\xED\xB0\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zor_ebutil_detail::utf16ToModifiedUtf8(c.units.data(), c.units.size()), c.bytes);
    Utf16 back;
    EXPECT_TRUE(zor_ebutil_detail::modifiedUtf8ToUtf16(c.bytes.data(), c.bytes.size(), back,
                                                       Malformed::Fail));
    EXPECT_EQ(back, c.units) << c.bytes;
  }
  // Bytes that start no unit: a four-byte lead, a stray continuation, a cut
  // sequence. Each is one U+FFFD, or fails the strict conversion.
  const std::string bad = "\xF0\x9F\x98\x80" "\x80" "a\xE2\x82";
  Utf16 out;
  EXPECT_TRUE(zor_ebutil_detail::modifiedUtf8ToUtf16(bad.data(), bad.size(), out));
  EXPECT_EQ(out, units({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 'a', 0xFFFD, 0xFFFD}));
  EXPECT_FALSE(
      zor_ebutil_detail::modifiedUtf8ToUtf16(bad.data(), bad.size(), out, Malformed::Fail));
}

TEST(ModifiedUtf8ToUtf8, PairsAreJoinedAndLoneSurrogatesReplaced) {
  const std::string fffd = "\xEF\xBF\xBD";
  const std::string pair = "\xED\xA0\xBD\xED\xB8\x80";  // U+1F600 as the VM writes it
  const std::string high = "\xED\xA0\xBD";
  struct Case {
    std::string modified;
    std::string standard;
    bool wellFormed;
  } cases[] = {
      {"", "", true},
      {"a\xC0\x80" "b", std::string("a\0b", 3), true},
      {"\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC", true},
      {pair, "\xF0\x9F\x98\x80", true},
      {high + "x", fffd + "x", false},                       // a high surrogate alone
      {"\xED\xB8\x80", fffd, false},                       // a low surrogate alone
      {high, fffd, false},                                   // cut after the high one
      {high + pair, fffd + "\xF0\x9F\x98\x80", false},      // the second high one pairs
      {high + "\xFF", fffd + fffd, false},                   // the low one is no unit
      {pair + pair, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true},
      {"\xED\xAF\xBF\xED\xBF\xBF", "\xF4\x8F\xBF\xBF", true},   // U+10FFFF, the last pair
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    EXPECT_TRUE(zor_ebutil_detail::modifiedUtf8ToUtf8(c.modified.data(), c.modified.size(), out));
    EXPECT_EQ(out, c.standard) << c.modified;
    EXPECT_EQ(zor_ebutil_detail::modifiedUtf8ToUtf8(c.modified.data(), c.modified.size(), out,
                                                    Malformed::Fail),
              c.wellFormed)
        << c.modified;
  }
}

TEST(WholeCharacterEnd, ACutNeverFallsInsideACharacter) {
  struct Case {
    std::string text;
    std::size_t end;
    std::size_t expected;
  } cases[] = {
      {"abc", 2, 2},
      {"a\xC3\xA9", 2, 1},                // é would keep its first byte
      {"a\xC3\xA9", 3, 3},
      {"a\xE2\x82\xAC", 3, 1},            // € cut after two bytes
      {"a\xF0\x9F\x98\x80", 4, 1},
      {"a\xF0\x9F\x98\x80", 5, 5},
      {"\x80\x80\x80\x80\x80", 4, 4},     // not UTF-8: cut where asked
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zor_ebutil_detail::wholeCharacterEnd(c.text.data(), c.end), c.expected)
        << testing::PrintToString(c.text) << " at " << c.end;
  }
}

}  // namespace
