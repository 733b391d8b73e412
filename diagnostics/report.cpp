#include "diagnostics/report.h"

#include "diagnostics/elide_path.h"
#include "diagnostics/faults.h"
#include "platform/console.h"
#include "platform/fatal.h"

namespace diagnostics {

namespace {

// The least of a long path that its location line keeps, start and end.
constexpr std::size_t LeastPathShown = 24;

constexpr std::string_view HelpPrefix = "help: ";
constexpr std::string_view NotePrefix = "note: ";

// Puts one piece whole, or nothing of it; false when it does not fit.
bool Put(Report* report, const platform::Piece& piece) {
    std::size_t room = Report::Capacity - report->Bytes.size();
    if (!piece.FromOutside) {
        if (piece.Text.size() > room) return false;
        report->Bytes.append(piece.Text);
        return true;
    }
    std::size_t before = report->Bytes.size();
    if (platform::AppendShown(&report->Bytes, piece.Text, Report::Capacity) == piece.Text.size()) return true;
    report->Bytes.resize(before);
    return false;
}

// ":LINE:COLUMN", or ":LINE" without a column, or nothing for no line.
std::string PlaceOf(std::optional<std::uint64_t> line, std::optional<std::uint64_t> column) {
    std::string place;
    for (std::optional<std::uint64_t> number : {line, line ? column : std::nullopt}) {
        if (!number) break;
        place.push_back(':');
        place.append(std::to_string(*number));
    }
    return place;
}

// The bytes a line of the diagnostic takes after its prefix, or none when
// it is empty and so left out.
std::size_t SizeIfAny(std::string_view prefix, const TextLine& line) {
    return line.Bytes.empty() ? 0 : LineSize({{prefix}, {View(line)}});
}

// The path shortened to what is left of the report when the other pieces
// of its line, and the lines after it, take used bytes.
ElidedPath ShortenedPath(std::string_view path, std::size_t used) {
    return ElidePath(path, Report::Capacity >= used + LeastPathShown ? Report::Capacity - used : LeastPathShown);
}

std::string_view CutMark(const ElidedPath& path) {
    return path.Cut ? PathCut : std::string_view();
}

}  // namespace

bool WriteReport(const Report& report) {
    platform::Failure failure;
    return platform::WriteAll(platform::StandardError, report.Bytes, &failure);
}

bool PutLine(Report* report, std::initializer_list<platform::Piece> pieces) {
    std::size_t lineStart = report->Bytes.size();
    for (const platform::Piece& piece : pieces) {
        if (!Put(report, piece)) {
            report->Bytes.resize(lineStart);
            return false;
        }
    }
    if (Put(report, {"\n"})) return true;
    report->Bytes.resize(lineStart);
    return false;
}

std::size_t LineSize(std::initializer_list<platform::Piece> pieces) {
    std::size_t size = 1;
    for (const platform::Piece& piece : pieces) {
        size += piece.FromOutside ? platform::ShownSize(piece.Text) : piece.Text.size();
    }
    return size;
}

void LayOutDiagnostic(std::string_view path, const Diagnostic& where, Report* report) {
    report->Bytes.clear();
    std::string place = PlaceOf(where.Line, where.Column);
    std::size_t after = SizeIfAny("", where.Echo) + SizeIfAny("", where.Marker) + SizeIfAny(HelpPrefix, where.Help);
    std::size_t location = LineSize({{place}, {": "}, {View(where.Explanation)}});
    ElidedPath shown = ShortenedPath(path, location + after);
    PutLine(report,
            {{shown.Head, true}, {CutMark(shown)}, {shown.Tail, true}, {place}, {": "}, {View(where.Explanation)}});
    if (!where.Echo.Bytes.empty()) PutLine(report, {{View(where.Echo)}});
    if (!where.Marker.Bytes.empty()) PutLine(report, {{View(where.Marker)}});
    if (!where.Help.Bytes.empty()) PutLine(report, {{HelpPrefix}, {View(where.Help)}});
}

void LayOutNote(std::string_view path, std::optional<std::uint64_t> line, std::string_view note, Report* report) {
    report->Bytes.clear();
    std::string place = PlaceOf(line, std::nullopt);
    ElidedPath shown = ShortenedPath(path, LineSize({{place}, {": "}, {NotePrefix}, {note}}));
    PutLine(report, {{shown.Head, true}, {CutMark(shown)}, {shown.Tail, true}, {place}, {": "}, {NotePrefix}, {note}});
}

bool WritePanic(const platform::Failure& failure, std::string_view fileName) {
    FaultRow row = RowOf(failure.Kind);
    bool written = false;
    if (row.Where == Place::SystemCall) {
        std::string_view name = failure.Kind == platform::Fault::Write ? platform::StandardOutputName : fileName;
        platform::ErrorDescription description = platform::DescribeError(failure.Errno);
        written = platform::WritePanicLine({{row.Stable}, {" "}, {name, true}, {": "}, {View(description)}});
    } else {
        written = platform::WritePanicLine({{row.Stable}});
    }
    platform::LetWritesToAPipeWithNoReaderFail();
    return written;
}

}  // namespace diagnostics
