// zor-reflect's batch input from the fuzz input: the line reader splits any
// bytes into the lines a batch answers (each at most its limit, the rest of
// a longer one read past), and every line it gives goes through the words,
// the options and the question checks, which refuse only with UsageError.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "descriptors.h"
#include "failure.h"
#include "fuzz_input.h"
#include "line_reader.h"

namespace {

// The lines of `input` as the reader must give them: split at LF, one CR
// before it (or before the end) dropped; a line longer than `limit` is
// marked TooLong.
struct Expected {
  zor_reflect::LineReader::Result result;
  std::string line;
};

std::vector<Expected> expectedLines(const std::string& input, std::size_t limit) {
  std::vector<Expected> lines;
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    std::string line = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > limit) {
      lines.push_back({zor_reflect::LineReader::TooLong, ""});
    } else {
      lines.push_back({zor_reflect::LineReader::Line, line});
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// A batch line's way through the checks: only UsageError may stop it.
void askLine(const std::string& line) {
  try {
    const std::vector<std::string> words = zor_reflect::splitLine(line);
    const zor_reflect::Options options = zor_reflect::parseWords(words, true);
    const zor_reflect::Question q = zor_reflect::makeQuestion(options.words, options.exactCase);
    ZOR_FUZZ_CHECK(!options.words.empty() && q.verb == options.words[0]);
    ZOR_FUZZ_CHECK(!q.args.empty() && !zor_reflect::binaryName(q.args[0]).empty());
  } catch (const zor_reflect::UsageError& e) {
    ZOR_FUZZ_CHECK(!e.message.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zortest::FuzzInput in(data, size);
  const std::size_t limit = static_cast<std::size_t>(in.number(1, 64));
  const std::string input = in.rest();

  std::istringstream stream(input);
  zor_reflect::LineReader reader(stream, limit);
  const std::vector<Expected> expected = expectedLines(input, limit);
  std::size_t count = 0;
  std::string line;
  for (zor_reflect::LineReader::Result r; (r = reader.next(line)) != zor_reflect::LineReader::End; ++count) {
    ZOR_FUZZ_CHECK(count < expected.size());
    if (count >= expected.size()) break;
    ZOR_FUZZ_CHECK(r == expected[count].result);
    ZOR_FUZZ_CHECK(line == expected[count].line);
    ZOR_FUZZ_CHECK(line.size() <= limit && line.find('\n') == std::string::npos);
    if (r == zor_reflect::LineReader::Line) askLine(line);
  }
  ZOR_FUZZ_CHECK(count == expected.size());
  return 0;
}
