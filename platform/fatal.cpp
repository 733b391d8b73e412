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
    constexpr std::string_view Prefix = "panic: ";
    Failure ignored;
    bool fromOutside = std::any_of(pieces.begin(), pieces.end(), [](const Piece& piece) { return piece.FromOutside; });
    if (fromOutside && isatty(StandardError) == 1) {
        // The line as a terminal shows it, the pieces from outside escaped.
        std::string line(Prefix);
        for (const Piece& piece : pieces) {
            if (piece.FromOutside) {
                AppendShown(&line, piece.Text);
            } else {
                line.append(piece.Text);
            }
        }
        line.push_back('\n');
        return WriteAll(StandardError, line, &ignored);
    }
    // The prefix, the pieces and the line feed, as many as a gathered write takes.
    std::string_view texts[MaxPieces];
    if (pieces.size() + 2 > MaxPieces) return false;
    std::size_t count = 0;
    texts[count++] = Prefix;
    for (const Piece& piece : pieces) texts[count++] = piece.Text;
    texts[count++] = "\n";
    return WriteAllPieces(StandardError, {texts, count}, &ignored);
}

}  // namespace platform
