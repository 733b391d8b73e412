#include "platform/console.h"

#include <unistd.h>

#include <csignal>

namespace platform {

Console OpenConsole() {
    return {isatty(StandardOutput) == 1};
}

void LetWritesOverTheFileSizeLimitFail() {
    signal(SIGXFSZ, SIG_IGN);
}

void LetWritesToAPipeWithNoReaderFail() {
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace platform
