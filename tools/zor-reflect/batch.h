// A batch: every line of an input answered from one session.
#pragma once

#include <istream>

#include "command_line.h"
#include "output.h"
#include "session.h"

namespace zor_reflect {

/// Answers every line of `in` (at most kMaxLineBytes each), one answer a
/// line, and returns the batch's exit status: 2 if a line was bad or failed,
/// else 1 if something was not found, else 0. Throws Failure when the input
/// cannot be read or the output cannot be written.
int runBatch(Session& session, std::istream& in, const Options& options, Output& out);

}  // namespace zor_reflect
