// The answers: each question asked through cJBReflUtil and the helper.
#pragma once

#include "answer.h"
#include "command_line.h"
#include "session.h"

namespace zor_reflect {

/// Answers one question in a local frame of its own (whatever local
/// references it makes go with it). Throws Failure for a class that cannot be
/// loaded or read, or a Java exception.
Answer ask(Session& session, const Question& q);

}  // namespace zor_reflect
