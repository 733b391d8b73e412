#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/unicode_tables.h"
#include "support/test_support.h"

namespace {

using namespace std::string_literals;
using test_support::Escaped;

struct CodePoint {
    char32_t Value;
    bool WhiteSpace;
};

TEST(IsWhiteSpace, TakesTheWhiteSpaceSetAndNotItsNeighbours) {
    const std::vector<CodePoint> cases = {
        {0x00, false},   {0x08, false},   {0x09, true},    {0x0D, true},    {0x0E, false},   {0x1C, false},
        {0x1F, false},   {0x20, true},    {0x21, false},   {0x7F, false},   {0x84, false},   {0x85, true},
        {0x86, false},   {0x9F, false},   {0xA0, true},    {0xA1, false},   {0x167F, false}, {0x1680, true},
        {0x1681, false}, {0x180E, false}, {0x1FFF, false}, {0x2000, true},  {0x2005, true},  {0x200A, true},
        {0x200B, false}, {0x200C, false}, {0x2027, false}, {0x2028, true},  {0x2029, true},  {0x202A, false},
        {0x202E, false}, {0x202F, true},  {0x2030, false}, {0x205E, false}, {0x205F, true},  {0x2060, false},
        {0x2FFF, false}, {0x3000, true},  {0x3001, false}, {0xFEFF, false}, {0xFFFD, false}, {0x10FFFF, false},
    };
    for (const CodePoint& c : cases) {
        EXPECT_EQ(platform::IsWhiteSpace(c.Value), c.WhiteSpace) << std::hex << "U+" << static_cast<unsigned>(c.Value);
    }
}

struct Trim {
    std::string In;
    std::string Out;
};

TEST(TrimSpace, RemovesWhiteSpaceCharactersButNoInvalidBytes) {
    const std::vector<Trim> cases = {
        {"", ""},
        {" \t\n\v\f\r", ""},
        {"\tName string ", "Name string"},
        {"\xc2\x85\xc2\xa0x\xe1\x9a\x80\xe2\x80\x80", "x"},
        {"\xe2\x80\x8a\xe2\x80\xa8\xe2\x80\xa9x\xe2\x80\xaf\xe2\x81\x9f\xe3\x80\x80", "x"},
        {"a \t b", "a \t b"},
        // White space at one end only.
        {"x ", "x"},
        {" x", "x"},
        {"x\xc2\xa0", "x"},
        {"\xe3\x80\x80x", "x"},
        // Not white space: zero width space, byte order mark, U+180E, the
        // information separators, NUL.
        {"\xe2\x80\x8bx\xef\xbb\xbf", "\xe2\x80\x8bx\xef\xbb\xbf"},
        {"\xe1\xa0\x8ex\x1c\x1d\x1e\x1f", "\xe1\xa0\x8ex\x1c\x1d\x1e\x1f"},
        {"\0x\0"s, "\0x\0"s},
        // Bytes that are not valid UTF-8 are never white space, even when
        // they look like part of a white space character.
        {"\x85x\xa0", "\x85x\xa0"},
        {"\xc2x\xc2", "\xc2x\xc2"},
        {"x\xe3\x80", "x\xe3\x80"},
        {"\x80\x80x", "\x80\x80x"},
        {"x\xe2\xe3\x80\x80", "x\xe2"},
        {"\xc0\xa0x", "\xc0\xa0x"},
        {"\xe0\x80\xa0x", "\xe0\x80\xa0x"},
    };
    for (const Trim& c : cases) {
        EXPECT_EQ(Escaped(platform::TrimSpace(c.In)), Escaped(c.Out)) << "input: " << Escaped(c.In);
    }
}

TEST(TrimTrailingSpace, RemovesOnlyTheWhiteSpaceAtTheEnd) {
    const std::vector<Trim> cases = {
        {"", ""},
        {"x", "x"},
        {" x ", " x"},
        {"\tx\xe3\x80\x80 \t", "\tx"},
        {"x\x1f", "x\x1f"},
        {"x\xa0", "x\xa0"},
        // White space characters of two and three bytes, one after another.
        {"x\xc2\x85", "x"},
        {"x\xe2\x80\xa8\xe3\x80\x80", "x"},
        // A continuation byte after a white space character is not part of
        // it, so neither is trimmed.
        {"x\xe3\x80\x80\x80", "x\xe3\x80\x80\x80"},
    };
    for (const Trim& c : cases) {
        EXPECT_EQ(Escaped(platform::TrimTrailingSpace(c.In)), Escaped(c.Out)) << "input: " << Escaped(c.In);
    }
}

// Every code point is encoded in the fewest bytes, which read back as one
// valid character of that value; a surrogate's bytes are never valid.
TEST(Utf8, EncodesEachCodePointAsOneCharacterThatDecodesToIt) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        std::string encoded;
        platform::AppendUtf8(&encoded, c);
        std::size_t size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        ASSERT_EQ(encoded.size(), size) << std::hex << "U+" << static_cast<unsigned>(c);
        bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        ASSERT_EQ(platform::Utf8ValidLength(encoded), surrogate ? 0 : size)
            << std::hex << "U+" << static_cast<unsigned>(c);
        if (surrogate) continue;
        ASSERT_EQ(platform::DecodeUtf8(encoded), c) << std::hex << "U+" << static_cast<unsigned>(c);
    }
}

