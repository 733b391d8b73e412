#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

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

// Puts bytes from outside into buffer[*size, capacity), each character as
// ShowFront shows it, as many whole characters as fit, and advances *size.
// Returns how many bytes of text were taken.
std::size_t PutShown(std::string_view text, char* buffer, std::size_t capacity, std::size_t* size);

// How many bytes text takes as ShowFront shows it.
std::size_t ShownSize(std::string_view text);

// Appends text from outside to *out, each character as ShowFront shows it,
// as many whole characters as keep *out within capacity bytes, as PutShown
// does: text for standard output on a terminal, as ls shows file names
// there, or for a report. Returns how many bytes of text were taken.
std::size_t AppendShown(std::string* out, std::string_view text, std::size_t capacity = SIZE_MAX);

// A piece of a line written for a person: the tool's own words, put as they
// are, or bytes from outside (a path, a line of the file), which are shown
// as ShowFront shows them wherever they could act on a terminal.
struct Piece {
    std::string_view Text;
    bool FromOutside = false;
};

}  // namespace platform
