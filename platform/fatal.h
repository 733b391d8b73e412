#pragma once

#include <cstddef>
#include <string_view>

#include "platform/failure.h"

namespace platform {

// How a failed run ends: one line "panic: TEXT" on standard error, written
// by whoever meets the failure where it ends the run, and this exit status.
inline constexpr int PanicExitStatus = 2;

// The name of standard output in the text of a failed write.
inline constexpr std::string_view StandardOutputName = "/dev/stdout";

// The system's description of an errno with its first letter in lower case,
// such as "no such file or directory", held without taking memory.
struct ErrorDescription {
    static constexpr std::size_t Capacity = 128;
    char Text[Capacity];
    std::size_t Size = 0;
};

ErrorDescription DescribeError(int errnum);

std::string_view View(const ErrorDescription& description);

// Writes the panic line of the failure on standard error: "panic: " and the
// fault's stable text, or for a failure of the system "OPERATION NAME:
// DESCRIPTION", such as "open a.go: permission denied", where NAME is
// fileName for an open or a read and /dev/stdout for a write. Through a pipe
// or into a file the line is written as it is, in one system call, so that
// runs sharing standard error never mix their lines. On a terminal, NAME is
// shown escaped as ShowFront shows it, so that nothing in a typed path acts
// on the terminal. Takes no memory. Returns false when the line could not be
// written: then nothing more should be.
bool ReportPanic(const Failure& failure, std::string_view fileName);

}  // namespace platform
