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

void Raise(const Failure& failure) {
    throw Panic{std::string(StableText(failure.Kind)), failure};
}

void RaiseSystemFailure(const Failure& failure, std::string_view name) {
    std::string text;
    text.append(StableText(failure.Kind)).append(" ").append(name).append(": ").append(ErrorDescription(failure.Errno));
    throw Panic{std::move(text), failure};
}

// Nothing is left to report a failure of these writes to.

bool ReportPanic(std::string_view text) {
    Failure failure;
    return WriteAllPieces(StandardError, {"panic: ", text, "\n"}, &failure);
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
    Failure failure;
    WriteAllPieces(StandardError, {path, View(place), View(where.Explanation), "\n"}, &failure);
    WriteAllPieces(StandardError, {View(where.Echo), "\n"}, &failure);
    if (where.Marker.Size > 0) WriteAllPieces(StandardError, {View(where.Marker), "\n"}, &failure);
    if (where.Help.Size > 0) WriteAllPieces(StandardError, {"help: ", View(where.Help), "\n"}, &failure);
}

}  // namespace platform
