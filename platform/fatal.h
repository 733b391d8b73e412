#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "platform/unicode.h"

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

// Writes the panic line on standard error: "panic: ", the pieces and a line
// feed. Through a pipe or into a file the line is written as it is, in one
// system call, so that runs sharing standard error never mix their lines;
// on a terminal the pieces from outside are shown escaped, as ShowFront
// shows them, so that nothing in a typed path acts on it. Takes no memory
// but to escape them or for a line of more than 512 bytes, so that "out of
// memory" can always be said.
// Returns false when the line could not be written, or there are more than
// six pieces: then nothing more should be.
bool WritePanicLine(std::initializer_list<Piece> pieces);

}  // namespace platform
