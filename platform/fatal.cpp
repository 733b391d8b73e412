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
    description.Size = text.copy(description.Text, ErrorDescription::Capacity);
    if (description.Size > 0 && description.Text[0] >= 'A' && description.Text[0] <= 'Z') {
        description.Text[0] = static_cast<char>(description.Text[0] - 'A' + 'a');
    }
    return description;
}

std::string_view View(const ErrorDescription& description) {
    return {description.Text, description.Size};
}

bool WritePanicLine(std::initializer_list<Piece> pieces) {
    // The texts of the line, the pieces from outside escaped on a terminal.
    constexpr std::size_t MostTexts = 8;
    std::string_view texts[MostTexts] = {"panic: "};
    std::string shown[MostTexts];
    if (pieces.size() + 2 > MostTexts) return false;
    bool fromOutside = std::any_of(pieces.begin(), pieces.end(), [](const Piece& piece) { return piece.FromOutside; });
    bool escape = fromOutside && isatty(StandardError) == 1;
    std::size_t count = 1;
    for (const Piece& piece : pieces) {
        texts[count] = ShownIf(escape && piece.FromOutside, piece.Text, &shown[count]);
        ++count;
    }
    texts[count++] = "\n";
    // Joined on the stack, where every line but one with a long path fits,
    // so that "out of memory" takes no memory to say.
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) size += texts[i].size();
    char onStack[512];
    std::string onHeap(size > sizeof onStack ? size : 0, '\0');
    char* line = size > sizeof onStack ? onHeap.data() : onStack;
    char* end = line;
    for (std::size_t i = 0; i < count; ++i) end += texts[i].copy(end, texts[i].size());
    Failure ignored;
    return WriteAll(StandardError, {line, size}, &ignored);
}

}  // namespace platform
