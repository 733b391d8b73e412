#pragma once

#include <limits.h>

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace diagnostics {

// One report for standard error, made whole and then written in one system
// call of at most PIPE_BUF bytes, which a pipe takes whole, so that runs
// sharing standard error never split it. The writer itself keeps every
// line within the buffer: a line is put whole or not at all.
struct Report {
    static constexpr std::size_t Capacity = PIPE_BUF;
    char Bytes[Capacity];
    std::size_t Size = 0;
};

// A piece of a report line: the tool's own text, put as it is, or bytes
// from outside, such as a path, each character shown as ShowFront shows it.
struct Piece {
    std::string_view Text;
    bool FromOutside = false;
};

// Puts the pieces and a line feed when all of them fit; false, with
// nothing put, when they do not.
bool PutLine(Report* report, std::initializer_list<Piece> pieces);

// The bytes a line of these pieces takes, its line feed included.
std::size_t LineSize(std::initializer_list<Piece> pieces);

// Writes what the report holds on standard error; false when it cannot.
bool WriteReport(const Report& report);

}  // namespace diagnostics
