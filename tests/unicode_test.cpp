#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        platform::AppendWithValidUtf8(out, c.In);
        EXPECT_EQ(Escaped(out), Escaped(c.Out)) << "input: " << Escaped(c.In);
    }
}

}  // namespace
