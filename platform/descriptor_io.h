#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/failure.h"

namespace platform {

// Each call returns whether it succeeded; on a failure it fills *failure
// (Fault::Write or Fault::Read, with the errno of the call that failed). A
// descriptor left in non-blocking mode is waited on rather than failed.

// Writes all of data to fd, retrying on EINTR, EAGAIN and short writes.
bool WriteAll(int fd, std::string_view data, Failure* failure);

// Writes the pieces one after another as one gathered write, so that a
// line made of pieces goes out in one system call unless the descriptor
// takes it only in part; retries as WriteAll does. Takes MaxPieces at most.
inline constexpr std::size_t MaxPieces = 8;
bool WriteAllPieces(int fd, std::span<const std::string_view> pieces, Failure* failure);

// Reads up to size bytes from fd into buffer, retrying on EINTR and EAGAIN;
// *count is what was read, 0 at the end of the input.
bool ReadSome(int fd, char* buffer, std::size_t size, std::size_t* count, Failure* failure);

}  // namespace platform
