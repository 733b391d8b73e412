#pragma once

#include <string_view>
#include <vector>

#include "platform/file.h"
#include "types/field.h"

namespace utils {

// Finds the struct's header line in the file (the first line that holds the
// struct name, "type" and "struct"), then turns it and every following line
// into fields until its braces balance again or the file ends. A read
// failure or an over-long line ends the run.
std::vector<types::Field> GetStructFields(const platform::File& file, std::string_view structName);

}  // namespace utils
