#pragma once

#include <string>
#include <string_view>

namespace platform {

// A failure that ends the run. It is thrown where the failure is found and
// unwinds to main, which closes the file, writes "panic: " + Text on
// standard error and exits with status 2.
struct Panic {
    std::string Text;
};

[[noreturn]] void Fatal(std::string_view text);

// The system's description of errnum with its first letter in lower case,
// such as "no such file or directory".
std::string ErrorDescription(int errnum);

// "OPERATION NAME: DESCRIPTION", the text of a failed system call on a file.
[[noreturn]] void FatalSystemError(std::string_view operation, std::string_view name, int errnum);

// Writes "panic: TEXT\n" on standard error; the exit status is the caller's.
void ReportPanic(std::string_view text);

inline constexpr int PanicExitStatus = 2;

}  // namespace platform
