#include "diagnostics/report.h"

#include <algorithm>

#include "diagnostics/faults.h"
#include "platform/console.h"
#include "platform/fatal.h"

namespace diagnostics {

namespace {

// The least of a long path that its location line keeps, start and end.
constexpr std::size_t LeastPathShown = 24;

// A report that starts with "PATH PLACE: PREFIX TEXT", the path shortened
// to leave room for the lines that take after bytes.
Report PutLocation(std::string_view path, std::string_view place, std::string_view prefix, std::string_view text,
                   std::size_t after) {
    Report report;
    std::size_t used = LineSize({{place}, {": "}, {prefix}, {text}}) + after;
    ElidedPath shown = ElidePath(path, Report::Capacity - std::min(used, Report::Capacity - LeastPathShown));
    std::string_view cut = shown.Cut ? PathCut : std::string_view();
    PutLine(&report, {{shown.Head, true}, {cut}, {shown.Tail, true}, {place}, {": "}, {prefix}, {text}});
    return report;
}

}  // namespace

bool WriteReport(const Report& report) {
    platform::Failure failure;
    return platform::WriteAll(platform::StandardError, report.Bytes, &failure);
}

bool PutLine(Report* report, std::initializer_list<platform::Piece> pieces) {
    if (report->Bytes.size() + LineSize(pieces) > Report::Capacity) return false;
    for (const platform::Piece& piece : pieces) {
        // Shown straight into the report, not into a copy of their own.
        if (piece.FromOutside) {
            platform::AppendShown(&report->Bytes, piece.Text);
        } else {
            report->Bytes.append(piece.Text);
        }
    }
    report->Bytes.push_back('\n');
    return true;
}

std::size_t LineSize(std::initializer_list<platform::Piece> pieces) {
    std::size_t size = 1;
    for (const platform::Piece& piece : pieces) {
        size += piece.FromOutside ? platform::ShownSize(piece.Text) : piece.Text.size();
    }
    return size;
}

Report LayOutDiagnostic(std::string_view path, const Diagnostic& where) {
    // The lines after the location, each left out when it is empty.
    const platform::Piece after[][2] = {
        {{}, {View(where.Echo)}}, {{}, {View(where.Marker)}}, {{"help: "}, {View(where.Help)}}};
    std::size_t afterSize = 0;
    for (const auto& [prefix, text] : after) afterSize += text.Text.empty() ? 0 : LineSize({prefix, text});
    // Appended rather than added: g++ 12 takes ":" + std::to_string() at -O3
    // for an overlapping copy (-Wrestrict).
    std::string place(":");
    place.append(std::to_string(where.Line)).append(":").append(std::to_string(where.Column));
    Report report = PutLocation(path, place, {}, View(where.Explanation), afterSize);
    for (const auto& [prefix, text] : after) {
        if (!text.Text.empty()) PutLine(&report, {prefix, text});
    }
    return report;
}

Report LayOutNote(std::string_view path, std::optional<std::uint64_t> line, std::string_view note) {
    std::string place;
    if (line) place.append(":").append(std::to_string(*line));
    return PutLocation(path, place, "note: ", note, 0);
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
