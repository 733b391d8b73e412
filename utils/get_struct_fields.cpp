#include "utils/get_struct_fields.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/byte_search.h"
#include "platform/fatal.h"
#include "platform/line_reader.h"
#include "platform/struct_tag.h"
#include "platform/unicode.h"
#include "utils/contains_many.h"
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

// A line too long to show whole: its number and the first of its columns,
// enough to find where it starts.
void DescribeLineTooLong(std::string_view line, std::uint64_t lineNumber, platform::Diagnostic& where) {
    where.Located = true;
    where.LineNumber = lineNumber;
    where.Column = platform::MaxLineBuffer;
    platform::AppendFilled(
        where.Explanation, platform::ExplanationOf(platform::Fault::LineTooLong),
        [](platform::TextLine& text, std::string_view) { platform::AppendNumber(text, platform::MaxLineBuffer - 1); });
    platform::RenderLineStart(line, lineNumber, where.Echo);
}

// Ends the run with a failure in the file's text, found in line (a line
// the reader has just delivered, or the start of one that did not fit):
// the panic line goes out first, then where the failure is and why.
[[noreturn]] void EndWithFailureIn(const platform::File& file, const platform::LineReader& reader,
                                   std::string_view line, const platform::Panic& panic) {
    if (platform::ReportPanic(panic.Text)) {
        platform::Diagnostic where;
        std::uint64_t lineNumber = platform::LineNumberOf(reader, line);
        if (panic.Cause.Kind == platform::Fault::LineTooLong) {
            DescribeLineTooLong(line, lineNumber, where);
        } else {
            platform::DescribeTagFailure(panic.Cause, where);
            platform::Locate(where, lineNumber, line);
        }
        platform::ReportDiagnostic(file.Name, where);
    }
    throw platform::Panic{panic.Text, panic.Cause, true};
}

// Ends the run with a failure of the line reader.
[[noreturn]] void EndWithReadFailure(const platform::File& file, const platform::LineReader& reader,
                                     const platform::Failure& failure) {
    if (failure.Kind != platform::Fault::LineTooLong) platform::RaiseSystemFailure(failure, file.Name);
    EndWithFailureIn(file, reader, failure.At, {std::string(platform::StableText(failure.Kind)), failure});
}

}  // namespace

std::vector<types::Field> GetStructFields(const platform::File& file, std::string_view structName) {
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
        if (next == platform::Next::Failed) EndWithReadFailure(file, reader, failure);

        auto opening = static_cast<long long>(platform::CountByte(line, '{'));
        auto closing = static_cast<long long>(platform::CountByte(line, '}'));
        try {
            if (std::optional<types::Field> field = SplitStructField(platform::TrimSpace(line))) {
                Append(structFields, std::move(*field));
            }
        } catch (const platform::Panic& panic) {
            // Only a failure in the line is reported here; any other goes on to main.
            if (!platform::IsFaultInText(panic.Cause.Kind)) throw;
            EndWithFailureIn(file, reader, line, panic);
        }
        bracketsCount += opening - closing;
    }
    return structFields;
}

}  // namespace utils
