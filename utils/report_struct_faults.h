#pragma once

#include <string_view>

#include "platform/fatal.h"
#include "platform/file.h"
#include "platform/line_reader.h"

namespace utils {

// Ends the run with a failure found in a line of the struct: line is the
// line the reader has just delivered, or the start of one that did not
// fit, and bracketsCount the balance before it. Writes the panic line at
// once, then where the failure is and why. After a fault in a tag it goes
// on to the struct's end by the same brace count, writing no options, and
// reports each further faulty tagged line in file order, up to a limit,
// then how many more there were. Throws the panic, marked as reported.
[[noreturn]] void ReportStructFaults(const platform::File& file, platform::LineReader* reader, std::string_view line,
                                     const platform::Panic& panic, long long bracketsCount);

}  // namespace utils
