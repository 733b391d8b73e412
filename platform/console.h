#pragma once

#include <cstddef>
#include <string_view>

#include "platform/failure.h"

// The console and the descriptors under it: reads and writes that go out
// at once, whole, and the signal that would end the run unsaid.
namespace platform {

inline constexpr int StandardInput = 0;
inline constexpr int StandardOutput = 1;
inline constexpr int StandardError = 2;

// Each call returns whether it succeeded; on a failure it fills *failure
// (Fault::Write or Fault::Read, with the errno of the call that failed). A
// descriptor left in non-blocking mode is waited on rather than failed.

// Writes all of data to fd, retrying on EINTR, EAGAIN and short writes.
bool WriteAll(int fd, std::string_view data, Failure* failure);

// Reads up to size bytes from fd into buffer, retrying on EINTR and EAGAIN;
// *count is what was read, 0 at the end of the input.
bool ReadSome(int fd, char* buffer, std::size_t size, std::size_t* count, Failure* failure);

// Once the panic line is out, a reader of standard error that has gone
// away (head -n 1) must not end the run by SIGPIPE, whose exit status
// would hide the failure's: ignored, the write fails with EPIPE, which ends
// the report, and the run exits with its status.
void LetWritesToAPipeWithNoReaderFail();

}  // namespace platform
