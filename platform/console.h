#pragma once

#include <string_view>

namespace platform {

inline constexpr int StandardInput = 0;
inline constexpr int StandardOutput = 1;
inline constexpr int StandardError = 2;

// Writes data to standard output at once; a failed write ends the run with
// "write /dev/stdout: DESCRIPTION".
void WriteStandardOutput(std::string_view data);

// Under a file-size limit (ulimit -f) a write past it would end the process
// by SIGXFSZ, with no word of why; ignored, the write fails with EFBIG and
// ends the run like any failed write.
void LetWritesOverTheFileSizeLimitFail();

}  // namespace platform
