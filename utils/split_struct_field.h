#pragma once

#include <optional>
#include <string_view>

#include "types/field.h"

namespace utils {

// Turns one trimmed line of a struct into a field, or into nothing. When the
// line carries a tag between backquotes, writes the options of its ui entry
// to standard output as one line; a malformed tag, or one without a ui
// entry, ends the run.
std::optional<types::Field> SplitStructField(std::string_view field);

}  // namespace utils