TEST(AppendWithValidUtf8, ReplacesEachInvalidByte) {
    const std::string r = std::string(platform::ReplacementCharacter);
    const std::vector<Trim> cases = {
        {"plain", "plain"},
        {"\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80", "\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80"},
        {"a\xffz", "a" + r + "z"},
        {"\xe6\x97", r + r},
        {"\xf0\x9f\x98", r + r + r},
        {"\xc1\xbf", r + r},
        {"\xf5\x80\x80\x80", r + r + r + r},
        {"\xed\x9f\xbf\xed\xa0\x80", "\xed\x9f\xbf" + r + r + r},
        {"\xf4\x8f\xbf\xbf\xf4\x90\x80\x80", "\xf4\x8f\xbf\xbf" + r + r + r + r},
        {"\xe6(", r + "("},
    };
    for (const Trim& c : cases) {
        std::string out;
        platform::AppendWithValidUtf8(&out, c.In);
        EXPECT_EQ(Escaped(out), Escaped(c.Out)) << "input: " << Escaped(c.In);
    }
}

struct Class {
    char32_t Value;
    bool Escaped;
    int Columns = -1;  // when shown as itself
};

TEST(UnicodeTables, EscapeTheCharactersThatAreNotGraphicAndTellTheWidthOfTheRest) {
    const std::vector<Class> cases = {
        // Shown as they are, in one column: a letter, the plain space, é,
        // a spacing mark, a halfwidth katakana.
        {'A', false, 1},
        {0x20, false, 1},
        {0xE9, false, 1},
        {0x0903, false, 1},
        {0xFF76, false, 1},
        // In none: marks that combine with the character before, a mark in
        // a wide block, the Hangul medial vowels and final consonants.
        {0x0301, false, 0},
        {0x20DD, false, 0},
        {0x302A, false, 0},
        {0x1161, false, 0},
        {0x11A8, false, 0},
        {0x11FF, false, 0},
        {0xD7B0, false, 0},
        // In two: CJK, fullwidth forms, a Hangul leading consonant and
        // syllable, emoji, plane 2.
        {0x65E5, false, 2},
        {0xFF01, false, 2},
        {0x1100, false, 2},
        {0xAC00, false, 2},
        {0x1F600, false, 2},
        {0x20000, false, 2},
        // Escaped, one of each class: controls (Cc), format characters
        // (Cf), surrogates (Cs), private use (Co), unassigned (Cn), the
        // separators (Zl, Zp, Zs but U+0020), default ignorable characters
        // of other categories.
        {0x00, true},
        {0x7F, true},
        {0x85, true},
        {0x9B, true},
        {0xAD, true},
        {0x061C, true},
        {0x180E, true},
        {0x200B, true},
        {0x202E, true},
        {0x2066, true},
        {0xFEFF, true},
        {0x110BD, true},
        {0x13430, true},
        {0x1343F, true},
        {0x1D173, true},
        {0x1D17A, true},
        {0xE0041, true},
        {0xD800, true},
        {0xDFFF, true},
        {0xE000, true},
        {0xF8FF, true},
        {0xF0000, true},
        {0x0378, true},
        {0xFFFF, true},
        {0x10FFFF, true},
        {0x2028, true},
        {0x2029, true},
        {0xA0, true},
        {0x2000, true},
        {0x3000, true},
        {0x3164, true},
        {0x115F, true},
        {0x1160, true},
        {0x034F, true},
        {0xFE0F, true},
        {0xE0100, true},
    };
    for (const Class& c : cases) {
        EXPECT_EQ(platform::MustBeShownEscaped(c.Value), c.Escaped)
            << std::hex << "U+" << static_cast<unsigned>(c.Value);
        if (!c.Escaped) {
            EXPECT_EQ(platform::ColumnWidth(c.Value), c.Columns) << std::hex << "U+" << static_cast<unsigned>(c.Value);
        }
    }
}

