#include "utils/get_struct_fields.h"

#include <array>
#include <new>
#include <optional>
#include <string>

#include "diagnostics/faults.h"
#include "diagnostics/report.h"
#include "diagnostics/struct_faults.h"
#include "platform/byte_search.h"
#include "platform/line_reader.h"
#include "platform/unicode.h"
#include "utils/contains_many.h"
#include "utils/read_field_tag.h"
#include "utils/split_struct_field.h"

namespace utils {

namespace {

using platform::Failure;
using platform::LineReader;
using platform::Next;

// Whether the header line is the struct's own declaration, "type NAME
// struct {" or "type NAME[T any] struct {", rather than another line that
// holds the three words: another struct whose name holds the name, a
// comment, a text.
bool DeclaresTheStruct(std::string_view line, std::string_view structName) {
    std::string_view rest = platform::TrimSpace(line);
    constexpr std::string_view Type = "type";
    if (rest.substr(0, Type.size()) != Type) return false;
    rest.remove_prefix(Type.size());
    if (platform::LeadingWhiteSpaceLength(rest) == 0) return false;
    rest = platform::TrimSpace(rest);
    if (structName.empty() || rest.substr(0, structName.size()) != structName) return false;
    rest.remove_prefix(structName.size());
    return rest.empty() || rest[0] == '[' || platform::LeadingWhiteSpaceLength(rest) > 0;
}

// The header line, kept for the report when it is not the struct's own
// declaration: as much of it as a note shows.
std::optional<diagnostics::Header> HeaderToNote(std::string_view line, std::uint64_t number,
                                                std::string_view structName) {
    if (DeclaresTheStruct(line, structName)) return std::nullopt;
    constexpr std::size_t Shown = 1024;
    return diagnostics::Header{structName, number, std::string(platform::TrimSpace(line).substr(0, Shown))};
}

// How many more opening braces than closing ones the line holds.
long long BraceBalance(std::string_view line) {
    return static_cast<long long>(platform::CountRareByte(line, '{')) -
           static_cast<long long>(platform::CountRareByte(line, '}'));
}

// Reports the first fault in the file's text, found in line, and then, in
// a regular file, every further faulty line up to the struct's end, which
// the braces counted so far tell. A pipe, a FIFO or a device may never end,
// and its run ends with its first fault.
void ReportFaults(const platform::File& file, LineReader* reader, std::string_view line, const Failure& first,
                  const std::optional<diagnostics::Header>& header, long long bracketsCount) {
    diagnostics::StructFaults faults =
        diagnostics::ReportFirstFault(file.Name, line, reader->LineNumber, first, header);
    if (faults.Silenced || first.Kind == platform::Fault::LineTooLong || !platform::IsRegularFile(file)) return;
    std::string scratch;
    Failure failure;
    while (!faults.Silenced && bracketsCount > 0) {
        Next next = platform::NextLine(reader, &line, &failure);
        if (next == Next::End) return diagnostics::EndStructFaults(&faults, false);
        if (next == Next::Failed) return diagnostics::StopStructFaults(&faults, reader->LineNumber, failure);
        long long balance = BraceBalance(line);
        FieldTag tag;
        if (!ReadFieldTag(platform::TrimSpace(line), &scratch, &tag, &failure)) {
            diagnostics::ReportFurtherFault(&faults, line, reader->LineNumber, failure);
        }
        bracketsCount += balance;
    }
    diagnostics::EndStructFaults(&faults, true);
}

// Ends the scan on a failure met in it: a fault in the file's text is
// reported where it lies, any other failure by its panic line alone.
bool Failed(const platform::File& file, LineReader* reader, std::string_view line, const Failure& failure,
            const std::optional<diagnostics::Header>& header, long long bracketsCount) {
    if (!diagnostics::IsFaultInText(failure.Kind)) {
        diagnostics::WritePanic(failure, file.Name);
        return false;
    }
    if (failure.Kind == platform::Fault::LineTooLong) line = failure.At;
    try {
        ReportFaults(file, reader, line, failure, header, bracketsCount);
    } catch (const std::bad_alloc&) {
        // The panic line is out, and the run ends with it: without memory
        // for the report, the rest of it goes unsaid.
    }
    return false;
}

}  // namespace

bool GetStructFields(const platform::File& file, std::string_view structName, const platform::Console& console,
                     types::FieldList* structFields) {
    const std::array<std::string_view, 3> headerWords = {structName, "type", "struct"};
    // Lines without the struct name cannot be the header line, so the
    // search skips straight to the next line that holds it.
    std::string_view needle = structName.empty() ? std::string_view("struct") : structName;
    LineReader reader = platform::MakeLineReader(file.Descriptor);
    std::string_view line;
    Failure failure;
    Next next;
    while ((next = platform::NextLineContaining(&reader, needle, &line, &failure)) == Next::Got &&
           !ContainsMany(line, headerWords)) {
    }
    if (next == Next::End) return true;
    if (next == Next::Failed) return Failed(file, &reader, line, failure, std::nullopt, 0);

    std::optional<diagnostics::Header> header = HeaderToNote(line, reader.LineNumber, structName);
    long long bracketsCount = 0;
    while (true) {
        long long balance = BraceBalance(line);
        if (!SplitStructField(platform::TrimSpace(line), console, structFields, &failure)) {
            return Failed(file, &reader, line, failure, header, bracketsCount + balance);
        }
        bracketsCount += balance;
        // The line is fetched before the count is checked: the one after
        // the closing brace is read, and held to the line limit, though it
        // is never examined.
        next = platform::NextLine(&reader, &line, &failure);
        if (next == Next::End) return true;
        if (next == Next::Failed) return Failed(file, &reader, line, failure, header, bracketsCount);
        if (bracketsCount <= 0) return true;
    }
}

}  // namespace utils
