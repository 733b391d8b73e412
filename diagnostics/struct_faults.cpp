#include "diagnostics/struct_faults.h"

#include "diagnostics/diagnostic.h"
#include "diagnostics/faults.h"
#include "diagnostics/mend_tag.h"
#include "diagnostics/report.h"
#include "diagnostics/tag_syntax.h"
#include "platform/fatal.h"
#include "platform/line_reader.h"

namespace diagnostics {

namespace {

using platform::Failure;
using platform::Fault;

// How many faulty lines are shown after the first; the rest are counted.
constexpr std::uint64_t FurtherShown = 20;

// The notes on the struct that follow its diagnostics, each a line of its
// own.
enum class StructNote : unsigned char {
    OneMoreFault,
    MoreFaults,
    OneMoreFaultAtLeast,
    MoreFaultsAtLeast,
    TakenFrom,
    NotClosed,
    CheckEndsAtReadFailure,
    CheckEndsAtLongLine,
};

// The words of a note, with {count} a number of lines, {error} the
// system's words for a failed read, {name} the struct's name and {line} the
// line it was taken from. One case a note, and no default.
std::string_view NoteText(StructNote note) {
    switch (note) {
        case StructNote::OneMoreFault: return "1 more faulty line in this struct is not shown";
        case StructNote::MoreFaults: return "{count} more faulty lines in this struct are not shown";
        case StructNote::OneMoreFaultAtLeast: return "at least 1 more faulty line in this struct is not shown";
        case StructNote::MoreFaultsAtLeast: return "at least {count} more faulty lines in this struct are not shown";
        case StructNote::TakenFrom:
            return R"(the struct was taken from this line, the first that holds {name}, "type" and "struct": {line})";
        case StructNote::NotClosed: return "the file ends before the struct is closed";
        case StructNote::CheckEndsAtReadFailure:
            return "reading stopped ({error}), so the struct's later lines are not checked";
        case StructNote::CheckEndsAtLongLine:
            return "this line is too long to read, so the struct's later lines are not checked";
    }
    return "";
}

// The particulars of a note, those that it has.
struct NoteFacts {
    std::uint64_t Count = 0;
    int Errno = 0;
    const Header* From = nullptr;
};

void WriteStructNote(StructFaults* faults, std::optional<std::uint64_t> line, StructNote note,
                     const NoteFacts& facts = {}) {
    if (faults->Silenced) return;
    TextLine text;
    AppendFilled(&text, NoteText(note), [&](TextLine* out, std::string_view name) {
        if (name == "count") AppendNumber(out, facts.Count);
        if (name == "error") Append(out, View(platform::DescribeError(facts.Errno)));
        if (name == "name") AppendQuotedKey(out, facts.From->StructName);
        if (name == "line") AppendEscaped(out, facts.From->Text);
    });
    faults->Silenced = !WriteNote(faults->Path, line, View(text));
}

// A line too long to show whole: its number and the first of its columns,
// enough to find where it starts.
void DescribeLineTooLong(std::string_view line, std::uint64_t number, Diagnostic* where) {
    where->Line = number;
    where->Column = platform::MaxLineBuffer;
    AppendFilled(&where->Explanation, RowOf(Fault::LineTooLong).Explanation,
                 [](TextLine* text, std::string_view) { AppendNumber(text, platform::MaxLineBuffer - 1); });
    RenderLineStart(line, number, &where->Echo);
}

// Describes the failure found in line and writes it.
void DescribeAndWrite(StructFaults* faults, std::string_view line, std::uint64_t number, const Failure& failure) {
    Diagnostic where;
    switch (RowOf(failure.Kind).Where) {
        case Place::SystemCall:
        case Place::Nowhere: return;
        case Place::Line: DescribeLineTooLong(line, number, &where); break;
        case Place::Tag:
            DescribeTagFailure(failure, &faults->Given, &where);
            MendTag(failure, &where.Help);
            Locate(&where, number, line);
            break;
    }
    faults->Silenced = !WriteDiagnostic(faults->Path, where);
}

// How many faulty lines were not shown, at least where the search stopped
// before the struct's end.
void NoteFaultsNotShown(StructFaults* faults, bool atLeast) {
    if (faults->NotShown == 0) return;
    StructNote note = faults->NotShown == 1 ? (atLeast ? StructNote::OneMoreFaultAtLeast : StructNote::OneMoreFault)
                                            : (atLeast ? StructNote::MoreFaultsAtLeast : StructNote::MoreFaults);
    WriteStructNote(faults, std::nullopt, note, {faults->NotShown});
}

}  // namespace

StructFaults ReportFirstFault(std::string_view path, std::string_view line, std::uint64_t number,
                              const Failure& failure, const std::optional<Header>& header) {
    StructFaults faults;
    faults.Path = path;
    // The panic line goes out before anything slow, and if it cannot, so
    // does nothing else.
    faults.Silenced = !WritePanic(failure, path);
    if (faults.Silenced) return faults;
    DescribeAndWrite(&faults, line, number, failure);
    if (header) WriteStructNote(&faults, header->Line, StructNote::TakenFrom, {0, 0, &*header});
    return faults;
}

void ReportFurtherFault(StructFaults* faults, std::string_view line, std::uint64_t number, const Failure& failure) {
    if (faults->Silenced) return;
    if (faults->Shown == FurtherShown) {
        ++faults->NotShown;
        return;
    }
    ++faults->Shown;
    DescribeAndWrite(faults, line, number, failure);
}

void EndStructFaults(StructFaults* faults, bool structClosed) {
    if (!structClosed) WriteStructNote(faults, std::nullopt, StructNote::NotClosed);
    NoteFaultsNotShown(faults, false);
}

void StopStructFaults(StructFaults* faults, std::uint64_t number, const Failure& failure) {
    if (failure.Kind == Fault::LineTooLong) {
        WriteStructNote(faults, number, StructNote::CheckEndsAtLongLine);
    } else {
        WriteStructNote(faults, std::nullopt, StructNote::CheckEndsAtReadFailure, {0, failure.Errno});
    }
    NoteFaultsNotShown(faults, true);
}

}  // namespace diagnostics
