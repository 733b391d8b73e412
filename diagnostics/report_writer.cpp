/*
 * Builds a report in a fixed buffer and writes it out; Size alone marks where the text ends, so
 * setting it back drops a line that did not fit.
 */
#include "diagnostics/report_writer.h"

#include <cstring>

#include "platform/descriptor_io.h"
#include "platform/standard_streams.h"
#include "platform/unicode_escape.h"

namespace diagnostics {

namespace {

// Puts one piece whole, or nothing of it; false when it does not fit.
bool Put(Report* report, const Piece& piece) {
    if (piece.FromOutside) {
        std::size_t before = report->Size;
        // A count short of the whole text means the buffer ran out midway, so Size goes back to
        // before the piece.
        if (platform::PutShown(piece.Text, report->Bytes, Report::Capacity, &report->Size) == piece.Text.size()) {
            return true;
        }
        report->Size = before;
        return false;
    }
    // The subtraction is unsigned and relies on Size staying within Capacity.
    if (piece.Text.size() > Report::Capacity - report->Size) return false;
    // An empty piece may have no bytes at all to copy from.
    if (piece.Text.empty()) return true;
    std::memcpy(report->Bytes + report->Size, piece.Text.data(), piece.Text.size());
    report->Size += piece.Text.size();
    return true;
}

}  // namespace

bool PutLine(Report* report, std::initializer_list<Piece> pieces) {
    std::size_t lineStart = report->Size;
    for (const Piece& piece : pieces) {
        if (!Put(report, piece)) {
            // Earlier pieces go too: with 10 bytes left, one of 6 fits, a next of 5 does not, and
            // all 10 are free again.
            report->Size = lineStart;
            return false;
        }
    }
    // Pieces that fill the buffer exactly leave no room for the line feed, so they are taken back.
    if (Put(report, {"\n"})) return true;
    report->Size = lineStart;
    return false;
}

std::size_t LineSize(std::initializer_list<Piece> pieces) {
    std::size_t size = 1;
    for (const Piece& piece : pieces) size += piece.FromOutside ? platform::ShownSize(piece.Text) : piece.Text.size();
    return size;
}

bool WriteReport(const Report& report) {
    platform::Failure failure;
    // Bytes has no terminating zero, so the length comes from Size.
    return platform::WriteAll(platform::StandardError, {report.Bytes, report.Size}, &failure);
}

}  // namespace diagnostics
