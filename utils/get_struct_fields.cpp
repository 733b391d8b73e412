#include "utils/get_struct_fields.h"

#include <array>
#include <new>
#include <optional>
#include <string>

#include "diagnostics/diagnostic.h"
#include "diagnostics/faults.h"
#include "diagnostics/report.h"
#include "diagnostics/struct_faults.h"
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
// struct {" or "type NAME[T any] struct {", rather than a diagnostics::Header.
bool DeclaresTheStruct(std::string_view line, std::string_view structName) {
    constexpr std::string_view Type = "type";
    std::string_view rest = platform::TrimSpace(line);
    if (!rest.starts_with(Type) || platform::LeadingWhiteSpaceLength(rest.substr(Type.size())) == 0) return false;
    rest = platform::TrimSpace(rest.substr(Type.size()));
    if (structName.empty() || !rest.starts_with(structName)) return false;
    rest.remove_prefix(structName.size());
    return rest.empty() || rest[0] == '[' || platform::LeadingWhiteSpaceLength(rest) > 0;
}

// How many more opening braces than closing ones the line holds.
long long BraceBalance(std::string_view line) {
    return static_cast<long long>(platform::CountRareByte(line, '{')) -
           static_cast<long long>(platform::CountRareByte(line, '}'));
}

// The scan of a struct, with what a failure met in it needs.
struct Scan {
    const platform::File& File;
    std::string_view StructName;
    std::string_view Needle;
    LineReader Reader;
    std::optional<diagnostics::Header> Header;  // when the header line is not the declaration
    long long BracketsCount = 0;
};

// The line just read, for a note: a header line that is not the
// declaration, or the declaration after one.
diagnostics::Header HeaderOf(const Scan& scan, std::string_view line) {
    return {scan.StructName, scan.Reader.LineNumber,
            std::string(platform::TrimSpace(line).substr(0, diagnostics::TextLine::Capacity))};
}

// Reports the first fault in the file's text, found in line, and then, in
// a regular file, every further faulty line up to the struct's end, which
// the braces counted so far tell, and where the struct was taken from
// another line, the line of its declaration. A pipe, a FIFO or a device may
// never end, and its run ends with its first fault.
void ReportFaults(Scan* scan, std::string_view line, const Failure& first, std::uint64_t optionsLines) {
    LineReader* reader = &scan->Reader;
    bool readOn = first.Kind != platform::Fault::LineTooLong && platform::IsRegularFile(scan->File);
    diagnostics::StructFaults faults =
        diagnostics::ReportFirstFault(scan->File.Name, line, reader->LineNumber, first, scan->Header, optionsLines);
    if (!readOn) return diagnostics::FinishStructFaults(&faults, std::nullopt);
    std::optional<diagnostics::Header> declaration;
    std::string scratch;
    Failure failure;
    Next next = Next::Got;
    while (!faults.Silenced && scan->BracketsCount > 0) {
        next = platform::NextLine(reader, &line, &failure);
        if (next != Next::Got) break;
        if (faults.From && !declaration && DeclaresTheStruct(line, scan->StructName)) {
            declaration = HeaderOf(*scan, line);
        }
        scan->BracketsCount += BraceBalance(line);
        FieldTag tag;
        if (!ReadFieldTag(platform::TrimSpace(line), &scratch, &tag, &failure)) {
            diagnostics::ReportFurtherFault(&faults, line, reader->LineNumber, failure);
        } else if (tag.Kind == FieldLine::Tagged) {
            faults.WithoutUi.reset();
        }
    }
    diagnostics::EndStructFaults(&faults, next, reader->LineNumber, failure);
    // Not met in the struct, the declaration is looked for after its end.
    while (faults.From && !declaration && next == Next::Got &&
           (next = platform::NextLineContaining(reader, scan->Needle, &line, &failure)) == Next::Got) {
        if (DeclaresTheStruct(line, scan->StructName)) declaration = HeaderOf(*scan, line);
    }
    diagnostics::FinishStructFaults(&faults, declaration);
}

}  // namespace

bool GetStructFields(const platform::File& file, std::string_view structName, types::FieldList* structFields) {
    const std::array<std::string_view, 3> headerWords = {structName, "type", "struct"};
    // Lines without the struct name cannot be the header line, so the
    // search skips straight to the next line that holds it.
    Scan scan{file, structName, structName.empty() ? std::string_view("struct") : structName,
              LineReader{.Descriptor = file.Descriptor}, std::nullopt};
    std::string_view line;
    Failure failure;
    Next next;
    while ((next = platform::NextLineContaining(&scan.Reader, scan.Needle, &line, &failure)) == Next::Got &&
           !ContainsMany(line, headerWords)) {
    }
    if (next == Next::Got && !DeclaresTheStruct(line, structName)) scan.Header = HeaderOf(scan, line);
    while (next == Next::Got) {
        scan.BracketsCount += BraceBalance(line);
        if (!SplitStructField(platform::TrimSpace(line), structFields, &failure)) break;
        // The line is fetched before the count is checked: the one after
        // the closing brace is read, and held to the line limit, though it
        // is never examined.
        next = platform::NextLine(&scan.Reader, &line, &failure);
        if (next == Next::Got && scan.BracketsCount <= 0) return true;
    }
    if (next == Next::End) return true;
    // A fault in the file's text is reported where it lies, any other
    // failure by its panic line alone.
    if (!diagnostics::IsFaultInText(failure.Kind)) {
        diagnostics::WritePanic(failure, file.Name);
        return false;
    }
    if (failure.Kind == platform::Fault::LineTooLong) line = failure.At;
    try {
        ReportFaults(&scan, line, failure, structFields->OptionsLines);
    } catch (const std::bad_alloc&) {
        // The panic line is out, and the run ends with it: without memory
        // for the report, the rest of it goes unsaid.
    }
    return false;
}

}  // namespace utils
