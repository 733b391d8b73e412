#pragma once

#include <string_view>

#include "platform/failure.h"
#include "types/field_list.h"

namespace utils {

// Turns one trimmed line of a struct into a field, appended to *fields, or
// into nothing. When the line carries a tag between backquotes, writes the
// options of its ui entry to standard output as one line, escaped when the
// list is for a terminal. Returns false, with *failure set, for a malformed tag
// or one without a ui entry (a fault in the file's text, which tells the
// tag and the line), or for a failed write.
bool SplitStructField(std::string_view field, types::FieldList* fields, platform::Failure* failure);

}  // namespace utils
