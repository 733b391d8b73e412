#pragma once

#include <cstddef>
#include <string_view>

#include "diagnostics/text_line.h"

namespace diagnostics {

// How the report reads the characters of a struct tag, for the
// explanations and the mends alike.

// A character of a text and the bytes it takes there.
struct Character {
    char32_t Value = 0;
    std::size_t Length = 1;
};

// The character at the front of s (not empty): U+FFFD of one byte for a
// byte that is not valid UTF-8.
Character FrontCharacter(std::string_view s);

// Characters that look like a space or like nothing, but are not the space
// that separates entries.
bool IsOtherSpace(char32_t c);

// Where part, a view into text, begins in it.
std::size_t OffsetIn(std::string_view text, std::string_view part);

// Whether AppendEscaped shows bytes as they are: printable, and short
// enough to fit a line.
bool ShowsAsItIs(std::string_view bytes);

// Whether key is "ui" in any case.
bool IsUiInAnyCase(std::string_view key);

// A key as a person reads it: in double quotes and escaped, a backslash
// doubled so that it is not taken for the start of an escape. Spaces other
// than the plain one are among what AppendEscaped shows as \uHHHH, so that
// " ui" shows what it holds.
void AppendQuotedKey(TextLine* out, std::string_view key);

// How many bytes AppendQuotedKey appends for key where there is room.
std::size_t QuotedKeySize(std::string_view key);

}  // namespace diagnostics
