#include "utils/get_struct_fields.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/byte_search.h"
#include "platform/fatal.h"
#include "platform/line_reader.h"
#include "platform/unicode.h"
#include "utils/contains_many.h"
#include "utils/report_struct_faults.h"
#include "utils/split_struct_field.h"

namespace utils {

namespace {

// The list grows eightfold instead of twofold. Capacity not yet used is
// never touched, so it costs address space but no memory; what shrinks is
// what growing leaves behind, from as much again as the list to an eighth
// of it: fewer fields moved, and fewer fresh pages for the kernel to clear.
constexpr std::size_t GrowthFactor = 8;
constexpr std::size_t FirstCapacity = 64;

// Past this many fields the list grows as push_back grows it: a reservation
// eight times as large as a list that long could fail where doubling would
// not.
constexpr std::size_t EightfoldUpTo = std::size_t{1} << 20;

void Append(std::vector<types::Field>& fields, types::Field&& field) {
    if (fields.size() == fields.capacity() && fields.capacity() < EightfoldUpTo) {
        fields.reserve(std::max(FirstCapacity, fields.capacity() * GrowthFactor));
    }
    fields.push_back(std::move(field));
}

// Ends the run with a failure of the line reader: a line too long, which
// is reported where it stands, or a failed read.
[[noreturn]] void EndWithReadFailure(const platform::File& file, platform::LineReader* reader,
                                     const platform::Failure& failure, long long bracketsCount) {
    if (failure.Kind != platform::Fault::LineTooLong) platform::RaiseSystemFailure(failure, file.Name);
    ReportStructFaults(file, reader, failure.At, {std::string(platform::StableText(failure.Kind)), failure},
                       bracketsCount);
}

}  // namespace

std::vector<types::Field> GetStructFields(const platform::File& file, std::string_view structName,
                                          const platform::Console& console) {
    const std::array<std::string_view, 3> headerWords{structName, "type", "struct"};
    // Lines without the struct name cannot be the header line, so the
    // search skips straight to the next line that holds it.
    std::string_view needle = structName.empty() ? std::string_view("struct") : structName;

    platform::LineReader reader = platform::MakeLineReader(file);
    std::vector<types::Field> structFields;
    bool structFound = false;
    long long bracketsCount = 0;
    std::string_view line;
    platform::Failure failure;
    while (true) {
        platform::Next next;
        if (!structFound) {
            next = platform::NextLineContaining(&reader, needle, &line, &failure);
            if (next == platform::Next::Got && !ContainsMany(line, headerWords)) continue;
            structFound = next == platform::Next::Got;
        } else {
            // The line is fetched before the count is checked: the one after
            // the closing brace is read, and held to the line limit, though
            // it is never examined.
            next = platform::NextLine(&reader, &line, &failure);
            if (next == platform::Next::Got && bracketsCount <= 0) break;
        }
        if (next == platform::Next::End) break;
        if (next == platform::Next::Failed) EndWithReadFailure(file, &reader, failure, bracketsCount);

        auto opening = static_cast<long long>(platform::CountByte(line, '{'));
        auto closing = static_cast<long long>(platform::CountByte(line, '}'));
        try {
            if (std::optional<types::Field> field = SplitStructField(platform::TrimSpace(line), console)) {
                Append(structFields, std::move(*field));
            }
        } catch (const platform::Panic& panic) {
            // Only a failure in the line is reported here; any other goes on to main.
            if (!platform::IsFaultInText(panic.Cause.Kind)) throw;
            ReportStructFaults(file, &reader, line, panic, bracketsCount);
        }
        bracketsCount += opening - closing;
    }
    return structFields;
}

}  // namespace utils
