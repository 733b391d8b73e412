#include "platform/console.h"

#include <unistd.h>

#include <csignal>

#include "platform/descriptor_io.h"
#include "platform/fatal.h"
#include "platform/unicode_escape.h"

namespace platform {

Console OpenConsole() {
    return {isatty(StandardOutput) == 1};
}

void AppendForOutput(const Console& console, std::string& out, std::string_view untrusted) {
    if (console.OutputIsTerminal) return AppendTerminalSafe(out, untrusted);
    out.append(untrusted);
}

void WriteStandardOutput(std::string_view data) {
    Failure failure;
    if (!WriteAll(StandardOutput, data, &failure)) RaiseSystemFailure(failure, "/dev/stdout");
}

void LetWritesOverTheFileSizeLimitFail() {
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
