#include "utils/report_struct_faults.h"

#include <memory>
#include <new>
#include <string>

#include "platform/byte_search.h"
#include "platform/struct_tag.h"
#include "platform/unicode.h"
#include "utils/find_ui_tag.h"

namespace utils {

namespace {

using platform::Fault;
using platform::Next;
using platform::Note;

// How many faulty lines are shown after the first; the rest are counted.
constexpr std::uint64_t FurtherShown = 20;

long long BraceBalance(std::string_view line) {
    return static_cast<long long>(platform::CountByte(line, '{')) -
           static_cast<long long>(platform::CountByte(line, '}'));
}

// A line too long to show whole: its number and the first of its columns,
// enough to find where it starts.
void DescribeLineTooLong(std::string_view line, std::uint64_t lineNumber, platform::Diagnostic& where) {
    where.LineNumber = lineNumber;
    where.Column = platform::MaxLineBuffer;
    platform::AppendFilled(
        where.Explanation, platform::ExplanationOf(Fault::LineTooLong),
        [](platform::TextLine& text, std::string_view) { platform::AppendNumber(text, platform::MaxLineBuffer - 1); });
    platform::RenderLineStart(line, lineNumber, where.Echo);
}

// Renders the failure found in line, at lineNumber (0 when unknown), into
// where, which it empties first.
void Describe(const platform::Failure& failure, std::string_view line, std::uint64_t lineNumber,
              platform::Diagnostic& where) {
    where = platform::Diagnostic{};
    if (failure.Kind == Fault::LineTooLong) return DescribeLineTooLong(line, lineNumber, where);
    platform::DescribeTagFailure(failure, where);
    platform::Locate(where, lineNumber, line);
}

// Whether the line, as SplitStructField would take it, has a tag that
// fails; it writes nothing.
bool TagFails(std::string_view line, std::string* scratch, platform::Failure* failure) {
    std::string_view field = platform::TrimSpace(line);
    if (field.find("type") != std::string_view::npos) return false;
    std::string_view quotedTag;
    platform::FindTagOfLine(field, &quotedTag);
    std::string_view uiTags;
    if (quotedTag.empty() || FindUiTag(quotedTag, scratch, &uiTags, failure)) return false;
    // The hints of the report look at the whole line, as for the first fault.
    failure->Line = field;
    return true;
}

void WriteNote(std::string_view path, std::uint64_t lineNumber, Note note, std::uint64_t count = 0, int errnum = 0) {
    platform::TextLine text;
    platform::AppendFilled(text, platform::NoteText(note), [&](platform::TextLine& out, std::string_view name) {
        if (name == "count") platform::AppendNumber(out, count);
        if (name == "error") platform::Append(out, platform::ErrorDescription(errnum));
    });
    platform::ReportNote(path, lineNumber, text);
}

// Goes on from the line after a faulty one to the struct's end, reporting
// the faulty lines met on the way. lineNumber is the faulty line's, 0 when
// unknown.
void ReportFurtherFaults(std::string_view path, platform::LineReader* reader, long long bracketsCount,
                         std::uint64_t lineNumber, platform::Diagnostic& where) {
    std::string scratch;
    std::uint64_t shown = 0;
    std::uint64_t notShown = 0;
    bool stoppedEarly = false;
    std::string_view line;
    platform::Failure failure;
    while (true) {
        Next next = platform::NextLine(reader, &line, &failure);
        if (lineNumber != 0) ++lineNumber;
        if (next == Next::Got && bracketsCount <= 0) break;
        if (next == Next::End) {
            if (bracketsCount > 0) WriteNote(path, 0, Note::StructNotClosed);
            break;
        }
        if (next == Next::Failed) {
            stoppedEarly = true;
            if (failure.Kind == Fault::LineTooLong) {
                WriteNote(path, lineNumber, Note::CheckEndsAtLongLine);
            } else {
                WriteNote(path, 0, Note::CheckEndsAtReadFailure, 0, failure.Errno);
            }
            break;
        }
        bracketsCount += BraceBalance(line);
        if (!TagFails(line, &scratch, &failure)) continue;
        if (shown == FurtherShown) {
            ++notShown;
            continue;
        }
        ++shown;
        Describe(failure, line, lineNumber, where);
        platform::ReportDiagnostic(path, where);
    }
    if (notShown > 0) WriteNote(path, 0, stoppedEarly ? Note::MoreFaultsAtLeast : Note::MoreFaults, notShown);
}

}  // namespace

void ReportStructFaults(const platform::File& file, platform::LineReader* reader, std::string_view line,
                        const platform::Panic& panic, long long bracketsCount) {
    const platform::Panic reported{panic.Text, panic.Cause, true};
    // The panic line goes out before anything slow, and if it cannot, so
    // does nothing else.
    if (!platform::ReportPanic(panic.Text)) throw reported;
    std::unique_ptr<platform::Diagnostic> where(new (std::nothrow) platform::Diagnostic);
    if (!where) throw reported;
    platform::LinePlace place = platform::PlaceOf(*reader, line);
    Describe(panic.Cause, line, place.Number, *where);
    where->FileChanged = place.FileChanged;
    if (!platform::ReportDiagnostic(file.Name, *where)) throw reported;
    // After a line too long nothing more can be read.
    if (panic.Cause.Kind != Fault::LineTooLong) {
        try {
            ReportFurtherFaults(file.Name, reader, bracketsCount + BraceBalance(line), place.Number, *where);
        } catch (const std::bad_alloc&) {
            // The run already ends with the first failure: without memory
            // for the search, the later faults just go unreported.
        }
    }
    throw reported;
}

}  // namespace utils
