// Standard output, buffered.
#pragma once

#include <string>

namespace zor_reflect {

/// Standard output, buffered; a failed write throws Failure.
class Output {
public:
  void write(const std::string& text);
  void flush();

private:
  [[noreturn]] static void fail();
  std::string buffer_;
};

}  // namespace zor_reflect
