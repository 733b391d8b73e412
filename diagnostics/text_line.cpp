/*
 * Builds a line of bounded length piece by piece. Each append adds what fits in the room left and
 * sets Cut when something had to be left out, so callers need not measure first. Bytes must never
 * outgrow Capacity, or the subtraction in Room would wrap.
 */
#include "diagnostics/text_line.h"

#include <algorithm>

namespace diagnostics {

namespace {

std::size_t Room(const TextLine& line) {
    return TextLine::Capacity - line.Bytes.size();
}

}  // namespace

std::string_view View(const TextLine& line) {
    return line.Bytes;
}

void Append(TextLine* line, std::string_view text) {
    if (text.size() > Room(*line)) {
        // Cut before the character that the first byte left out belongs to.
        std::size_t cut = Room(*line);
        // With room for 4 bytes, abc“ is cut at 3, as byte 4 is inside the quote. Three steps are
        // enough for UTF-8 and bound the walk over invalid bytes.
        for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) {
            --cut;
        }
        text = text.substr(0, cut);
        line->Cut = true;
    }
    line->Bytes.append(text);
}

void AppendRepeated(TextLine* line, char c, std::size_t count) {
    if (count > Room(*line)) line->Cut = true;
    line->Bytes.append(std::min(count, Room(*line)), c);
}

void AppendNumber(TextLine* line, std::uint64_t number) {
    Append(line, std::to_string(number));
}

// Adds the character whole or not at all, and tells the caller which.
bool AppendShownCharacter(TextLine* line, const platform::ShownCharacter& shown) {
    if (shown.TextSize > Room(*line)) {
        line->Cut = true;
        return false;
    }
    line->Bytes.append(shown.Text, shown.TextSize);
    return true;
}

void AppendEscaped(TextLine* line, std::string_view bytes) {
    if (platform::AppendShown(&line->Bytes, bytes, TextLine::Capacity) < bytes.size()) line->Cut = true;
}

void AppendCodePoint(TextLine* line, char32_t codePoint) {
    static const char hex[] = "0123456789ABCDEF";
    char digits[8];
    std::size_t count = 0;
    // Fills digits from its end, lowest first, to at least four: 0xB4 gives U+00B4. The eight
    // places hold any 32-bit value.
    do {
        digits[sizeof digits - ++count] = hex[codePoint & 15];
        codePoint >>= 4;
    } while (codePoint != 0 || count < 4);
    Append(line, "U+");
    Append(line, {digits + sizeof digits - count, count});
}

}  // namespace diagnostics
