#pragma once

#include <string_view>

#include "diagnostics/diagnostic.h"
#include "diagnostics/report_writer.h"

namespace diagnostics {

// Lays the diagnostic out in *report, which it empties first:
//
//   PATH:LINE:COLUMN: EXPLANATION
//   the line and its marker
//   help: HELP
//   note: NOTE
//
// without ":LINE:COLUMN" where the line's number is not known, and without
// the help and note lines where it has none. PATH is shown escaped, and a
// long one is shortened in its middle to leave room for all the other
// lines; where even the shortest leaves too little, the last lines are
// left out.
void LayOutDiagnostic(std::string_view path, const Diagnostic& where, Report* report);

// Lays "PATH:LINE: note: NOTE" out in *report, which it empties first, or
// "PATH: note: NOTE" where the line's number is not known.
void LayOutNote(std::string_view path, LineNumber line, std::string_view note, Report* report);

// Lays out and writes on standard error in one system call; false when
// there is no memory for the report or it cannot be written.
bool WriteDiagnostic(std::string_view path, const Diagnostic& where);
bool WriteNote(std::string_view path, LineNumber line, std::string_view note);

}  // namespace diagnostics
