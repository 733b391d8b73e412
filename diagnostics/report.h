#pragma once

#include <limits.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "diagnostics/diagnostic.h"
#include "platform/failure.h"
#include "platform/unicode.h"

namespace diagnostics {

// One report for standard error, made whole and then written in one system
// call of at most PIPE_BUF bytes, which a pipe takes whole, so that runs
// sharing standard error never split it. A line is put whole or not at all.
struct Report {
    static constexpr std::size_t Capacity = PIPE_BUF;
    std::string Bytes;
};

// Puts the pieces and a line feed when all of them fit, the pieces from
// outside shown as ShowFront shows them; false, with nothing put, when they
// do not.
bool PutLine(Report* report, std::initializer_list<platform::Piece> pieces);

// The bytes a line of these pieces takes, its line feed included.
std::size_t LineSize(std::initializer_list<platform::Piece> pieces);

// The report of the diagnostic:
//
//   PATH:LINE:COLUMN: EXPLANATION
//   the line and its marker
//   help: HELP
//
// without the help line where it has none. PATH is shown escaped, and a
// long one is shortened in its middle to leave room for all the other
// lines; where even the shortest leaves too little, the last lines are
// left out.
Report LayOutDiagnostic(std::string_view path, const Diagnostic& where);

// The report "PATH:LINE: note: NOTE", or "PATH: note: NOTE" for a note on
// no line.
Report LayOutNote(std::string_view path, std::optional<std::uint64_t> line, std::string_view note);

// Writes the panic line of the failure on standard error: "panic: " and the
// fault's stable text, or for a failed system call "OPERATION NAME:
// DESCRIPTION", such as "open a.go: permission denied", where NAME is
// fileName for an open or a read and /dev/stdout for a write. From then on
// a write to a pipe that its reader has left fails rather than ending the
// run. False when the line could not be written: then nothing more should
// be.
bool WritePanic(const platform::Failure& failure, std::string_view fileName);

// Writes the report on standard error in one system call; false when it
// cannot be written, and then nothing more should be.
bool WriteReport(const Report& report);

}  // namespace diagnostics
