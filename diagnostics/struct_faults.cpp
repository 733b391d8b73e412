#include "diagnostics/struct_faults.h"

#include <algorithm>

#include "diagnostics/diagnostic.h"
#include "diagnostics/mend_tag.h"
#include "diagnostics/report.h"
#include "diagnostics/tag_syntax.h"
#include "platform/fatal.h"
#include "platform/line_reader.h"
#include "platform/unicode.h"

namespace diagnostics {

namespace {

using platform::Failure;
using platform::Fault;
using platform::Next;

// How many faulty lines are shown in full, the first and 20 more; the rest
// are counted.
constexpr std::size_t MostShown = 21;
// How many lines a fault's list keeps; the rest are counted.
constexpr std::size_t MostListed = 256;

// The words of a note on the struct, a line of its own, for a count of one
// and for any other, with {count} a number of lines, {error} the system's
// words for a failed read, {name} the struct's name and {line} a line of the
// file; a note whose words do not change with the count has them once.
struct NoteWords {
    std::string_view One;
    std::string_view More = One;
};

constexpr NoteWords NotShown{"1 more faulty line in this struct is not shown",
                             "{count} more faulty lines in this struct are not shown"};
constexpr NoteWords NotShownAtLeast{"at least 1 more faulty line in this struct is not shown",
                                    "at least {count} more faulty lines in this struct are not shown"};
constexpr NoteWords TakenFrom{
    R"(the struct was taken from this line, the first that holds {name}, "type" and "struct": {line})"};
constexpr NoteWords DeclaredAfter{"; `{line}` at line {count} comes after it"};
constexpr NoteWords SameFaultAndHelp{"1 more line has the same fault, with the same help:",
                                     "{count} more lines have the same fault, with the same help:"};
constexpr NoteWords SameFaultOnly{"1 more line has the same fault:", "{count} more lines have the same fault:"};
constexpr NoteWords NoneHasUi{"none of the {count} tagged fields of this struct has a ui entry"};
constexpr NoteWords NotClosed{"the file ends before the struct is closed"};
constexpr NoteWords CheckEndsAtReadFailure{"reading stopped ({error}), so the struct's later lines are not checked"};
constexpr NoteWords CheckEndsAtLongLine{"this line is too long to read, so the struct's later lines are not checked"};

// The particulars of a note, those that it has.
struct NoteFacts {
    std::uint64_t Count = 0;
    int Errno = 0;
    std::string_view Name = {};
    std::string_view Line = {};
};

void AppendNote(TextLine* text, const NoteWords& note, const NoteFacts& facts) {
    AppendFilled(text, facts.Count == 1 ? note.One : note.More, [&](TextLine* out, std::string_view name) {
        if (name == "count") AppendNumber(out, facts.Count);
        if (name == "error") Append(out, View(platform::DescribeError(facts.Errno)));
        if (name == "name") AppendQuotedKey(out, facts.Name);
        if (name == "line") AppendEscaped(out, facts.Line);
    });
}

// Keys of faults in a row are often alike but for their ends, as in F01 and
// F02: those are compared first (21 lines whose keys of 65,000 bytes end
// with their numbers take 1.89 times their mended run, 2.09 compared from
// the front).
bool SameKey(std::string_view shown, std::string_view key) {
    std::size_t end = std::min<std::size_t>(key.size(), 16);
    return shown.size() == key.size() && shown.substr(shown.size() - end) == key.substr(key.size() - end) &&
           shown == key;
}

// Writes a report, or holds it while the note that comes first waits.
void Emit(StructFaults* faults, Report&& report) {
    if (faults->Silenced) return;
    if (faults->From) return faults->Held.push_back(std::move(report.Bytes));
    faults->Silenced = !WriteReport(report);
}

void EmitNote(StructFaults* faults, std::optional<std::uint64_t> line, const NoteWords& note,
              const NoteFacts& facts = {}) {
    TextLine text;
    AppendNote(&text, note, facts);
    Emit(faults, LayOutNote(faults->Path, line, View(text)));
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

// The field's name on the faulty line of a tag: the first word before it.
std::string_view FieldOf(const Failure& failure) {
    std::string_view declaration = failure.Line.substr(0, OffsetIn(failure.Line, failure.Tag));
    return declaration.substr(0, declaration.find(' '));
}

// The lines of each fault shown in full that share it, under a note on the
// line shown, each "   12 | Name": as many as one report holds, and how
// many more.
void EmitLists(StructFaults* faults) {
    for (const SameFault& same : faults->Faults) {
        std::uint64_t count = same.Listed.size() + same.NotListed;
        if (count == 0) continue;
        TextLine text;
        AppendNote(&text, same.Help.empty() ? SameFaultOnly : SameFaultAndHelp, {.Count = count});
        Report report = LayOutNote(faults->Path, same.Line, View(text));
        constexpr std::size_t CountRoom = 64;  // for the line that counts the rest
        std::uint64_t left = count;
        for (const ListedLine& listed : same.Listed) {
            TextLine entry;
            RenderGutter(listed.Line, &entry);
            if (report.Bytes.size() + CountRoom > Report::Capacity ||
                !PutLine(&report, {{View(entry)}, {listed.Field.substr(0, TextLine::Capacity), true}})) {
                break;
            }
            --left;
        }
        if (left > 0) PutLine(&report, {{"      | and "}, {std::to_string(left)}, {" more"}});
        Emit(faults, std::move(report));
    }
}

}  // namespace

StructFaults ReportFirstFault(std::string_view path, std::string_view line, std::uint64_t number,
                              const Failure& failure, const std::optional<Header>& header, std::uint64_t optionsLines) {
    StructFaults faults;
    faults.Path = path;
    faults.From = header;
    if (optionsLines == 0) faults.WithoutUi = 0;
    // The panic line goes out before anything slow, and if it cannot, so
    // does nothing else.
    faults.Silenced = !WritePanic(failure, path);
    ReportFurtherFault(&faults, line, number, failure);
    return faults;
}

void ReportFurtherFault(StructFaults* faults, std::string_view line, std::uint64_t number, const Failure& failure) {
    if (faults->Silenced) return;
    if (RowOf(failure.Kind).Mend != Mends::MissingUi) {
        faults->WithoutUi.reset();
    } else if (faults->WithoutUi) {
        ++*faults->WithoutUi;
    }
    bool inTag = RowOf(failure.Kind).Where == Place::Tag;
    Diagnostic where;
    if (inTag) MendTag(failure, &where.Help);
    // What the help line says of the mistake: all of it before the mended tag.
    std::string_view mistake = View(where.Help).substr(0, View(where.Help).find(": `"));
    auto same = std::find_if(faults->Faults.begin(), faults->Faults.end(), [&](const SameFault& shown) {
        return shown.Kind == failure.Kind && SameKey(shown.Key, failure.Key) && shown.Help == mistake;
    });
    // A line not shown in full still gives the notes it calls for, which
    // the diagnostics after it so leave out; it is not described further.
    bool inFull = same == faults->Faults.end() && faults->Faults.size() < MostShown;
    if (inTag) DescribeTagFailure(failure, &faults->Given, inFull ? &where : nullptr);
    if (same != faults->Faults.end()) {
        if (same->Listed.size() == MostListed) return static_cast<void>(++same->NotListed);
        return same->Listed.push_back({number, std::string(platform::TrimSpace(FieldOf(failure)))});
    }
    if (!inFull) return static_cast<void>(++faults->NotShown);
    // A fault in the text that is not in a tag is a line too long.
    if (inTag) {
        Locate(&where, number, line);
    } else {
        DescribeLineTooLong(line, number, &where);
    }
    faults->Faults.push_back({failure.Kind, std::string(failure.Key), std::string(mistake), number, {}, 0});
    Emit(faults, LayOutDiagnostic(faults->Path, where));
}

void EndStructFaults(StructFaults* faults, Next end, std::uint64_t number, const Failure& failure) {
    EmitLists(faults);
    if (end != Next::Failed && faults->WithoutUi > 1) {
        EmitNote(faults, std::nullopt, NoneHasUi, {.Count = *faults->WithoutUi});
    }
    if (end == Next::End) EmitNote(faults, std::nullopt, NotClosed);
    if (end == Next::Failed && failure.Kind == Fault::LineTooLong) {
        EmitNote(faults, number, CheckEndsAtLongLine);
    } else if (end == Next::Failed) {
        EmitNote(faults, std::nullopt, CheckEndsAtReadFailure, {.Errno = failure.Errno});
    }
    const NoteWords& notShown = end == Next::Failed ? NotShownAtLeast : NotShown;
    if (faults->NotShown > 0) EmitNote(faults, std::nullopt, notShown, {.Count = faults->NotShown});
}

void FinishStructFaults(StructFaults* faults, const std::optional<Header>& declaration) {
    if (!faults->From) return;
    const Header& from = *faults->From;
    TextLine text;
    AppendNote(&text, TakenFrom, {.Name = from.StructName, .Line = from.Text});
    if (declaration) AppendNote(&text, DeclaredAfter, {.Count = declaration->Line, .Line = declaration->Text});
    Report note = LayOutNote(faults->Path, from.Line, View(text));
    faults->From.reset();  // from here on, the reports are written
    Emit(faults, std::move(note));
    for (std::string& bytes : faults->Held) Emit(faults, Report{std::move(bytes)});
}

}  // namespace diagnostics
