#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

// What a piece of the tool wrote to standard output, and the text of the
// panic line it wrote on standard error, if it wrote one. The tool's
// failures are outcomes here, not crashes.
struct Outcome {
    std::string Output;
    std::optional<std::string> PanicText;
    // Where a failure in the file's text was reported: 0 and 0 for none.
    std::uint64_t LineNumber = 0;
    std::uint64_t Column = 0;
    bool operator==(const Outcome&) const = default;
};

// Runs body and returns what it wrote to standard output and how it ended,
// as its panic line and the report after it say.
// Every target's standard output goes to a file in memory from the start,
// which this empties first. A failure's report must hold nothing that could
// act on a terminal, whatever the input: that is a finding.
Outcome Observe(const std::function<void()>& body);

// A file in memory, made once and reused, holding contents from offset 0.
int MemoryFileHolding(std::string_view contents);

// Reports a check that failed and aborts, which the fuzzer counts as a crash.
[[noreturn]] void Finding(std::string_view what, std::string_view input);

}  // namespace fuzz
