#pragma once

#include <span>

namespace platform {

// The tables that tell how a character is shown, generated from the Unicode
// Character Database by tools/generate_unicode_tables.py into
// unicode_tables.cpp. Each holds sorted, disjoint ranges that do not touch.
struct CodePointRange {
    char32_t First;
    char32_t Last;
};

// The version of Unicode the tables were generated from, such as "15.0.0".
extern const char UnicodeVersion[];

// The characters that are not graphic (general categories Cc, Cf, Cs, Co,
// Cn, Zl, Zp, and Zs but for U+0020) and the default ignorable ones.
std::span<const CodePointRange> EscapedRanges();

// The characters that take no column: nonspacing and enclosing marks, and
// the Hangul medial vowels and final consonants.
std::span<const CodePointRange> ZeroWidthRanges();

// The characters that take two columns: East Asian Wide and Fullwidth.
std::span<const CodePointRange> WideRanges();

}  // namespace platform
