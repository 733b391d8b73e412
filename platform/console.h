#pragma once

#include <string_view>

namespace platform {

inline constexpr int StandardInput = 0;
inline constexpr int StandardOutput = 1;
inline constexpr int StandardError = 2;

// Writes all of data to fd at once, retrying on EINTR, EAGAIN and short
// writes. Returns 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view data);

// Writes data to standard output at once; a failed write ends the run with
// "write /dev/stdout: DESCRIPTION".
void WriteStandardOutput(std::string_view data);

// Reads up to size bytes from fd, retrying on EINTR and EAGAIN. Returns the
// count read (0 at the end of the input), or -errno on failure.
long ReadSome(int fd, char* buffer, unsigned long size);

}  // namespace platform
