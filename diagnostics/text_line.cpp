#include "diagnostics/text_line.h"

#include <cstring>

#include "platform/unicode_escape.h"

namespace diagnostics {

std::string_view View(const TextLine& line) {
    return {line.Bytes, line.Size};
}

void Append(TextLine* line, std::string_view text) {
    std::size_t room = TextLine::Capacity - line->Size;
    if (text.size() > room) {
        // Cut before the character that the first byte left out belongs to.
        std::size_t cut = room;
        for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) {
            --cut;
        }
        text = text.substr(0, cut);
    }
    // An empty text may have no bytes at all to copy from.
    if (text.empty()) return;
    std::memcpy(line->Bytes + line->Size, text.data(), text.size());
    line->Size += text.size();
}

NumberText TextOf(std::uint64_t number) {
    char digits[sizeof NumberText::Digits];
    std::size_t count = 0;
    do {
        digits[sizeof digits - ++count] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    NumberText text;
    std::memcpy(text.Digits, digits + sizeof digits - count, count);
    text.Size = count;
    return text;
}

std::string_view View(const NumberText& number) {
    return {number.Digits, number.Size};
}

void AppendNumber(TextLine* line, std::uint64_t number) {
    Append(line, View(TextOf(number)));
}

bool AppendShown(TextLine* line, const platform::ShownCharacter& shown) {
    if (shown.TextSize > TextLine::Capacity - line->Size) return false;
    Append(line, {shown.Text, shown.TextSize});
    return true;
}

void AppendEscaped(TextLine* line, std::string_view bytes) {
    platform::PutShown(bytes, line->Bytes, TextLine::Capacity, &line->Size);
}

void AppendCodePoint(TextLine* line, char32_t codePoint) {
    static const char hex[] = "0123456789ABCDEF";
    char digits[8];
    std::size_t count = 0;
    do {
        digits[sizeof digits - ++count] = hex[codePoint & 15];
        codePoint >>= 4;
    } while (codePoint != 0 || count < 4);
    Append(line, "U+");
    Append(line, {digits + sizeof digits - count, count});
}

}  // namespace diagnostics
