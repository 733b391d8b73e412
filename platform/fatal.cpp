#include "platform/fatal.h"

#include <cstring>

#include "platform/console.h"
#include "platform/descriptor_io.h"

namespace platform {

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
    throw Panic{std::move(text), {}};
}

// Nothing is left to report a failure of these writes to.

void ReportPanic(std::string_view text) {
    WriteAllPieces(StandardError, {"panic: ", text, "\n"});
}

void ReportDiagnostic(std::string_view path, const Diagnostic& where) {
    if (!where.Located) return;
    TextLine place;
    if (where.LineNumber != 0) {
        Append(place, ":");
        AppendNumber(place, where.LineNumber);
        Append(place, ":");
        AppendNumber(place, where.Column);
    }
    Append(place, ": ");
    WriteAllPieces(StandardError, {path, View(place), View(where.Explanation), "\n"});
    WriteAllPieces(StandardError, {View(where.Echo), "\n"});
    if (where.Marker.Size > 0) WriteAllPieces(StandardError, {View(where.Marker), "\n"});
}

}  // namespace platform
