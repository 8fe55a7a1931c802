// The native question: what javac -h writes for a compiled class.
#pragma once

#include "command_line.h"
#include "output.h"
#include "session.h"

namespace zor_reflect {

/// native CLASS [--register]: the native methods CLASS declares, with their
/// JNI function names and C prototypes (or, with --register, C source of a
/// JNINativeMethod table), written to `out`. Returns the exit status: 0, or 1
/// when the class does not exist or declares no native method (then the
/// answer says which, as `members` would). Throws Failure for a class that
/// cannot be loaded or read, or a Java exception.
int answerNative(Session& session, const Question& q, const Options& options, Output& out);

}  // namespace zor_reflect
