#include "platform/fatal.h"

#include <cstring>

#include "platform/console.h"
#include "platform/descriptor_io.h"

namespace platform {

void Fatal(std::string_view text) {
    throw Panic{std::string(text)};
}

std::string ErrorDescription(int errnum) {
    std::string description = std::strerror(errnum);
    if (!description.empty() && description[0] >= 'A' && description[0] <= 'Z') {
        description[0] = static_cast<char>(description[0] - 'A' + 'a');
    }
    return description;
}

void FatalSystemError(std::string_view operation, std::string_view name, int errnum) {
    std::string text;
    text.append(operation).append(" ").append(name).append(": ").append(ErrorDescription(errnum));
    throw Panic{std::move(text)};
}

void ReportPanic(std::string_view text) {
    // Written in pieces, so that reporting runs out of memory needs none.
    // Nothing is left to report a failure of these writes to.
    WriteAll(StandardError, "panic: ");
    WriteAll(StandardError, text);
    WriteAll(StandardError, "\n");
}

}  // namespace platform
