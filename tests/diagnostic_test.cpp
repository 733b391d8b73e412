/*
 * Checks how diagnostic text is made fit to show: escaping of input bytes, the echoed line with
 * its caret and tildes, the numbered gutter, and the byte limit of a TextLine. Most rendering
 * cases go from a table through ExpectRendered into RenderMarkedLine, which calls Mark and then
 * Locate on one Diagnostic and copies out its Echo and Marker. Offsets given to a case are bytes
 * of the raw line, while the expected strings are laid out in terminal columns, so tabs, wide
 * characters, combining marks and escapes make the two differ. The last tests fill a TextLine up
 * to its Capacity to see where text is cut.
 */
#include "diagnostics/diagnostic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using namespace std::string_literals;
using test_support::Escaped;

struct Shown {
    // A std::string, so that a case can carry a zero byte: "\0x"s keeps both bytes, where a plain
    // literal would stop at the zero.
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
        // Spaces that are not U+0020, invisible format characters, fillers,
        // private use and unassigned characters.
        {"\u00a0\u00ad\u180e\U0001d173\U00013430\U000110bd\u3164\ue000\u0378\uffff",
         "\\u00a0\\u00ad\\u180e\\U0001d173\\U00013430\\U000110bd\\u3164\\ue000\\u0378\\uffff"},
    };
    for (const Shown& c : cases) {
        // A new line for each case, since AppendEscaped adds to what the line already holds.
        diagnostics::TextLine line;
        diagnostics::AppendEscaped(&line, c.Bytes);
        EXPECT_EQ(diagnostics::View(line), c.Text) << "bytes: " << Escaped(c.Bytes);
    }
}

// A line with a caret and marked bytes, by their offsets.
struct MarkedLine {
    // Only a view: tables may build the text as a temporary inside the call to ExpectRendered,
    // where it lives until that call returns. Storing such a table in a variable first would leave
    // the view dangling.
    std::string_view Line;
    // May equal the line's size, which puts the caret one column past the last character.
    std::size_t Caret = 0;
    // MarkBegin is in the mark and MarkEnd is just past it: 0 and 2 mark both bytes of "\tx".
    std::size_t MarkBegin = 0;
    std::size_t MarkEnd = 0;
};

// How the line is shown at line 7, through Mark and Locate as a failure's
// report is made.
void RenderMarkedLine(const MarkedLine& marked, std::uint64_t lineNumber, diagnostics::TextLine& echo,
                      diagnostics::TextLine& marker) {
    diagnostics::Diagnostic where;
    std::string_view line = marked.Line;
    // Both arguments are views into the line itself, not copies, because their place in it is all
    // that tells one 'a' from the next in a run of 150. The std::min keeps substr within its valid
    // range; at the end of the line it gives an empty view that still points there.
    diagnostics::Mark(&where, line.substr(std::min(marked.Caret, line.size()), 1),
                      line.substr(marked.MarkBegin, marked.MarkEnd - marked.MarkBegin));
    diagnostics::Locate(&where, lineNumber, line);
    echo = where.Echo;
    marker = where.Marker;
}

struct Rendered {
    std::string Name;
    MarkedLine Marked;
    std::string Echo;
    std::string Marker;
};

std::string Repeated(std::string_view text, std::size_t count) {
    std::string repeated;
    for (std::size_t i = 0; i < count; ++i) repeated += text;
    return repeated;
}

void ExpectRendered(const std::vector<Rendered>& cases) {
    for (const Rendered& c : cases) {
        diagnostics::TextLine echo;
        diagnostics::TextLine marker;
        RenderMarkedLine(c.Marked, 7, echo, marker);
        EXPECT_EQ(diagnostics::View(echo), c.Echo) << c.Name;
        EXPECT_EQ(diagnostics::View(marker), c.Marker) << c.Name;
    }
}