TEST(UnicodeTables, HoldSortedRangesThatNeitherOverlapNorTouchOneOfTheirClass) {
    EXPECT_STRNE(platform::UnicodeVersion, "");
    std::span<const platform::ShownRange> ranges = platform::ShownRanges();
    ASSERT_FALSE(ranges.empty());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_LE(ranges[i].First, ranges[i].Last) << i;
        EXPECT_LE(ranges[i].Last, 0x10FFFFu) << i;
        EXPECT_LE(ranges[i].Columns, 2) << i;
        // A plain one, shown as itself in one column, is no range's.
        EXPECT_TRUE(ranges[i].Escaped || ranges[i].Columns != 1) << i;
        if (i > 0) {
            const platform::ShownRange& before = ranges[i - 1];
            bool sameClass = before.Columns == ranges[i].Columns && before.Escaped == ranges[i].Escaped;
            EXPECT_GT(ranges[i].First, before.Last + (sameClass ? 1 : 0)) << i;
        }
    }
}

// The ranges found around a character are those of the whole table that
// may hold it: it is in one of them where it is in any.
TEST(UnicodeTables, GiveEachCharacterTheRangesAroundItThatMayHoldIt) {
    std::span<const platform::ShownRange> ranges = platform::ShownRanges();
    auto holds = [](std::span<const platform::ShownRange> some, char32_t c) {
        return std::find_if(some.begin(), some.end(), [&](const auto& r) { return r.First <= c && c <= r.Last; });
    };
    for (char32_t c = 0; c <= 0x110000; ++c) {
        std::span<const platform::ShownRange> around = platform::ShownRangesAround(c);
        auto found = holds(around, c);
        auto whole = holds(ranges, c);
        ASSERT_EQ(found == around.end(), whole == ranges.end()) << std::hex << "U+" << static_cast<unsigned>(c);
        if (found != around.end()) {
            ASSERT_EQ(&*found, &*whole) << std::hex << "U+" << static_cast<unsigned>(c);
        }
    }
}

struct Escape {
    std::string Bytes;
    std::string Text;
    std::size_t Length;  // of the first character
    std::size_t Columns;
};

TEST(ShowFront, EscapesWhatIsNotGraphicAndShowsTheRestAsItIs) {
    const std::vector<Escape> cases = {
        {"a", "a", 1, 1},
        {"\\", "\\", 1, 1},
        {"é", "é", 2, 1},
        {"日本", "日", 3, 2},
        {"\u0301x", "\u0301", 2, 0},
        {"😀", "😀", 4, 2},
        // Control bytes, DEL and bytes that are not valid UTF-8: \xHH.
        {"\n", "\\x0a", 1, 4},
        {"\t", "\\x09", 1, 4},
        {"\x1b[", "\\x1b", 1, 4},
        {"\x7f", "\\x7f", 1, 4},
        {"\xff", "\\xff", 1, 4},
        {"\xc3(", "\\xc3", 1, 4},
        {"\xe6\x97", "\\xe6", 1, 4},
        {"\xc0\xaf", "\\xc0", 1, 4},
        {"\xed\xa0\x80", "\\xed", 1, 4},
        // The rest of the escaped classes: \uHHHH, or \UHHHHHHHH.
        {"\u0085", "\\u0085", 2, 6},
        {"\u00a0", "\\u00a0", 2, 6},
        {"\u00ad", "\\u00ad", 2, 6},
        {"\u202e", "\\u202e", 3, 6},
        {"\u3164", "\\u3164", 3, 6},
        {"\ue000", "\\ue000", 3, 6},
        {"\xef\xbf\xbf", "\\uffff", 3, 6},
        {"\U000110bd", "\\U000110bd", 4, 10},
        {"\U000e0041", "\\U000e0041", 4, 10},
    };
    for (const Escape& c : cases) {
        platform::ShownCharacter shown = platform::ShowFront(c.Bytes);
        EXPECT_EQ(std::string(shown.Text, shown.TextSize), c.Text) << Escaped(c.Bytes);
        EXPECT_EQ(shown.Length, c.Length) << Escaped(c.Bytes);
        EXPECT_EQ(shown.Columns, c.Columns) << Escaped(c.Bytes);
    }
}

TEST(AppendShown, EscapesEachCharacterThatCouldActOnATerminal) {
    const std::vector<Trim> cases = {
        {"", ""},
        {"plain [text] with \\ and \"", "plain [text] with \\ and \""},
        {"\x1b]2;TITLE\x07\x1b[41m", "\\x1b]2;TITLE\\x07\\x1b[41m"},
        {"a\tb\nc\r\0"s, "a\\x09b\\x0ac\\x0d\\x00"},
        {"名前 é\u0301", "名前 é\u0301"},
        {"\xff"
         "a\xe2\x82",
         "\\xffa\\xe2\\x82"},
        {"x\u00a0y\u2066z\U000e0001", "x\\u00a0y\\u2066z\\U000e0001"},
    };
    for (const Trim& c : cases) {
        std::string out = "kept:";
        platform::AppendShown(&out, c.In);
        EXPECT_EQ(out, "kept:" + c.Out) << Escaped(c.In);
    }
}

}  // namespace
