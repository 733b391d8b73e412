#pragma once

#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/file.h"
#include "types/field.h"

namespace utils {

// Finds the struct's header line in the file (the first line that holds the
// struct name, "type" and "struct"), then turns it and every following line
// into fields until its braces balance again or the file ends. A read
// failure or an over-long line ends the run.
// Options go to standard output as SplitStructField writes them for console.
std::vector<types::Field> GetStructFields(const platform::File& file, std::string_view structName,
                                          const platform::Console& console);

}  // namespace utils