TEST(RenderMarkedLine, KeepsTheMarkUnderTheMarkedBytes) {
    // 151 columns, more than the 100 that an echo shows of a line, so each case that uses it ends
    // in an ellipsis.
    const std::string wide = "x" + std::string(150, 'a');
    ExpectRendered({
        {"a caret alone", {"abc", 1, 1, 2}, "    7 | abc", "      |  ^"},
        {"the end of the line", {"ab", 2, 0, 2}, "    7 | ab", "      | ~~^"},
        {"a tab takes four columns", {"\tx", 1, 0, 2}, "    7 |     x", "      | ~~~~^"},
        {"a combining mark takes none", {"e\u0301x", 3, 3, 4}, "    7 | e\u0301x", "      |  ^"},
        {"a Hangul vowel and final take none",
         {"\u1100\u1161\u11a8x", 9, 9, 10},
         "    7 | \u1100\u1161\u11a8x",
         "      |   ^"},
        {"a wide character takes two", {"日本x", 3, 3, 7}, "    7 | 日本x", "      |   ^~~"},
        {"an escape takes its width", {"\x01x", 1, 0, 2}, "    7 | \\x01x", "      | ~~~~^"},
        {"a marked escape is marked whole",
         {"a\u00a0b", 2, 1, 3},
         "    7 | a\\u00a0b",
         "      |  ^" + std::string(5, '~')},
        {"a window at the start has no leading ellipsis",
         {wide, 0, 0, 1},
         "    7 | " + wide.substr(0, 100) + "...",
         "      | ^"},
        {"a mark longer than the window ends with it",
         {wide, 1, 1, 151},
         "    7 | " + wide.substr(0, 100) + "...",
         "      |  ^" + std::string(98, '~')},
        {"a window that reaches the start shows it whole",
         {wide, 60, 60, 61},
         "    7 | " + wide.substr(0, 100) + "...",
         "      | " + std::string(60, ' ') + "^"},
    });
}

TEST(RenderMarkedLine, KeepsTheLineStartBeforeAWindowFarToTheRight) {
    // The start of a field line, 24 columns of it.
    const std::string start = "\tName string `json:\"";
    // The start takes 23 columns (the tab counts four), so one x completes the 24 kept. "ui:"
    // begins at column 23 + 150 + 2 = 175, far enough right to need a separate window.
    const std::string line = start + std::string(150, 'x') + "\" ui:textarea`" + std::string(50, 'y');
    const std::size_t ui = line.find("ui:");
    const std::size_t tag = line.find('`');
    // The start and the window share 100 columns, 24 + 76, with the ellipses not counted. In the
    // first two cases the window has 40 columns before the caret and 36 from it on: 12 of
    // "ui:textarea`" and 24 of y. At the end of the line the caret itself needs a column, so 75
    // columns of text are shown before it.
    ExpectRendered({
        {"the window holds the caret, 40 columns after it",
         {line, ui, ui, ui + 11},
         "    7 |     Name string `json:\"x..." + std::string(38, 'x') + "\" ui:textarea`" + std::string(24, 'y') +
             "...",
         "      | " + std::string(24 + 3 + 40, ' ') + "^" + std::string(10, '~')},
        {"the ellipsis is marked where the mark spans it",
         {line, ui, tag, ui + 11},
         "    7 |     Name string `json:\"x..." + std::string(38, 'x') + "\" ui:textarea`" + std::string(24, 'y') +
             "...",
         "      | " + std::string(16, ' ') + std::string(8 + 3 + 40, '~') + "^" + std::string(10, '~')},
        {"the window at the end",
         {line, line.size(), line.size() - 1, line.size()},
         "    7 |     Name string `json:\"x..." + std::string(11, 'x') + "\" ui:textarea`" + std::string(50, 'y'),
         "      | " + std::string(24 + 3 + 74, ' ') + "~^"},
    });
}

// Columns, not bytes, decide what is kept: 24 columns hold 12 wide characters or 6 escapes of four
// columns. An escape is not split, so only two of ten columns fit in the start; the window then
// gets the 4 columns left over, which is why 30 b follow the tag there and not 26.
TEST(RenderMarkedLine, ShowsTheCaretsCharacterWhateverComesBeforeIt) {
    const std::string tag = "`json:\"x\"`";
    const std::string after = std::string(100, 'b');
    const std::string gutter = "    7 | ";
    const std::string markerGutter = "      | ";
    ExpectRendered({
        {"a long run of wide characters",
         {Repeated("日", 300) + tag + after, 900, 900, 910},
         gutter + Repeated("日", 12) + "..." + Repeated("日", 20) + tag + std::string(26, 'b') + "...",
         markerGutter + std::string(24 + 3 + 40, ' ') + "^" + std::string(9, '~')},
        {"many control bytes",
         {Repeated("\x01", 500) + tag + after, 500, 500, 510},
         gutter + Repeated("\\x01", 6) + "..." + Repeated("\\x01", 10) + tag + std::string(26, 'b') + "...",
         markerGutter + std::string(24 + 3 + 40, ' ') + "^" + std::string(9, '~')},
        {"many characters escaped in ten columns",
         {Repeated("\U0010ffff", 300) + tag + after, 1200, 1200, 1210},
         gutter + Repeated("\\U0010ffff", 2) + "..." + Repeated("\\U0010ffff", 4) + tag + std::string(30, 'b') + "...",
         markerGutter + std::string(20 + 3 + 40, ' ') + "^" + std::string(9, '~')},
    });
}

