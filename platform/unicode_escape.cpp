/*
 * Turns text into what may be shown on a terminal, one character at a time. ShowFront picks
 * between a character's own bytes and the hex form that ShowEscaped spells. The functions that
 * take a whole text call it in a loop and step on by the Length it gives, which is at least 1, so
 * each loop ends. AppendShown makes room in a string and lets PutShown fill it.
 */
#include "platform/unicode_escape.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/unicode.h"

namespace platform {

namespace {

bool IsPrintableAscii(unsigned char b) {
    return b >= 0x20 && b < 0x7F;
}

}  // namespace

ShownCharacter ShowEscaped(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    ShownCharacter shown;
    auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = lead < 0x80 ? 0 : Utf8ValidLength(text);
    std::uint32_t value = lead;
    int digits = 2;
    shown.Text[0] = '\\';
    shown.Text[1] = 'x';
    // Otherwise Length stays 1, so an invalid sequence is escaped byte by byte.
    if (length > 0) {
        shown.Length = length;
        value = DecodeUtf8(text.substr(0, length));
        digits = value > 0xFFFF ? 8 : 4;
        shown.Text[1] = value > 0xFFFF ? 'U' : 'u';
    }
    shown.TextSize = 2;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) shown.Text[shown.TextSize++] = hex[value >> shift & 15];
    shown.Columns = shown.TextSize;
    return shown;
}

ShownCharacter ShowFront(std::string_view text) {
    ShownCharacter shown;
    auto lead = static_cast<unsigned char>(text[0]);
    if (IsPrintableAscii(lead)) {
        shown.Text[0] = static_cast<char>(lead);
        shown.TextSize = shown.Columns = 1;
        return shown;
    }
    // ASCII that gets here is a control byte or DEL; length 0 sends it to the \x form.
    std::size_t length = lead < 0x80 ? 0 : Utf8ValidLength(text);
    if (length == 0) return ShowEscaped(text);
    char32_t c = DecodeUtf8(text.substr(0, length));
    if (MustBeShownEscaped(c)) return ShowEscaped(text);
    shown.Length = length;
    std::memcpy(shown.Text, text.data(), length);
    shown.TextSize = length;
    shown.Columns = static_cast<std::size_t>(ColumnWidth(c));
    return shown;
}

std::size_t PutShown(std::string_view text, char* buffer, std::size_t capacity, std::size_t* size) {
    std::size_t taken = 0;
    while (taken < text.size()) {
        ShownCharacter shown = ShowFront(text.substr(taken));
        // *size must not exceed capacity, or this unsigned difference wraps.
        if (shown.TextSize > capacity - *size) break;
        std::memcpy(buffer + *size, shown.Text, shown.TextSize);
        *size += shown.TextSize;
        taken += shown.Length;
    }
    return taken;
}

std::size_t ShownSize(std::string_view text) {
    std::size_t size = 0;
    while (!text.empty()) {
        ShownCharacter shown = ShowFront(text);
        size += shown.TextSize;
        text.remove_prefix(shown.Length);
    }
    return size;
}

std::size_t AppendShown(std::string* out, std::string_view text, std::size_t capacity) {
    // Room for the whole text escaped, no more than the capacity; what is
    // not used is given back.
    std::size_t size = out->size();
    // The max keeps a string already longer than capacity from being cut; PutShown then finds no
    // room and takes nothing.
    out->resize(std::max(size, std::min(capacity, size + text.size() * sizeof ShownCharacter::Text)));
    std::size_t taken = PutShown(text, out->data(), out->size(), &size);
    out->resize(size);
    return taken;
}

}  // namespace platform
