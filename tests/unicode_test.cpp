#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using namespace std::string_literals;
using test_support::Escaped;

TEST(IsWhiteSpace, IsExactlyTheWhiteSpaceSet) {
    const std::set<char32_t> listed = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                                       0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                       0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        EXPECT_EQ(platform::IsWhiteSpace(c), listed.count(c) == 1) << std::hex << "U+" << static_cast<unsigned>(c);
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
