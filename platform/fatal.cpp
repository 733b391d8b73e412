#include "platform/fatal.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/console.h"

namespace platform {

ErrorDescription DescribeError(int errnum) {
    ErrorDescription description;
    std::string_view text = std::strerror(errnum);
    description.Size = std::min(text.size(), ErrorDescription::Capacity);
    std::memcpy(description.Text, text.data(), description.Size);
    if (description.Size > 0 && description.Text[0] >= 'A' && description.Text[0] <= 'Z') {
        description.Text[0] = static_cast<char>(description.Text[0] - 'A' + 'a');
    }
    return description;
}

std::string_view View(const ErrorDescription& description) {
    return {description.Text, description.Size};
}

bool WritePanicLine(std::initializer_list<Piece> pieces) {
    // What the gathered write takes, and the pieces escaped on a terminal.
    std::string_view texts[MaxPieces];
    std::string shown[MaxPieces];
    if (pieces.size() + 2 > MaxPieces) return false;
    bool fromOutside = std::any_of(pieces.begin(), pieces.end(), [](const Piece& piece) { return piece.FromOutside; });
    bool escape = fromOutside && isatty(StandardError) == 1;
    std::size_t count = 0;
    texts[count++] = "panic: ";
    for (const Piece& piece : pieces) {
        texts[count] = ShownIf(escape && piece.FromOutside, piece.Text, &shown[count]);
        ++count;
    }
    texts[count++] = "\n";
    Failure ignored;
    return WriteAllPieces(StandardError, {texts, count}, &ignored);
}

}  // namespace platform
