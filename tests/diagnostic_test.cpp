#include "platform/diagnostic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using namespace std::string_literals;
using test_support::Escaped;

struct Shown {
    std::string Bytes;
    std::string Text;
};

TEST(AppendEscaped, ShowsNothingThatCouldActOnATerminal) {
    const std::vector<Shown> cases = {
        {"plain text, \\q and \"quotes\"", "plain text, \\q and \"quotes\""},
        {"\x1b[2J\x07\r\t\x7f"s, "\\x1b[2J\\x07\\x0d\\x09\\x7f"},
        {"\0x"s, "\\x00x"},
        // Bytes that are not valid UTF-8, one escape each.
        {"\xff\xc3(\xe2\x82", "\\xff\\xc3(\\xe2\\x82"},
        // Valid characters pass, but for the C1 controls and the characters
        // that hide or reorder text.
        {"é日😀", "é日😀"},
        {"\u0085\u009b", "\\u0085\\u009b"},
        {"a\u202eb\u2066c\u200bd\ufeff", "a\\u202eb\\u2066c\\u200bd\\ufeff"},
        {"\u2028\U000E0041", "\\u2028\\U000e0041"},
    };
    for (const Shown& c : cases) {
        platform::TextLine line;
        platform::AppendEscaped(line, c.Bytes);
        EXPECT_EQ(platform::View(line), c.Text) << "bytes: " << Escaped(c.Bytes);
    }
}

struct Rendered {
    std::string Name;
    platform::MarkedLine Marked;
    std::string Echo;
    std::string Marker;
};

TEST(RenderMarkedLine, KeepsTheMarkUnderTheMarkedBytes) {
    const std::string wide = "x" + std::string(150, 'a');
    const std::vector<Rendered> cases = {
        {"a caret alone", {"abc", 1, 1, 2}, "    7 | abc", "      |  ^"},
        {"the end of the line", {"ab", 2, 0, 2}, "    7 | ab", "      | ~~^"},
        {"a tab takes four columns", {"\tx", 1, 0, 2}, "    7 |     x", "      | ~~~~^"},
        {"a combining mark takes none", {"e\u0301x", 3, 3, 4}, "    7 | e\u0301x", "      |  ^"},
        {"an escape takes its width", {"\x01x", 1, 0, 2}, "    7 | \\x01x", "      | ~~~~^"},
        {"a window at the start has no leading ellipsis",
         {wide, 0, 0, 1},
         "    7 | " + wide.substr(0, 100) + "...",
         "      | ^"},
        {"a window at the end has no trailing ellipsis",
         {wide, 150, 150, 151},
         "    7 | ..." + wide.substr(51),
         "      |    " + std::string(99, ' ') + "^"},
        {"a mark longer than the window ends with it",
         {wide, 1, 1, 151},
         "    7 | " + wide.substr(0, 100) + "...",
         "      |  ^" + std::string(98, '~')},
    };
    for (const Rendered& c : cases) {
        platform::TextLine echo;
        platform::TextLine marker;
        platform::RenderMarkedLine(c.Marked, 7, echo, marker);
        EXPECT_EQ(platform::View(echo), c.Echo) << c.Name;
        EXPECT_EQ(platform::View(marker), c.Marker) << c.Name;
    }
}

TEST(TextLine, CutsWhatDoesNotFitBeforeACharacter) {
    platform::TextLine line;
    platform::Append(line, std::string(platform::TextLine::Capacity - 1, 'x'));
    platform::Append(line, "é");
    EXPECT_EQ(line.Size, platform::TextLine::Capacity - 1);
    platform::AppendEscaped(line, "\x01");
    EXPECT_EQ(line.Size, platform::TextLine::Capacity - 1);
    platform::Append(line, "yz");
    EXPECT_EQ(platform::View(line), std::string(platform::TextLine::Capacity - 1, 'x') + "y");
}

}  // namespace
