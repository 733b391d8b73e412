#include "platform/console.h"

#include <unistd.h>

#include <csignal>

#include "platform/descriptor_io.h"

namespace platform {

Console OpenConsole() {
    return {isatty(StandardOutput) == 1};
}

bool WriteStandardOutput(std::string_view data, Failure* failure) {
    return WriteAll(StandardOutput, data, failure);
}

void LetWritesOverTheFileSizeLimitFail() {
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
