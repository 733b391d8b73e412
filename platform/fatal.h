#pragma once

#include <string>
#include <string_view>

#include "platform/diagnostic.h"
#include "platform/failure.h"

namespace platform {

// A failure that ends the run. It is thrown where the failure is found and
// unwinds to main, which closes the file, writes "panic: " + Text on
// standard error unless it has been written already, and exits with status
// 2. Cause says what failed; for a failure in the file's text its views
// point into the line, which the scan reports on while it still holds it.
struct Panic {
    std::string Text;
    Failure Cause;
    bool Reported = false;  // the panic line and all that follows it are out
};

// The system's description of errnum with its first letter in lower case,
// such as "no such file or directory".
std::string ErrorDescription(int errnum);

// Ends the run with the failure: its stable text, or for a failure of the
// system "OPERATION NAME: DESCRIPTION", such as "open a.go: permission
// denied".
[[noreturn]] void Raise(const Failure& failure);
[[noreturn]] void RaiseSystemFailure(const Failure& failure, std::string_view name);

// Writes "panic: TEXT\n" on standard error, in one system call so that runs
// sharing standard error never mix their lines, and without taking memory.
// Returns false when it could not be written: then nothing more should be.
bool ReportPanic(std::string_view text);

// Writes the diagnostic on standard error: "PATH:LINE:COLUMN: EXPLANATION",
// the line, its marker and "help: HINT" when there is a hint. Writes nothing for a failure that has no place
// in the file.
void ReportDiagnostic(std::string_view path, const Diagnostic& where);

inline constexpr int PanicExitStatus = 2;

}  // namespace platform
