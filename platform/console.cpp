#include "platform/console.h"

#include <csignal>

#include "platform/descriptor_io.h"
#include "platform/fatal.h"

namespace platform {

void WriteStandardOutput(std::string_view data) {
    if (int error = WriteAll(StandardOutput, data); error != 0) {
        FatalSystemError("write", "/dev/stdout", error);
    }
}

void LetWritesOverTheFileSizeLimitFail() {
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
