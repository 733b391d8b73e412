#include "platform/fatal.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/descriptor_io.h"
#include "platform/standard_streams.h"

namespace platform {

namespace {

constexpr std::string_view Prefix = "panic: ";

// Writes the line through a small buffer, the pieces from outside escaped:
// a line longer than the buffer goes out in several writes, which a
// terminal shows the same.
bool WriteEscaped(std::initializer_list<Piece> pieces) {
    char chunk[256];
    std::size_t size = 0;
    Failure ignored;
    auto put = [&](const Piece& piece) {
        std::string_view text = piece.Text;
        while (!text.empty()) {
            std::size_t taken = 0;
            if (piece.FromOutside) {
                taken = PutShown(text, chunk, sizeof chunk, &size);
            } else {
                taken = std::min(text.size(), sizeof chunk - size);
                std::memcpy(chunk + size, text.data(), taken);
                size += taken;
            }
            text.remove_prefix(taken);
            if (text.empty()) break;
            if (!WriteAll(StandardError, {chunk, size}, &ignored)) return false;
            size = 0;
        }
        return true;
    };
    if (!put({Prefix})) return false;
    for (const Piece& piece : pieces) {
        if (!put(piece)) return false;
    }
    return put({"\n"}) && WriteAll(StandardError, {chunk, size}, &ignored);
}

}  // namespace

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
    if (isatty(StandardError) == 1) return WriteEscaped(pieces);
    // The prefix, the pieces and the line feed, as many as a gathered write takes.
    std::string_view texts[MaxPieces];
    if (pieces.size() + 2 > MaxPieces) return false;
    std::size_t count = 0;
    texts[count++] = Prefix;
    for (const Piece& piece : pieces) texts[count++] = piece.Text;
    texts[count++] = "\n";
    Failure ignored;
    return WriteAllPieces(StandardError, {texts, count}, &ignored);
}

}  // namespace platform
