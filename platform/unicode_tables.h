#pragma once

#include <span>

namespace platform {

// The table that tells how a character is shown, generated from the Unicode
// Character Database by tools/generate_unicode_tables.py into
// unicode_tables.cpp: sorted, disjoint ranges of characters that are
// escaped or do not take one column, each of one class. A character in
// none is shown as itself, in one column.
struct ShownRange {
    char32_t First;
    char32_t Last;
    unsigned char Columns;  // on a terminal: 0 for the marks that combine, 2 for the wide
    bool Escaped;           // not graphic, or default ignorable
};

// The version of Unicode the table was generated from, such as "15.0.0".
extern const char UnicodeVersion[];

std::span<const ShownRange> ShownRanges();

// The few ranges that may hold c, found at once: 21 lines of keys of random
// marks take 2.06 times their mended run, 2.20 with the whole table searched.
std::span<const ShownRange> ShownRangesAround(char32_t c);

}  // namespace platform
