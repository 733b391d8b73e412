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

// The same, but with the field's name and type as views of the line, for a
// caller that makes the Field where it keeps it: true, with *name and
// *dataType set, when the line gives a field; false, with both unchanged,
// when it gives nothing.
bool SplitStructField(std::string_view field, std::string_view* name, std::string_view* dataType);

}  // namespace utils
