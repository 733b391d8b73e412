#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// U+FFFD, which stands in for each byte that is not part of valid UTF-8.
inline constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

// The length of the valid UTF-8 character at the start of s, or 0 when s
// does not start with one (empty, invalid or cut short): overlong forms,
// surrogates and values above U+10FFFF are invalid.
std::size_t Utf8ValidLength(std::string_view s);

// The code point of a sequence that Utf8ValidLength accepted whole.
char32_t DecodeUtf8(std::string_view sequence);

void AppendUtf8(std::string* out, char32_t codePoint);

// Appends s with each byte that is not part of valid UTF-8 replaced by U+FFFD.
void AppendWithValidUtf8(std::string* out, std::string_view s);

// Whether the character must be shown as an escape, never as itself: it
// is not graphic (a control, a format character, a surrogate, private use,
// unassigned, a separator, a space other than U+0020) or is default
// ignorable, so that a terminal would act on it, hide it or show nothing.
bool MustBeShownEscaped(char32_t codePoint);

// The columns a terminal gives a character shown as itself: 0 for the
// marks that combine with the character before and the Hangul medial and
// final jamo, 2 for East Asian wide and fullwidth characters, 1 otherwise.
int ColumnWidth(char32_t codePoint);

// The Unicode White_Space set beyond ASCII.
inline constexpr std::u32string_view WhiteSpaceBeyondAscii =
    U"\u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f"
    U"\u205f\u3000";

// The Unicode White_Space set.
bool IsWhiteSpace(char32_t codePoint);

// The start of the character that holds the byte at at in s, as the
// characters follow each other from its start: a byte that is not a
// continuation byte starts one, and a continuation byte belongs to the valid
// sequence that a lead byte at most three bytes before it starts, or stands
// alone. Found from at, so that a window far into a long line, or the end of
// a long path, costs no walk from its start.
std::size_t CharacterStart(std::string_view s, std::size_t at);

// The byte length of the white space character that s starts (or ends)
// with, or 0. Bytes that are not valid UTF-8 are never white space.
std::size_t LeadingWhiteSpaceLength(std::string_view s);
std::size_t TrailingWhiteSpaceLength(std::string_view s);

// Whether the byte is ASCII white space: tab, line feed, vertical tab,
// form feed, carriage return or space.
inline bool IsAsciiWhiteSpace(char b) {
    auto u = static_cast<unsigned char>(b);
    return u <= 0x20 && (u == 0x20 || (u >= 0x09 && u <= 0x0D));
}

// Whether the byte is printable ASCII other than the space: no white space
// character starts or ends with it.
inline bool IsGraphicAscii(char b) {
    return static_cast<unsigned char>(b) - 0x21u < 0x5Eu;
}

// s without its leading and trailing white space, or without its trailing
// white space. The usual text, ASCII at both ends, is trimmed here without
// a call; a byte above 0x7F at an end is left to ...WhiteSpaceLength, which
// takes off the white space characters of any length.
inline std::string_view TrimTrailingSpace(std::string_view s) {
    while (!s.empty() && !IsGraphicAscii(s.back())) {
        std::size_t length =
            static_cast<unsigned char>(s.back()) >= 0x80 ? TrailingWhiteSpaceLength(s) : IsAsciiWhiteSpace(s.back());
        if (length == 0) break;
        s.remove_suffix(length);
    }
    return s;
}

inline std::string_view TrimSpace(std::string_view s) {
    while (!s.empty() && !IsGraphicAscii(s.front())) {
        std::size_t length =
            static_cast<unsigned char>(s.front()) >= 0x80 ? LeadingWhiteSpaceLength(s) : IsAsciiWhiteSpace(s.front());
        if (length == 0) break;
        s.remove_prefix(length);
    }
    return TrimTrailingSpace(s);
}

// One character of untrusted text as it is shown to a person, so that it
// cannot act on a terminal nor hide or reorder what is around it:
//   - control bytes (line feed and tab too), DEL, and each byte that is not
//     part of valid UTF-8 become \xHH;
//   - the characters that MustBeShownEscaped (C1 controls, no-break spaces,
//     format characters, private use, unassigned...) become \uHHHH, or
//     \UHHHHHHHH beyond U+FFFF;
//   - every other character stays as it is, in ColumnWidth columns.
// Hex digits are lower case.
struct ShownCharacter {
    std::size_t Length = 1;  // how many bytes of the text it stands for
    char Text[10] = {};      // what shows it: the bytes, or their escape
    std::size_t TextSize = 0;
    std::size_t Columns = 0;  // on a terminal
};

// How the character at the front of text (not empty) is shown.
ShownCharacter ShowFront(std::string_view text);

// The character at the front of text (not empty) shown as its escape,
// whatever it is: \xHH for a byte of ASCII or one that is not valid UTF-8,
// else \uHHHH or \UHHHHHHHH. ShowFront shows so what it escapes.
ShownCharacter ShowEscaped(std::string_view text);

// How many bytes text takes as ShowFront shows it.
std::size_t ShownSize(std::string_view text);

// Appends text from outside to *out, each character as ShowFront shows it,
// as many whole characters as keep *out within capacity bytes: text for
// standard output on a terminal, as ls shows file names there, or for a
// report. Returns how many bytes of text were taken.
std::size_t AppendShown(std::string* out, std::string_view text, std::size_t capacity = SIZE_MAX);

// text as it is, or where escape is set, shown in *shown (empty) by AppendShown.
inline std::string_view ShownIf(bool escape, std::string_view text, std::string* shown) {
    if (!escape) return text;
    AppendShown(shown, text);
    return *shown;
}

// A piece of a line written for a person: the tool's own words, put as they
// are, or bytes from outside (a path, a line of the file), which are shown
// as ShowFront shows them wherever they could act on a terminal.
struct Piece {
    std::string_view Text;
    bool FromOutside = false;
};

}  // namespace platform