// Whether text is made of the piece only, and holds it at least once.
bool IsRunOf(std::string_view text, std::string_view piece) {
    // The piece must not be empty, or the remainder would divide by zero. An empty text fails, so
    // a test notices when the marks are gone altogether.
    if (text.empty() || text.size() % piece.size() != 0) return false;
    for (std::size_t at = 0; at < text.size(); at += piece.size()) {
        if (text.substr(at, piece.size()) != piece) return false;
    }
    return true;
}

TEST(RenderMarkedLine, KeepsTheCaretAfterThousandsOfCombiningMarks) {
    const std::string mark = "\u0301";
    const std::string tag = "`json:\"x\"`";
    const std::vector<std::size_t> counts = {3000, 20000};
    for (std::size_t count : counts) {
        // The line is only a few columns wide but thousands of bytes long, so here the byte limit
        // of the echo forces the cut, not the column limit.
        const std::string line = "\ta" + Repeated(mark, count) + tag;
        const std::size_t caret = line.find('`');
        diagnostics::TextLine echo;
        diagnostics::TextLine marker;
        RenderMarkedLine({line, caret, caret, caret + 1}, 7, echo, marker);
        // The start keeps marks on its a; the window starts on the tag, as
        // a mark after the ellipsis would sit on its last dot.
        std::string_view shown = diagnostics::View(echo);
        // An ASSERT, as the substr below counts on these parts being there; with a shorter echo
        // its length would wrap around. The 13 bytes cut off in front are eight of gutter, four
        // for the tab and the a.
        ASSERT_TRUE(shown.starts_with("    7 |     a") && shown.ends_with("..." + tag))
            << count << ": " << Escaped(shown);
        shown = shown.substr(13, shown.size() - 13 - tag.size() - 3);
        EXPECT_TRUE(IsRunOf(shown, mark)) << count;
        // The tab and the a take 5 columns, the marks none and the ellipsis 3, so the caret is at
        // column 8 after the gutter.
        EXPECT_EQ(diagnostics::View(marker), "      | " + std::string(5 + 3, ' ') + "^") << count;
    }
}

TEST(RenderMarkedLine, ShowsACharacterOfNoWidthWhereItWouldHaveNoColumn) {
    // Accented letters, a base and a mark each: 2 bytes, 1 column.
    const std::string accented = Repeated("e\u0301", 80);
    // The first accented letter completes the start's 24 columns. The line ends soon after the
    // caret, so the window reaches further left than 40 columns: 69 letters and the 7 columns of
    // "\" ui:x`" make its 76.
    const std::string line = "\tName string `json:\"" + accented + "\" ui:x`";
    const std::size_t ui = line.find("ui:");
    ExpectRendered({
        {"a mark at the caret is shown as its escape, under the caret",
         {"ui:\u0301x", 3, 0, 5},
         "    7 | ui:\\u0301x",
         "      | ~~~^~~~~~"},
        {"a mark away from the caret is left on the character before it",
         {"e\u0301:\u0301", 3, 3, 6},
         "    7 | e\u0301:\u0301",
         "      |  ^"},
        {"a mark at the start of the line is shown as its escape",
         {"\u0301a b", 2, 2, 3},
         "    7 | \\u0301a b",
         "      |       ^"},
        {"a window over accented letters starts on a letter, never on its mark",
         {line, ui, ui, ui + 3},
         "    7 |     Name string `json:\"e\u0301..." + Repeated("e\u0301", 69) + "\" ui:x`",
         "      | " + std::string(24 + 3 + 69 + 2, ' ') + "^~~"},
    });
}

// The unnumbered gutter must be as wide as the numbered one for the same line, or the marker would
// slip from under the echo. UINT64_MAX has 20 digits, hence 20 spaces in their place and one
// before the bar.
TEST(RenderGutter, RightAlignsTheNumberInFiveColumnsOrMore) {
    struct Gutter {
        std::uint64_t Line;
        std::string Numbered;
        std::string Unnumbered;
    };
    const std::vector<Gutter> cases = {
        {7, "    7 | ", "      | "},
        {12345, "12345 | ", "      | "},
        {1234567, "1234567 | ", "        | "},
        {UINT64_MAX, "18446744073709551615 | ", std::string(21, ' ') + "| "},
    };
    for (const Gutter& c : cases) {
        diagnostics::TextLine numbered;
        diagnostics::TextLine unnumbered;
        diagnostics::RenderGutter(c.Line, &numbered);
        diagnostics::RenderGutter(c.Line, &unnumbered, false);
        EXPECT_EQ(diagnostics::View(numbered), c.Numbered) << c.Line;
        EXPECT_EQ(diagnostics::View(unnumbered), c.Unnumbered) << c.Line;
    }
}

