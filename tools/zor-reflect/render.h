// Rendering: an answer as text or JSON, in full or on one line.
#pragma once

#include <string>

#include "answer.h"

namespace zor_reflect {

/// One key's value: "(none)"/null for an absent answer, yes/no or true/false
/// for the boolean kinds, escaped text or a JSON string otherwise.
std::string itemValue(const Item& item, bool json);

/// The JSON members of one row, without braces (the same keys for every kind).
std::string rowJson(const Member& row);

/// The JSON members of an answer's keys, without braces.
std::string itemsJson(const Answer& answer);

/// The answer as zor-reflect prints it for one question: "key: value" lines,
/// a table of members, or JSON (one object, or one per member).
std::string render(const Answer& answer, bool json);

/// The answer on one line, as a batch prints it (keys separated by tabs,
/// members as "member:" keys; with `json` one object, members in an array).
std::string renderLine(const Answer& answer, bool json);

}  // namespace zor_reflect
