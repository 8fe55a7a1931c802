// The text of the header that `zor-reflect gen` writes.
#pragma once

#include <string>
#include <vector>

#include "gen_model.h"

namespace zor_reflect {

/// The C++17 header of `model`: a tag for every class of model.tags
/// (namespace zor_gen::tags), and for each class asked for a struct of
/// accessors on the typed handles (namespace zor_gen), each part kept from
/// being defined twice by a macro of its own. `asked` are the class names as
/// the command line gave them, for the header's first comment. Throws
/// std::invalid_argument for a malformed descriptor.
std::string genHeader(const GenModel& model, const std::vector<std::string>& asked);

}  // namespace zor_reflect
