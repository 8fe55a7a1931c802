// Batch lines with a bound on their length.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "line_reader.h"

namespace zor_reflect {
namespace {

// Every line of `input` with a limit of `limit` bytes, a too-long line as "!".
std::vector<std::string> readAll(const std::string& input, std::size_t limit) {
  std::istringstream in(input);
  LineReader reader(in, limit);
  std::vector<std::string> lines;
  std::string line;
  for (LineReader::Result r; (r = reader.next(line)) != LineReader::End;) {
    lines.push_back(r == LineReader::TooLong ? "!" : line);
    if (r == LineReader::TooLong) {
      EXPECT_TRUE(line.empty());
    }
  }
  return lines;
}

TEST(ZorReflectLineReader, LinesAtAndPastTheLimit) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string input;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a\nb", {"a", "b"}},               // the last line needs no end
      {"a\r\nb\r\n", {"a", "b"}},         // CR LF loses the CR
      {"a\rb\n", {"a\rb"}},               // a CR inside stays
      {"abcd\n", {"abcd"}},               // at the limit
      {"abcd\r\n", {"abcd"}},             // at the limit, with a CR LF
      {"abcde\nx\n", {"!", "x"}},         // one past: read past, then the next line
      {"abcd\r\r\nx", {"!", "x"}},
      {"abcdefghijklmnop\nx\n", {"!", "x"}},
      {"abcdefgh", {"!"}},                // too long at the end of the input
      {"abcde", {"!"}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) EXPECT_EQ(readAll(c.input, 4), c.lines) << testing::PrintToString(c.input);
}

TEST(ZorReflectLineReader, TheDocumentedLimitIsOneMebibyte) {
  EXPECT_EQ(kMaxLineBytes, 1048576u);
  const std::string full(kMaxLineBytes, 'x');
  EXPECT_EQ(readAll(full + "\n" + full + "x\nend", kMaxLineBytes), (std::vector<std::string>{full, "!", "end"}));
}

}  // namespace
}  // namespace zor_reflect
