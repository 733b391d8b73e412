#include "utils/get_struct_fields.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <string>

#include "diagnostics/struct_faults.h"
#include "platform/byte_search.h"
#include "platform/fatal.h"
#include "platform/line_reader.h"
#include "platform/unicode.h"
#include "utils/contains_many.h"
#include "utils/read_field_tag.h"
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

void Append(std::vector<types::Field>* fields, types::Field&& field) {
    if (fields->size() == fields->capacity() && fields->capacity() < EightfoldUpTo) {
        fields->reserve(std::max(FirstCapacity, fields->capacity() * GrowthFactor));
    }
    fields->push_back(std::move(field));
}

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
std::optional<diagnostics::Header> HeaderToNote(const platform::LineReader& reader, std::string_view line,
                                                std::string_view structName) {
    if (DeclaresTheStruct(line, structName)) return std::nullopt;
    constexpr std::size_t Shown = 1024;
    return diagnostics::Header{structName, platform::PositionOf(reader, line),
                               std::string(platform::TrimSpace(line).substr(0, Shown))};
}

}  // namespace

bool GetStructFields(const platform::File& file, std::string_view structName, const platform::Console& console,
                     std::vector<types::Field>* structFields) {
    const std::array<std::string_view, 3> headerWords{structName, "type", "struct"};
    // Lines without the struct name cannot be the header line, so the
    // search skips straight to the next line that holds it.
    std::string_view needle = structName.empty() ? std::string_view("struct") : structName;

    platform::LineReader reader = platform::MakeLineReader(file);
    bool structFound = false;
    long long bracketsCount = 0;
    // From the first fault in the file's text on, the scan goes on to the
    // struct's end to report the further faults, and makes nothing more.
    std::optional<diagnostics::StructFaults> faults;
    std::optional<diagnostics::Header> header;
    std::string scratch;
    std::string_view line;
    platform::Failure failure;
    try {
        while (true) {
            platform::Next next;
            if (!structFound) {
                next = platform::NextLineContaining(&reader, needle, &line, &failure);
                if (next == platform::Next::Got && !ContainsMany(line, headerWords)) continue;
                structFound = next == platform::Next::Got;
                if (structFound) header = HeaderToNote(reader, line, structName);
            } else {
                // The line is fetched before the count is checked: the one
                // after the closing brace is read, and held to the line
                // limit, though it is never examined.
                next = platform::NextLine(&reader, &line, &failure);
                if (next == platform::Next::Got && bracketsCount <= 0) break;
            }
            if (next == platform::Next::End) break;
            if (next == platform::Next::Failed) {
                if (faults) {
                    diagnostics::StopStructFaults(&*faults, &reader, failure);
                } else if (failure.Kind == platform::Fault::LineTooLong) {
                    diagnostics::ReportFirstFault(file.Name, &reader, failure.At, failure, header);
                } else {
                    platform::ReportPanic(failure, file.Name);
                }
                return false;
            }

            auto opening = static_cast<long long>(platform::CountByte(line, '{'));
            auto closing = static_cast<long long>(platform::CountByte(line, '}'));
            std::string_view field = platform::TrimSpace(line);
            if (!faults) {
                std::optional<types::Field> made;
                if (SplitStructField(field, console, &made, &failure)) {
                    if (made) Append(structFields, std::move(*made));
                } else if (platform::IsFaultInText(failure.Kind)) {
                    faults = diagnostics::ReportFirstFault(file.Name, &reader, line, failure, header);
                } else {
                    platform::ReportPanic(failure, file.Name);
                    return false;
                }
            } else if (FieldTag tag; !ReadFieldTag(field, &scratch, &tag, &failure)) {
                diagnostics::ReportFurtherFault(&*faults, &reader, line, failure);
            }
            bracketsCount += opening - closing;
        }
    } catch (const std::bad_alloc&) {
        // With a fault reported, the run already ends with it: without
        // memory for the search, the later faults just go unreported.
        if (!faults) throw;
        return false;
    }
    if (!faults) return true;
    diagnostics::EndStructFaults(&*faults, bracketsCount <= 0);
    return false;
}

}  // namespace utils
