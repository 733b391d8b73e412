#include "utils/get_struct_fields.h"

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

// Where the scan of a struct stands between the turns that go on with it.
struct StructScan {
    std::array<std::string_view, 3> HeaderWords;
    // Lines without the struct name cannot be the header line, so the
    // search skips straight to the next line that holds it.
    std::string_view Needle;
    platform::LineReader Reader;
    bool StructFound = false;
    long long BracketsCount = 0;
    // From the first fault in the file's text on, the scan goes on to the
    // struct's end to find the further faults, and makes nothing more.
    bool SeekingFaults = false;
    std::optional<diagnostics::Header> Header;
    std::string Scratch;
};

// What ended a turn of the scan.
enum class Stop : unsigned char {
    End,    // the struct's braces balance again, or the file ends
    Fault,  // a line with a fault in the file's text
    Failed  // a failed read or write, or a line too long
};

// Goes on with the scan by the struct's rules, line by line, until it ends,
// or until a line with a fault in the file's text: *line is then that line
// as read, while the reader still holds it, and *failure its fault, the
// line's braces counted. A failed read or write, or a line too long, is
// told in *failure. Kept out of line, so that the report made between two
// turns has none of this frame on the stack: a failing run must not need
// more of it than a successful one.
[[gnu::noinline]] Stop ScanOn(StructScan* scan, const platform::Console& console, types::FieldList* fields,
                              std::string_view* line, platform::Failure* failure) {
    while (true) {
        platform::Next next;
        if (!scan->StructFound) {
            next = platform::NextLineContaining(&scan->Reader, scan->Needle, line, failure);
            if (next == platform::Next::Got && !ContainsMany(*line, scan->HeaderWords)) continue;
            scan->StructFound = next == platform::Next::Got;
            if (scan->StructFound) scan->Header = HeaderToNote(scan->Reader, *line, scan->HeaderWords[0]);
        } else {
            // The line is fetched before the count is checked: the one after
            // the closing brace is read, and held to the line limit, though
            // it is never examined.
            next = platform::NextLine(&scan->Reader, line, failure);
            if (next == platform::Next::Got && scan->BracketsCount <= 0) return Stop::End;
        }
        if (next == platform::Next::End) return Stop::End;
        if (next == platform::Next::Failed) return Stop::Failed;

        long long balance = platform::ByteBalance(*line, '{', '}');
        std::string_view field = platform::TrimSpace(*line);
        FieldTag tag;
        bool read = scan->SeekingFaults ? ReadFieldTag(field, &scan->Scratch, &tag, failure)
                                        : SplitStructField(field, console, fields, failure);
        scan->BracketsCount += balance;
        if (!read) return platform::IsFaultInText(failure->Kind) ? Stop::Fault : Stop::Failed;
    }
}

}  // namespace

bool GetStructFields(const platform::File& file, std::string_view structName, const platform::Console& console,
                     types::FieldList* structFields) {
    StructScan scan;
    scan.HeaderWords = {structName, "type", "struct"};
    scan.Needle = structName.empty() ? std::string_view("struct") : structName;
    scan.Reader = platform::MakeLineReader(file);
    std::optional<diagnostics::StructFaults> faults;
    std::string_view line;
    platform::Failure failure;
    try {
        while (true) {
            Stop stop = ScanOn(&scan, console, structFields, &line, &failure);
            if (stop == Stop::End) break;
            if (stop == Stop::Fault) {
                if (faults) {
                    diagnostics::ReportFurtherFault(&*faults, &scan.Reader, line, failure);
                } else {
                    faults = diagnostics::ReportFirstFault(file.Name, &scan.Reader, line, failure, scan.Header);
                    scan.SeekingFaults = true;
                }
                continue;
            }
            if (faults) {
                diagnostics::StopStructFaults(&*faults, &scan.Reader, failure);
            } else if (failure.Kind == platform::Fault::LineTooLong) {
                diagnostics::ReportFirstFault(file.Name, &scan.Reader, failure.At, failure, scan.Header);
            } else {
                platform::ReportPanic(failure, file.Name);
            }
            return false;
        }
    } catch (const std::bad_alloc&) {
        // With a fault reported, the run already ends with it: without
        // memory for the search, the later faults just go unreported.
        if (!faults) throw;
        return false;
    }
    if (!faults) return true;
    diagnostics::EndStructFaults(&*faults, scan.BracketsCount <= 0);
    return false;
}

}  // namespace utils
