#pragma once

#include <string_view>

#include "platform/line_reader.h"
#include "types/field_list.h"

namespace utils {

// Finds the struct's header line in the file (the first line that holds the
// struct name, "type" and "struct"), then turns it and every following line
// into fields, appended to *structFields, until its braces balance again or
// the file ends. Options go to standard output as SplitStructField writes
// them.
//
// Returns false once a failure has ended the run, its panic line written
// here: a failed read or write, or a fault in the file's text (a tag, a line
// too long). After a faulty tag in a regular file the scan goes on to the
// struct's end, writing no options, and reports each further faulty line.
bool GetStructFields(const platform::File& file, std::string_view structName, types::FieldList* structFields);

}  // namespace utils
