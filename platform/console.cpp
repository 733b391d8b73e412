#include "platform/console.h"

#include <csignal>

#include "platform/descriptor_io.h"
#include "platform/fatal.h"

namespace platform {

void WriteStandardOutput(std::string_view data) {
    Failure failure;
    if (!WriteAll(StandardOutput, data, &failure)) RaiseSystemFailure(failure, "/dev/stdout");
}

void LetWritesOverTheFileSizeLimitFail() {
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