TEST(RenderLineStart, ShowsTheFirstColumnsAndNothingAfterWhatIsCut) {
    const std::string marks = Repeated("\u0301", 3000);
    struct Start {
        std::string Line;
        std::string Echo;
    };
    // The cut comes after 20 columns here, not 24 as in an echo with a window: the escape takes
    // four, "[2J" three, and 13 a fill the rest.
    const std::vector<Start> cases = {
        {"\tName string `json:\"name\"`", "    7 |     Name string `jso..."},
        {"short", "    7 | short"},
        {"\x1b[2J" + std::string(30, 'a'), "    7 | \\x1b[2J" + std::string(13, 'a') + "..."},
    };
    for (const Start& c : cases) {
        diagnostics::TextLine echo;
        diagnostics::RenderLineStart(c.Line, 7, &echo);
        EXPECT_EQ(diagnostics::View(echo), c.Echo) << Escaped(c.Line);
    }
    // Marks that fill the line are cut, and what follows them stays out.
    diagnostics::TextLine echo;
    // By columns a and b would both fit; it is the bytes of the marks that use up the room.
    diagnostics::RenderLineStart("a" + marks + "b", 7, &echo);
    std::string_view shown = diagnostics::View(echo);
    ASSERT_TRUE(shown.starts_with("    7 | a") && shown.ends_with("...")) << Escaped(shown);
    EXPECT_TRUE(IsRunOf(shown.substr(9, shown.size() - 12), "\u0301")) << Escaped(shown);
}

TEST(TextLine, KeepsOnlyWholeCharactersOfWhatDoesNotFit) {
    // "aé日😀" holds characters of 1, 2, 3 and 4 bytes.
    const std::string text = "aé日😀";
    struct Cut {
        std::size_t Room;
        std::string Kept;
    };
    // The characters end at bytes 1, 3, 6 and 10, so what is kept grows only at those sizes: with
    // room for 5, the three bytes of 日 do not fit after aé.
    const std::vector<Cut> cases = {
        {0, ""},     {1, "a"},    {2, "a"},    {3, "aé"},   {4, "aé"},     {5, "aé"},
        {6, "aé日"}, {7, "aé日"}, {8, "aé日"}, {9, "aé日"}, {10, "aé日😀"}, {11, "aé日😀"},
    };
    for (const Cut& c : cases) {
        diagnostics::TextLine line;
        const std::size_t filler = diagnostics::TextLine::Capacity - c.Room;
        diagnostics::Append(&line, std::string(filler, 'x'));
        diagnostics::Append(&line, text);
        EXPECT_EQ(diagnostics::View(line).substr(filler), c.Kept) << "room " << c.Room;
    }
}

TEST(TextLine, CutsWhatDoesNotFitBeforeACharacter) {
    diagnostics::TextLine line;
    diagnostics::Append(&line, std::string(diagnostics::TextLine::Capacity - 1, 'x'));
    diagnostics::Append(&line, "é");
    // The é needs two bytes and one is free, so nothing of it is written, and the size is
    // unchanged. The cut does not close the line: the later "yz" still gets its y in.
    EXPECT_EQ(line.Bytes.size(), diagnostics::TextLine::Capacity - 1);
    diagnostics::AppendEscaped(&line, "\x01");
    EXPECT_EQ(line.Bytes.size(), diagnostics::TextLine::Capacity - 1);
    diagnostics::Append(&line, "yz");
    EXPECT_EQ(diagnostics::View(line), std::string(diagnostics::TextLine::Capacity - 1, 'x') + "y");
}

TEST(TextLine, CutsWhatDoesNotFitBeforeAnEscape) {
    diagnostics::TextLine line;
    diagnostics::Append(&line, std::string(diagnostics::TextLine::Capacity - 6, 'x'));
    // \x01 fits and \u00a0 does not; the x after it stays out too.
    diagnostics::AppendEscaped(&line, "\x01\u00a0x");
    EXPECT_EQ(diagnostics::View(line), std::string(diagnostics::TextLine::Capacity - 6, 'x') + "\\x01");
    diagnostics::Append(&line, "yz");
    EXPECT_EQ(diagnostics::View(line), std::string(diagnostics::TextLine::Capacity - 6, 'x') + "\\x01yz");
}

}  // namespace
