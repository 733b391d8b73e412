#pragma once

#include <string>
#include <string_view>

#include "platform/diagnostic.h"

namespace platform {

// A failure that ends the run. It is thrown where the failure is found and
// unwinds to main, which closes the file, writes "panic: " + Text on
// standard error, then the diagnostic when the failure has a place in the
// file's text, and exits with status 2.
struct Panic {
    std::string Text;
    Diagnostic Where;
};

// The system's description of errnum with its first letter in lower case,
// such as "no such file or directory".
std::string ErrorDescription(int errnum);

// "OPERATION NAME: DESCRIPTION", the text of a failed system call on a file.
[[noreturn]] void FatalSystemError(std::string_view operation, std::string_view name, int errnum);

// Writes "panic: TEXT\n" on standard error, in one system call so that runs
// sharing standard error never mix their lines, and without taking memory.
// The exit status is the caller's.
void ReportPanic(std::string_view text);

// Writes the diagnostic's lines on standard error, each in one system call:
// "PATH:LINE:COLUMN: EXPLANATION", the line and its marker. Writes nothing
// for a failure that has no place in the file.
void ReportDiagnostic(std::string_view path, const Diagnostic& where);

inline constexpr int PanicExitStatus = 2;

}  // namespace platform
