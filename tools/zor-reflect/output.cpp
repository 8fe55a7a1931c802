/*
 * Gathers text and passes it to stdout from 65536 bytes on; the caller must flush at the end, or
 * the remainder is lost.
 */
#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "failure.h"
#include "platform.h"

namespace zor_reflect {

void Output::write(const std::string& text) {
  buffer_ += text;
  if (buffer_.size() >= (1 << 16)) flush();
}

void Output::flush() {
  if (!buffer_.empty() && !writeUtf8(stdout, buffer_)) fail();
  buffer_.clear();
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) fail();
}

void Output::fail() {
  // Saved first, since building the message could change errno.
  int error = errno;
  throw Failure{std::string("cannot write to standard output: ") + std::strerror(error)};
}

}  // namespace zor_reflect
