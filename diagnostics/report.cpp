#include "diagnostics/report.h"

#include <cstring>
#include <memory>
#include <new>

#include "diagnostics/elide_path.h"

namespace diagnostics {

namespace {

// The least of a long path that its location line keeps, start and end.
constexpr std::size_t LeastPathShown = 24;

constexpr std::string_view HelpPrefix = "help: ";
constexpr std::string_view NotePrefix = "note: ";

// ":LINE:COLUMN", or ":LINE" without a column, or nothing for a line whose
// number is not known: two colons and two numbers at most.
struct Place {
    char Text[2 * (1 + sizeof NumberText::Digits)];
    std::size_t Size = 0;
};

void PutNumber(Place* place, std::uint64_t number) {
    NumberText digits = TextOf(number);
    place->Text[place->Size++] = ':';
    std::memcpy(place->Text + place->Size, digits.Digits, digits.Size);
    place->Size += digits.Size;
}

Place PlaceOf(LineNumber line, std::optional<std::uint64_t> column) {
    Place place;
    if (!line) return place;
    PutNumber(&place, *line);
    if (column) PutNumber(&place, *column);
    return place;
}

std::string_view View(const Place& place) {
    return {place.Text, place.Size};
}

// The bytes a line of the diagnostic takes after its prefix, or none when
// it is empty and so left out.
std::size_t SizeIfAny(std::string_view prefix, const TextLine& line) {
    return line.Size == 0 ? 0 : LineSize({{prefix}, {View(line)}});
}

// The path shortened to what is left of the report when the other pieces
// of its line, and the lines after it, take used bytes.
ElidedPath ShortenedPath(std::string_view path, std::size_t used) {
    return ElidePath(path, Report::Capacity >= used + LeastPathShown ? Report::Capacity - used : LeastPathShown);
}

std::string_view CutMark(const ElidedPath& path) {
    return path.Cut ? PathCut : std::string_view();
}

template <typename LayOut>
bool WriteLaidOut(LayOut layOut) {
    std::unique_ptr<Report> report(new (std::nothrow) Report);
    if (!report) return false;
    layOut(report.get());
    return WriteReport(*report);
}

}  // namespace

void LayOutDiagnostic(std::string_view path, const Diagnostic& where, Report* report) {
    report->Size = 0;
    Place place = PlaceOf(where.Line, where.Column);
    std::size_t after = SizeIfAny("", where.Echo) + SizeIfAny("", where.Marker) + SizeIfAny(HelpPrefix, where.Help) +
                        SizeIfAny(NotePrefix, where.Note);
    std::size_t location = LineSize({{View(place)}, {": "}, {View(where.Explanation)}});
    ElidedPath shown = ShortenedPath(path, location + after);
    PutLine(
        report,
        {{shown.Head, true}, {CutMark(shown)}, {shown.Tail, true}, {View(place)}, {": "}, {View(where.Explanation)}});
    if (where.Echo.Size > 0) PutLine(report, {{View(where.Echo)}});
    if (where.Marker.Size > 0) PutLine(report, {{View(where.Marker)}});
    if (where.Help.Size > 0) PutLine(report, {{HelpPrefix}, {View(where.Help)}});
    if (where.Note.Size > 0) PutLine(report, {{NotePrefix}, {View(where.Note)}});
}

void LayOutNote(std::string_view path, LineNumber line, std::string_view note, Report* report) {
    report->Size = 0;
    Place place = PlaceOf(line, std::nullopt);
    ElidedPath shown = ShortenedPath(path, LineSize({{View(place)}, {": "}, {NotePrefix}, {note}}));
    PutLine(report,
            {{shown.Head, true}, {CutMark(shown)}, {shown.Tail, true}, {View(place)}, {": "}, {NotePrefix}, {note}});
}

bool WriteDiagnostic(std::string_view path, const Diagnostic& where) {
    return WriteLaidOut([&](Report* report) { LayOutDiagnostic(path, where, report); });
}

bool WriteNote(std::string_view path, LineNumber line, std::string_view note) {
    return WriteLaidOut([&](Report* report) { LayOutNote(path, line, note, report); });
}

}  // namespace diagnostics
