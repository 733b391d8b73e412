#include "platform/unicode.h"

#include <algorithm>
#include <cstring>

#include "platform/unicode_tables.h"

namespace platform {

int Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;  // continuation bytes, and C0 C1 (overlong)
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF5) return 4;
    return 0;
}

bool Utf8ContinuationAccepted(unsigned char lead, int index, unsigned char b) {
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (index == 1) {
        switch (lead) {
            case 0xE0: low = 0xA0; break;
            case 0xED: high = 0x9F; break;
            case 0xF0: low = 0x90; break;
            case 0xF4: high = 0x8F; break;
            default: break;
        }
    }
    return b >= low && b <= high;
}

std::size_t Utf8ValidLength(std::string_view s) {
    if (s.empty()) return 0;
    auto lead = static_cast<unsigned char>(s[0]);
    int length = Utf8SequenceLength(lead);
    if (length == 0 || s.size() < static_cast<std::size_t>(length)) return 0;
    for (int i = 1; i < length; ++i) {
        if (!Utf8ContinuationAccepted(lead, i, static_cast<unsigned char>(s[i]))) return 0;
    }
    return static_cast<std::size_t>(length);
}

char32_t DecodeUtf8(std::string_view sequence) {
    auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(sequence[i])); };
    switch (sequence.size()) {
        case 1: return byte(0);
        case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
        case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        default: return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    }
}

void AppendUtf8(std::string* out, char32_t codePoint) {
    auto put = [&](char32_t bits) { out->push_back(static_cast<char>(bits)); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | codePoint >> 6);
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | codePoint >> 12);
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | codePoint >> 18);
        put(0x80 | (codePoint >> 12 & 0x3F));
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

void AppendWithValidUtf8(std::string* out, std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        // Copy the longest run of ASCII and valid sequences in one go.
        std::size_t runStart = i;
        while (i < s.size()) {
            if (static_cast<unsigned char>(s[i]) < 0x80) {
                ++i;
                continue;
            }
            std::size_t length = Utf8ValidLength(s.substr(i));
            if (length == 0) break;
            i += length;
        }
        out->append(s.substr(runStart, i - runStart));
        if (i < s.size()) {
            out->append(ReplacementCharacter);
            ++i;
        }
    }
}

namespace {

bool InRanges(std::span<const CodePointRange> ranges, char32_t c) {
    auto after = std::upper_bound(ranges.begin(), ranges.end(), c,
                                  [](char32_t value, const CodePointRange& range) { return value < range.First; });
    return after != ranges.begin() && c <= after[-1].Last;
}

}  // namespace

bool MustBeShownEscaped(char32_t c) {
    return InRanges(EscapedRanges(), c);
}

int ColumnWidth(char32_t c) {
    if (InRanges(ZeroWidthRanges(), c)) return 0;
    return InRanges(WideRanges(), c) ? 2 : 1;
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {

// Whether the bytes at s[at..] are a whole white space character of length.
bool IsWhiteSpaceSequence(std::string_view s, std::size_t at, std::size_t length) {
    std::string_view sequence = s.substr(at, length);
    return Utf8ValidLength(sequence) == length && IsWhiteSpace(DecodeUtf8(sequence));
}

}  // namespace

std::size_t LeadingWhiteSpaceLength(std::string_view s) {
    if (s.empty()) return 0;
    auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return IsAsciiWhiteSpace(static_cast<char>(lead)) ? 1 : 0;
    // Beyond ASCII the set has only two- and three-byte characters.
    for (std::size_t length = 2; length <= 3 && length <= s.size(); ++length) {
        if (IsWhiteSpaceSequence(s, 0, length)) return length;
    }
    return 0;
}

std::size_t TrailingWhiteSpaceLength(std::string_view s) {
    if (s.empty()) return 0;
    auto last = static_cast<unsigned char>(s.back());
    if (last < 0x80) return IsAsciiWhiteSpace(static_cast<char>(last)) ? 1 : 0;
    for (std::size_t length = 2; length <= 3 && length <= s.size(); ++length) {
        if (IsWhiteSpaceSequence(s, s.size() - length, length)) return length;
    }
    return 0;
}

std::string_view TrimTrailingSpaceSlowly(std::string_view s) {
    while (std::size_t length = TrailingWhiteSpaceLength(s)) s.remove_suffix(length);
    return s;
}

std::string_view TrimSpaceSlowly(std::string_view s) {
    while (std::size_t length = LeadingWhiteSpaceLength(s)) s.remove_prefix(length);
    return TrimTrailingSpaceSlowly(s);
}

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
    out->resize(std::max(size, std::min(capacity, size + text.size() * sizeof ShownCharacter::Text)));
    std::size_t taken = PutShown(text, out->data(), out->size(), &size);
    out->resize(size);
    return taken;
}

}  // namespace platform
