#include "platform/unicode.h"

#include <algorithm>
#include <cstring>

#include "platform/unicode_tables.h"

namespace platform {

std::size_t Utf8ValidLength(std::string_view s) {
    if (s.empty()) return 0;
    auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return 1;
    // Continuation bytes and C0 C1 (overlong) start nothing, nor do F5 to FF.
    std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || s.size() < length) return 0;
    // The second byte's range depends on the lead, which rules out overlong
    // forms, surrogates and values above U+10FFFF; the others are 80 to BF.
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    for (std::size_t i = 1; i < length; ++i, low = 0x80, high = 0xBF) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < low || b > high) return 0;
    }
    return length;
}

char32_t DecodeUtf8(std::string_view sequence) {
    // The lead byte gives the bits below the marker of its length, and each
    // continuation byte six more.
    auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead;
    char32_t c = lead & (0x7F >> sequence.size());
    for (char b : sequence.substr(1)) c = c << 6 | (static_cast<unsigned char>(b) & 0x3F);
    return c;
}

void AppendUtf8(std::string* out, char32_t codePoint) {
    // The lead byte marks how many continuation bytes follow, six bits each.
    constexpr unsigned char Leads[] = {0, 0xC0, 0xE0, 0xF0};
    int continuations = codePoint < 0x80 ? 0 : codePoint < 0x800 ? 1 : codePoint < 0x10000 ? 2 : 3;
    out->push_back(static_cast<char>(Leads[continuations] | codePoint >> 6 * continuations));
    for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6) {
        out->push_back(static_cast<char>(0x80 | (codePoint >> shift & 0x3F)));
    }
}

void AppendWithValidUtf8(std::string* out, std::string_view s) {
    while (!s.empty()) {
        // Copy the longest run of valid characters in one go.
        std::size_t run = 0;
        while (std::size_t length = Utf8ValidLength(s.substr(run))) run += length;
        out->append(s.substr(0, run));
        if (run == s.size()) break;
        out->append(ReplacementCharacter);
        s.remove_prefix(run + 1);
    }
}

namespace {

// The range that holds c, or a plain one: shown as itself, in one column.
ShownRange RangeOf(char32_t c) {
    std::span<const ShownRange> ranges = ShownRangesAround(c);
    auto after = std::upper_bound(ranges.begin(), ranges.end(), c,
                                  [](char32_t value, const ShownRange& range) { return value < range.First; });
    return after != ranges.begin() && c <= after[-1].Last ? after[-1] : ShownRange{c, c, 1, false};
}

}  // namespace

bool MustBeShownEscaped(char32_t c) {
    return RangeOf(c).Escaped;
}

int ColumnWidth(char32_t c) {
    return RangeOf(c).Columns;
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || WhiteSpaceBeyondAscii.find(c) != std::u32string_view::npos;
}

std::size_t LeadingWhiteSpaceLength(std::string_view s) {
    // ASCII is told without decoding: the prompt's words ask after each byte.
    if (!s.empty() && static_cast<unsigned char>(s[0]) < 0x80) return IsAsciiWhiteSpace(s[0]) ? 1 : 0;
    std::size_t length = Utf8ValidLength(s);
    return length > 0 && IsWhiteSpace(DecodeUtf8(s.substr(0, length))) ? length : 0;
}

std::size_t CharacterStart(std::string_view s, std::size_t at) {
    auto continues = [&](std::size_t i) { return (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; };
    if (!continues(at)) return at;
    for (std::size_t lead = at; lead > 0 && at - lead < 3;) {
        if (!continues(--lead)) return Utf8ValidLength(s.substr(lead)) > at - lead ? lead : at;
    }
    return at;
}

std::size_t TrailingWhiteSpaceLength(std::string_view s) {
    // The character that ends s, valid and whole, or a byte alone.
    return s.empty() ? 0 : LeadingWhiteSpaceLength(s.substr(CharacterStart(s, s.size() - 1)));
}

ShownCharacter ShowEscaped(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    ShownCharacter shown;
    auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = lead < 0x80 ? 0 : Utf8ValidLength(text);
    std::uint32_t value = length > 0 ? DecodeUtf8(text.substr(0, length)) : lead;
    int digits = length == 0 ? 2 : value > 0xFFFF ? 8 : 4;
    shown.Length = std::max<std::size_t>(length, 1);
    shown.Text[0] = '\\';
    shown.Text[1] = length == 0 ? 'x' : value > 0xFFFF ? 'U' : 'u';
    shown.TextSize = 2;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) shown.Text[shown.TextSize++] = hex[value >> shift & 15];
    shown.Columns = shown.TextSize;
    return shown;
}

ShownCharacter ShowFront(std::string_view text) {
    ShownCharacter shown;
    auto lead = static_cast<unsigned char>(text[0]);
    if (lead >= 0x20 && lead < 0x7F) {
        shown.Text[0] = static_cast<char>(lead);
        shown.TextSize = shown.Columns = 1;
        return shown;
    }
    std::size_t length = lead < 0x80 ? 0 : Utf8ValidLength(text);
    if (length == 0) return ShowEscaped(text);
    // One search of the table tells both.
    ShownRange range = RangeOf(DecodeUtf8(text.substr(0, length)));
    if (range.Escaped) return ShowEscaped(text);
    shown.Length = length;
    std::memcpy(shown.Text, text.data(), length);
    shown.TextSize = length;
    shown.Columns = range.Columns;
    return shown;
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
    out->resize(std::max(size, std::min(capacity, size + text.size() * sizeof ShownCharacter::Text)));
    std::size_t taken = 0;
    while (taken < text.size()) {
        ShownCharacter shown = ShowFront(text.substr(taken));
        if (shown.TextSize > out->size() - size) break;
        std::memcpy(out->data() + size, shown.Text, shown.TextSize);
        size += shown.TextSize;
        taken += shown.Length;
    }
    out->resize(size);
    return taken;
}

}  // namespace platform
