#pragma once

#include <string_view>

#include "platform/descriptor_io.h"
#include "platform/failure.h"

namespace platform {

// What the run knows of its standard output: whether it is a terminal,
// where text from the file is shown escaped so that it cannot act on it.
struct Console {
    bool OutputIsTerminal = false;
};

// Asks once whether standard output is a terminal.
Console OpenConsole();

// Writes data to standard output at once; false, with *failure set
// (Fault::Write), when it cannot be written whole. Every options line goes
// out here, so it costs no call of its own.
inline bool WriteStandardOutput(std::string_view data, Failure* failure) {
    return WriteAll(StandardOutput, data, failure);
}

// Under a file-size limit (ulimit -f) a write past it would end the process
// by SIGXFSZ, with no word of why; ignored, the write fails with EFBIG and
// ends the run like any failed write.
void LetWritesOverTheFileSizeLimitFail();

// Once the panic line is out, a reader of standard error that has gone
// away (head -n 1) must not end the run by SIGPIPE, whose exit status
// would hide the failure's: ignored, the write fails with EPIPE, which ends
// the report, and the run exits with its status.
void LetWritesToAPipeWithNoReaderFail();

}  // namespace platform
