// The two ways a question, or the whole run, ends without an answer.
#pragma once

#include <string>

namespace zor_reflect {

/// Ends the question (or the run) with one line on stderr and exit status 2.
struct Failure {
  std::string message;  ///< what failed, UTF-8 (names quoted as they are)
};

/// A command line, or a batch line, that zor-reflect cannot take (status 2).
struct UsageError {
  std::string message;  ///< what is wrong with it
};

}  // namespace zor_reflect
