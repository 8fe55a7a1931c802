// Batch lines read from a stream, each with a bound on its length.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace zor_reflect {

/// The most bytes a batch line may hold, its line end (LF or CR LF) not
/// counted. A longer line is answered with an error as soon as it passes the
/// limit, and the rest of it is read past, never kept.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

/// Reads batch lines from a stream, each at most `limit` bytes.
class LineReader {
public:
  enum Result { Line, TooLong, End };

  explicit LineReader(std::istream& in, std::size_t limit = kMaxLineBytes) : in_(in), limit_(limit) {}

  // The next line, without its line end, in `line`. TooLong: the line holds
  // more than `limit` bytes; `line` is then empty, and the next call first
  // reads past the rest of that line. End: no line is left.
  Result next(std::string& line);

  // Whether the stream has input waiting that can be read without waiting.
  bool ready() const { return in_.rdbuf()->in_avail() > 0; }

private:
  std::istream& in_;
  std::size_t limit_;
  bool skipping_ = false;
};

}  // namespace zor_reflect
