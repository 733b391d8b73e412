#include "platform/console.h"

#include <unistd.h>

#include <csignal>

#include "platform/descriptor_io.h"
#include "platform/fatal.h"

namespace platform {

Console OpenConsole() {
    return {isatty(StandardOutput) == 1};
}

void WriteStandardOutput(std::string_view data) {
    Failure failure;
    if (!WriteAll(StandardOutput, data, &failure)) RaiseSystemFailure(failure, "/dev/stdout");
}

void LetWritesOverTheFileSizeLimitFail() {
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
