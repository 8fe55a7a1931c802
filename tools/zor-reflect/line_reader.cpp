/*
 * Splits a stream into lines byte by byte from its buffer, while skipping_ carries the unread rest
 * of an overlong line over to the next call.
 */
#include "line_reader.h"

#include <string>

namespace zor_reflect {

LineReader::Result LineReader::next(std::string& line) {
  line.clear();
  std::streambuf* buffer = in_.rdbuf();
  if (skipping_) {
    skipping_ = false;
    for (int c = buffer->sbumpc(); c != '\n'; c = buffer->sbumpc()) {
      if (c == std::char_traits<char>::eof()) return End;
    }
  }
  bool any = false;
  for (int c = buffer->sbumpc();; c = buffer->sbumpc()) {
    if (c == std::char_traits<char>::eof()) {
      if (!any) return End;
      break;
    }
    any = true;
    if (c == '\n') break;
    // One byte beyond the limit may still be the CR of a CR LF.
    if (line.size() > limit_) {
      line.clear();
      skipping_ = true;
      return TooLong;
    }
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // With a limit of 4, "abcd" and CR LF has shrunk to 4 bytes and passes; "abcde" and LF left the
  // loop with 5 and is caught here, its line end already read.
  if (line.size() > limit_) {
    line.clear();
    return TooLong;
  }
  return Line;
}

}  // namespace zor_reflect
