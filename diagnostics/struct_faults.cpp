#include "diagnostics/struct_faults.h"

#include <memory>
#include <new>

#include "diagnostics/describe_tag_failure.h"
#include "diagnostics/diagnostic.h"
#include "diagnostics/mend_tag.h"
#include "diagnostics/report.h"
#include "diagnostics/tag_text.h"
#include "diagnostics/wording.h"
#include "platform/fatal.h"

namespace diagnostics {

namespace {

using platform::Failure;
using platform::Fault;

// How many faulty lines are shown after the first; the rest are counted.
constexpr std::uint64_t FurtherShown = 20;

// Appends a text of the catalogue with its {count} and {error} filled in.
void AppendNote(TextLine* out, Note note, std::uint64_t count = 0, int errnum = 0) {
    AppendFilled(out, NoteText(note), [&](TextLine* line, std::string_view name) {
        if (name == "count") AppendNumber(line, count);
        if (name == "error") Append(line, View(platform::DescribeError(errnum)));
    });
}

// The number of the line, or nothing, with in *why, unless it is null, the
// note that says why it cannot be told. Out of line, as the other steps of
// a report are, so that only one of them is on the stack at a time.
[[gnu::noinline]] LineNumber NumberOf(platform::LineReader* reader, std::string_view line, TextLine* why = nullptr) {
    std::uint64_t number = 0;
    Failure failure;
    if (platform::NumberLine(reader, line, &number, &failure)) return number;
    if (why == nullptr) return std::nullopt;
    switch (failure.Kind) {
        case Fault::FileChanged: AppendNote(why, Note::FileChanged); break;
        case Fault::Read: AppendNote(why, Note::RereadFailed, 0, failure.Errno); break;
        default: AppendNote(why, Note::NoMemoryToNumber); break;
    }
    return std::nullopt;
}

// A line too long to show whole: its number and the first of its columns,
// enough to find where it starts.
[[gnu::noinline]] void DescribeLineTooLong(std::string_view line, LineNumber number, Diagnostic* where) {
    where->Line = number;
    where->Column = platform::MaxLineBuffer;
    AppendFilled(&where->Explanation, platform::ExplanationOf(Fault::LineTooLong),
                 [](TextLine* text, std::string_view) { AppendNumber(text, platform::MaxLineBuffer - 1); });
    RenderLineStart(line, number, &where->Echo);
}

// Describes the failure found in line and writes it.
void DescribeAndWrite(StructFaults* faults, platform::LineReader* reader, std::string_view line,
                      const Failure& failure) {
    std::unique_ptr<Diagnostic> where(new (std::nothrow) Diagnostic);
    if (!where) return;
    LineNumber number = NumberOf(reader, line, &where->Note);
    if (failure.Kind == Fault::LineTooLong) {
        DescribeLineTooLong(line, number, where.get());
    } else {
        DescribeTagFailure(failure, &faults->Given, where.get());
        MendTag(failure, &where->Help);
        Locate(where.get(), number, line);
    }
    WriteDiagnostic(faults->Path, *where);
}

void WriteStructNote(const StructFaults& faults, LineNumber line, Note note, std::uint64_t count = 0, int errnum = 0) {
    std::unique_ptr<TextLine> text(new (std::nothrow) TextLine);
    if (!text) return;
    AppendNote(text.get(), note, count, errnum);
    WriteNote(faults.Path, line, View(*text));
}

// How many faulty lines were not shown, at least where the search stopped
// before the struct's end.
void NoteFaultsNotShown(const StructFaults& faults, bool atLeast) {
    if (faults.NotShown == 0) return;
    Note note = faults.NotShown == 1 ? (atLeast ? Note::OneMoreFaultAtLeast : Note::OneMoreFault)
                                     : (atLeast ? Note::MoreFaultsAtLeast : Note::MoreFaults);
    WriteStructNote(faults, std::nullopt, note, faults.NotShown);
}

// Says which line the struct was taken from, and shows it.
[[gnu::noinline]] void NoteHeader(const StructFaults& faults, platform::LineReader* reader, const Header& header) {
    std::unique_ptr<TextLine> text(new (std::nothrow) TextLine);
    if (!text) return;
    AppendFilled(text.get(), NoteText(Note::StructTakenFrom), [&](TextLine* line, std::string_view name) {
        if (name == "name") AppendQuotedKey(line, header.StructName);
        if (name == "line") AppendEscaped(line, header.Text);
    });
    std::uint64_t number = 0;
    Failure failure;
    LineNumber line;
    if (platform::NumberPosition(reader, header.Position, &number, &failure)) line = number;
    WriteNote(faults.Path, line, View(*text));
}

}  // namespace

StructFaults ReportFirstFault(std::string_view path, platform::LineReader* reader, std::string_view line,
                              const Failure& failure, const std::optional<Header>& header) {
    StructFaults faults;
    faults.Path = path;
    // The panic line goes out before anything slow, and if it cannot, so
    // does nothing else.
    faults.Silenced = !platform::ReportPanic(failure, path);
    if (faults.Silenced) return faults;
    DescribeAndWrite(&faults, reader, line, failure);
    if (header) NoteHeader(faults, reader, *header);
    return faults;
}

void ReportFurtherFault(StructFaults* faults, platform::LineReader* reader, std::string_view line,
                        const Failure& failure) {
    if (faults->Silenced) return;
    if (faults->Shown == FurtherShown) {
        ++faults->NotShown;
        return;
    }
    ++faults->Shown;
    DescribeAndWrite(faults, reader, line, failure);
}

void EndStructFaults(StructFaults* faults, bool structClosed) {
    if (faults->Silenced) return;
    if (!structClosed) WriteStructNote(*faults, std::nullopt, Note::StructNotClosed);
    NoteFaultsNotShown(*faults, false);
}

void StopStructFaults(StructFaults* faults, platform::LineReader* reader, const Failure& failure) {
    if (faults->Silenced) return;
    if (failure.Kind == Fault::LineTooLong) {
        WriteStructNote(*faults, NumberOf(reader, failure.At), Note::CheckEndsAtLongLine);
    } else {
        WriteStructNote(*faults, std::nullopt, Note::CheckEndsAtReadFailure, 0, failure.Errno);
    }
    NoteFaultsNotShown(*faults, true);
}

}  // namespace diagnostics
