// The gen question: a C++ header of accessors for Java classes.
#pragma once

#include "command_line.h"
#include "output.h"
#include "session.h"

namespace zor_reflect {

/// gen CLASS... [-o FILE]: one C++17 header of accessors for the classes
/// (gen_model.h, gen_header.h), to `out` or, with -o, to the file, written
/// whole or not at all. Returns 0. Throws Failure for a class that does not
/// exist, cannot be loaded or whose members cannot be read (nothing is
/// written then), a Java exception, or a file that cannot be written.
int answerGen(Session& session, const Question& q, const Options& options, Output& out);

}  // namespace zor_reflect
