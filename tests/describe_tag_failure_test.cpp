// What a report says about a field line whose tag fails: the character at
// fault by name, the keys quoted, and the help line, which must mend the tag
// when it is given and be absent when the mistake is not sure.

#include "diagnostics/faults.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "diagnostics/mend_tag.h"
#include "diagnostics/tag_syntax.h"
#include "platform/unicode.h"
#include "support/test_support.h"
#include "utils/split_struct_field.h"

namespace {

using namespace std::string_literals;
using test_support::Escaped;

struct Described {
    std::string Explanation;
    std::string Help;
};

// The line's failure as the tool finds it, in the splitter, described.
Described Describe(const std::string& line) {
    types::FieldList fields;
    platform::Failure failure;
    bool split = true;
    test_support::CaptureStandardStreams([&] { split = utils::SplitStructField(line, &fields, &failure); });
    if (split) {
        ADD_FAILURE() << "the line does not fail: " << Escaped(line);
        return {};
    }
    diagnostics::Diagnostic where;
    diagnostics::NotesGiven given;
    diagnostics::DescribeTagFailure(failure, &given, &where);
    diagnostics::MendTag(failure, &where.Help);
    return {std::string(diagnostics::View(where.Explanation)), std::string(diagnostics::View(where.Help))};
}

struct Named {
    std::string Line;
    std::string Explanation;
};

TEST(DescribeTagFailure, NamesCharactersAndQuotesKeys) {
    const std::vector<Named> cases = {
        {"A int `ui:\xe2\x80\x9c"
         "a\xe2\x80\x9d`",
         "the value of \"ui\" must be in double quotes, found \xe2\x80\x9c (U+201C)"},
        {"A int `ui:\xf0\x9f\x98\x80`",
         "the value of \"ui\" must be in double quotes, found \xf0\x9f\x98\x80 (U+1F600)"},
        // Characters that are escaped in the echo, or look like a plain
        // space, are named by their code point alone.
        {"A int `ui:\u200bx`", "the value of \"ui\" must be in double quotes, found U+200B"},
        {"A int `ui:\xc2\x9bx`", "the value of \"ui\" must be in double quotes, found U+009B"},
        {"A int `ui:\u00a0\"x\"`", "the value of \"ui\" must be in double quotes, found U+00A0"},
        // A mark that combines would sit on what stands before it.
        {"A int `ui:\u0301x`", "the value of \"ui\" must be in double quotes, found U+0301"},
        // DEL is a control byte, like those below the space.
        {"A int `json:\"a\" \x7fui:\"b\"`",
         "expected the key of an entry, found the control byte \\x7f: each entry is key:\"value\", and entries are "
         "separated by spaces"},
        // A byte that starts no valid character stays a byte.
        {"A int `ui:\xe2\x80x`", "the value of \"ui\" must be in double quotes, found the byte \\xe2"},
        // Keys are quoted, with a backslash doubled and invalid bytes escaped.
        {"A int `a\\b:\"x\" \xff:\"y\"`",
         R"(this struct tag has no ui entry (its keys: "a\\b", "\xff"); every tagged field needs one, such as ui:"text")"},
        // The note on a space before the colon only where a colon follows.
        {"A int `ui :\"x\"`",
         R"(the key "ui" must be followed by a colon, found a space: no space may stand between a key and its colon)"},
        {"A int `u i:\"x\"`", R"(the key "u" must be followed by a colon, found a space)"},
        // A value left open is told where its quote belongs, not where the
        // reader stops, whichever fault it stops at.
        {"A int `ui:\"a json:\"b\"`", R"(the value of "ui" has no closing double quote before the key "json")"},
        {"A int `ui:\"a json:\"b\"c\"`", R"(the value of "ui" has no closing double quote before the key "json")"},
        {"A int `ui:\"a json:\"b:c\"`", R"(the value of "ui" has no closing double quote before the key "json")"},
        // Not where what follows the key would not read either.
        {"A int `ui:\"a json:\"b`",
         R"(the key "b" must be followed by a colon and a double-quoted value, but the tag ends here)"},
    };
    for (const Named& c : cases) {
        EXPECT_EQ(Describe(c.Line).Explanation, c.Explanation) << "line: " << Escaped(c.Line);
    }
}

struct Hinted {
    std::string Line;
    std::string Help;     // empty: no help line
    std::string Options;  // what the line writes with the tag that the help line shows
};

// The line with its tag (from its first backquote to the next) replaced by
// the one that the help line shows, from the backquote that opens it to the
// end of the help; nothing when the help shows no tag.
std::optional<std::string> MendedLine(const std::string& line, const std::string& help) {
    std::size_t shown = help.find('`');
    std::size_t open = line.find('`');
    std::size_t close = line.find('`', open + 1);
    if (shown == std::string::npos || close == std::string::npos) return std::nullopt;
    return line.substr(0, open) + help.substr(shown) + line.substr(close + 1);
}

// What the splitter writes for a line that it accepts; nothing when it fails.
std::optional<std::string> OptionsLineOf(const std::string& line) {
    types::FieldList fields;
    platform::Failure failure;
    bool split = false;
    test_support::Captured written =
        test_support::CaptureStandardStreams([&] { split = utils::SplitStructField(line, &fields, &failure); });
    if (!split) return std::nullopt;
    return written.Output;
}

// Each help line must be the one the case gives, and the tag it shows, put
// back in the line, must give the case's options line.
void ExpectHints(const std::vector<Hinted>& cases) {
    for (const Hinted& c : cases) {
        std::string help = Describe(c.Line).Help;
        EXPECT_EQ(help, c.Help) << "line: " << Escaped(c.Line);
        std::optional<std::string> mended = MendedLine(c.Line, help);
        if (!mended) {
            EXPECT_EQ(c.Options, "") << "no tag is shown for the options of line: " << Escaped(c.Line);
            continue;
        }
        EXPECT_EQ(OptionsLineOf(*mended), c.Options) << "mended line: " << Escaped(*mended);
    }
}

TEST(DescribeTagFailure, MendsTheTagOnlyWhereTheMistakeIsSure) {
    const std::string mendedQuotes = "write the value in straight double quotes: `ui:\"text\"`";
    const std::string longValue(1100, 'x');
    ExpectHints({
        // Quotes of other kinds, opened and closed either way.
        {"A int `ui:\u00abtext\u00bb`", mendedQuotes, "[]\n"},
        {"A int `ui:\u00bbtext\u00ab`", mendedQuotes, "[]\n"},
        {"A int `ui:\u2032text\u2032`", mendedQuotes, "[]\n"},
        {"A int `ui:\"text\u201d`", mendedQuotes, "[]\n"},
        // An apostrophe inside the value closes nothing.
        {"A int `ui:\u2018it\u2019s,x\u2019`", "write the value in straight double quotes: `ui:\"it\u2019s,x\"`",
         "[x]\n"},
        // Every mistake of the tag is mended, and each kind is named once.
        {"A int `ui:\"a,b\u201d json:\u201dc\u201d`",
         "write the value in straight double quotes: `ui:\"a,b\" json:\"c\"`", "[b]\n"},
        {"A int `ui:\"a,b\u201d json:\"c\u201d xml:\"d\"`",
         "write the value in straight double quotes: `ui:\"a,b\" json:\"c\" xml:\"d\"`", "[b]\n"},
        {"A int `a:\"1\",b:\"2\";c:\"3\"`",
         "entries are separated by spaces, not commas; entries are separated by spaces, not semicolons; add a ui "
         "entry: `a:\"1\" b:\"2\" c:\"3\" ui:\"text\"`",
         "[]\n"},
        {"A int `json:\"a\",\tui:\"b,c\"`",
         "entries are separated by spaces, not commas; put a space in place of the tab: `json:\"a\" ui:\"b,c\"`",
         "[c]\n"},
        {"A int `json='a' ui:`text,x` xml:\"b\"`",
         "a colon, not an equals sign, stands between a key and its value; write the value in straight double "
         "quotes; the backquote before the value ends the tag, so write the value in double quotes: `json:\"a\" "
         "ui:\"text,x\" xml:\"b\"`",
         "[x]\n"},
        {"A int `json:\"a\",`", "entries are separated by spaces, not commas; add a ui entry: `json:\"a\" ui:\"text\"`",
         "[]\n"},
        // ui behind or before another space, in another case, misspelt.
        {"A int `\u200bui:\"x\"`", "U+200B is not a plain space, so the key is \"\\u200bui\": `ui:\"x\"`", "[]\n"},
        {"A int `ui\u3000:\"x\"`", "U+3000 is not a plain space, so the key is \"ui\\u3000\": `ui:\"x\"`", "[]\n"},
        {"A int `\u200dui:\"x\"`", "U+200D is not a plain space, so the key is \"\\u200dui\": `ui:\"x\"`", "[]\n"},
        {"A int `uI:\"x\"`", "write the key \"uI\" in lower case: `ui:\"x\"`", "[]\n"},
        {"A int `UJ:\"x\"`", "\"UJ\" looks like \"ui\" misspelt: `ui:\"x\"`", "[]\n"},
        {"A int `\xc3\xbci:\"x\"`", "\"\xc3\xbci\" looks like \"ui\" misspelt: `ui:\"x\"`", "[]\n"},
        // Each kind of mistake is named once.
        {"A int `json:\\\"x\\\" ui:\\\"text\\\"`",
         "write the double quotes without backslashes: `json:\"x\" ui:\"text\"`", "[]\n"},
        {"A int `ui :text`", "write the colon right after the key; write the value in double quotes: `ui:\"text\"`",
         "[]\n"},
        {"A int `ui:\"a\" json:\"b\",xml:\"c\" x:\"y`",
         "close the value of \"x\" with a double quote; entries are separated by spaces, not commas: `ui:\"a\" "
         "json:\"b\" xml:\"c\" x:\"y\"`",
         "[]\n"},
        // The closing quote goes before trailing spaces, and in place of a
        // quote of another kind only where that one pairs with none.
        {"A int `ui:\"text,x `", "close the value of \"ui\" with a double quote: `ui:\"text,x\" `", "[x]\n"},
        {"A int `ui:\"it\u2019s,x`", "close the value of \"ui\" with a double quote: `ui:\"it\u2019s,x\"`", "[x]\n"},
        {"A int `ui:\"a,label=\u201cName\u201d json:\"x\"`",
         "close the value of \"ui\" with a double quote: `ui:\"a,label=\u201cName\u201d\" json:\"x\"`",
         "[label=\u201cName\u201d]\n"},
        // A colon in a value left open is the next entry's only after a
        // space and a plain key.
        {"A int `ui:\"a:b,x`", "close the value of \"ui\" with a double quote: `ui:\"a:b,x\"`", "[x]\n"},
        {"A int `ui:\"a :b,x`", "close the value of \"ui\" with a double quote: `ui:\"a :b,x\"`", "[x]\n"},
        {"A int `ui:\"a,b c:`", "", ""},
        // Separators of other scripts, and one at the end of the tag.
        {"A int `json:\"a\"\u3001ui:\"x\"`", "entries are separated by spaces, not commas: `json:\"a\" ui:\"x\"`",
         "[]\n"},
        {"A int `json:\"a\"\u037eui:\"x\"`", "entries are separated by spaces, not semicolons: `json:\"a\" ui:\"x\"`",
         "[]\n"},
        {"A int `json:\"a\"\uff0c`",
         "entries are separated by spaces, not commas; add a ui entry: `json:\"a\" ui:\"text\"`", "[]\n"},
        {"A int `json:\"a\"\u060cui:\"x\"`", "entries are separated by spaces, not commas: `json:\"a\" ui:\"x\"`",
         "[]\n"},
        // Other look-alike colons.
        {"A int `ui\u2236\"x,y\"`", "put a plain colon in place of U+2236: `ui:\"x,y\"`", "[y]\n"},
        {"A int `ui\ufe55\"x\"`", "put a plain colon in place of U+FE55: `ui:\"x\"`", "[]\n"},
        {"A int `ui\ua789\"x\"`", "put a plain colon in place of U+A789: `ui:\"x\"`", "[]\n"},
        // The other slips of a finger, doubled and dropped letters.
        {"A int `uo:\"x\"`", "\"uo\" looks like \"ui\" misspelt: `ui:\"x\"`", "[]\n"},
        {"A int `uui:\"x\"`", "\"uui\" looks like \"ui\" misspelt: `ui:\"x\"`", "[]\n"},
        {"A int `I:\"x\"`", "\"I\" looks like \"ui\" misspelt: `ui:\"x\"`", "[]\n"},
        // A key behind another space, not ui, is mended too once ui reads.
        {"A int `ui:\"a\" json:\"b\"\u00a0xml:\"c\" x:'d'`",
         "write the value in straight double quotes; U+00A0 is not a plain space, so the key is \"\\u00a0xml\": "
         "`ui:\"a\" json:\"b\" xml:\"c\" x:\"d\"`",
         "[]\n"},
        // Once ui reads, a key in another case or misspelt is another key.
        {"A int `json:\"a\"\tui:\"b\" Ui:\"c\"`", "put a space in place of the tab: `json:\"a\" ui:\"b\" Ui:\"c\"`",
         "[]\n"},
        // A key of separators alone is no ui misspelt, and a ui entry is added.
        {"A int `json:\"a\" ,:\"b\"`", "add a ui entry: `json:\"a\" ,:\"b\" ui:\"text\"`", "[]\n"},
        // Keys near ui that are keys of their own are kept.
        {"A int `uri:\"id\" di:\"1\"`", "add a ui entry: `uri:\"id\" di:\"1\" ui:\"text\"`", "[]\n"},
        {"A int `json:\"a\"   `", "add a ui entry: `json:\"a\" ui:\"text\"`", "[]\n"},
        {"A int `json:\"gui:x\"`", "add a ui entry: `json:\"gui:x\" ui:\"text\"`", "[]\n"},
        // A commented-out line, whatever its tag's fault.
        {"// A int `ui:text`",
         "this line is a comment, but its tag is still read, as the scan does not know comments: delete the line, or "
         "the backquotes in it",
         ""},
        // No hint: no usual mistake, or a mend that would still fail, would
        // not show as it is or would not fit.
        {"A int `:\"x\"`", "", ""},
        {"A int `ui:'text`", "", ""},
        {"A int `json:\"a\",ui:\"b\\q\"`", "", ""},
        {"A int `ui:'a\\q'`", "", ""},
        {"A int `json:\"\x01\"`", "", ""},
        {"A int `json:\"" + longValue + "\"`", "", ""},
        {"A int `ui:`text`", "", ""},
        // No hint where the place of a missing quote is not sure.
        {"A int `ui:\"`", "", ""},
        {"A int `ui:\"C:\\`", "", ""},
        {"A int `ui:\"C:\\\\`", "", ""},
        {"A int `ui:\"text\u201d,required`", "", ""},
        {"A int `ui:\"a\u201cb json:\"x\"`", "", ""},
        // No hint for a value without quotes that holds quotes, an escape or
        // an equals sign.
        {"A int `ui:te\"xt\"`", "", ""},
        {"A int `ui:a\\nb`", "", ""},
        {"A int `ui:=text`", "", ""},
        {"A int `ui:text\u201d`", "", ""},
        // No hint for options after a space, or for a comma and a space
        // before a word that is no entry.
        {"A int `ui:\"text\" ,required`", "", ""},
        {"A int `json:\"a\", omitempty`", "", ""},
        // A dot is taken for the colon only in a key of one dot before the
        // tag's end, the next entry or the value's quote.
        {"A int `ui:\"t\" a.b :\"x\"`", "write the colon right after the key: `ui:\"t\" a.b:\"x\"`", "[]\n"},
        {"A int `a.b.\"x\" ui:\"t\"`", "write a colon between the key and its value: `a.b.:\"x\" ui:\"t\"`", "[]\n"},
        {"A int `ui:\"t\" a.b .\"x\"`", "", ""},
        // No hint for an equals sign or a colon of another kind after a key
        // that is not plain.
        {"A int `json:\"a\" x/y=\"b\" ui:\"c\"`", "", ""},
        // No hint where a key looks like ui made by a mistake of no rule.
        {"A int `'ui':\"text\"`", "", ""},
        {"A int `ui-:\"text\"`", "", ""},
        // No hint where two keys could each be the ui entry meant.
        {"A int `Ui:\"a\" UI:\"b\"`", "", ""},
        {"A int `iu:\"a\" json:\"b\",ui:\"c\"`", "", ""},
    });
}

// A key whose letters and digits are ui, or ui misspelt, behind and after
// bytes that are none (ASCII, of characters of two and of three bytes,
// mixed) is taken for ui made by a mistake of no rule, and gets no hint;
// with one more letter or digit before them, far from them, the tag gets a
// ui entry. Each stands at every place of the sixteen bytes read at once.
TEST(DescribeTagFailure, FindsTheLettersOfAKeyBehindAnyOtherBytes) {
    const std::vector<std::string> fillers = {"!", "#~", "\u00e9", "\u4e00", "!\u00e9\u4e00~"};
    auto repeated = [](const std::string& filler, std::size_t size) {
        std::string text;
        while (text.size() < size) text += filler;
        return text;
    };
    std::vector<Hinted> cases;
    for (const std::string& filler : fillers) {
        for (std::size_t length : {0, 1, 2, 7, 14, 15, 16, 17, 31, 32, 33, 40}) {
            for (std::size_t after : {0, 1, 17}) {
                std::string before = repeated(filler, length);
                std::string behind = repeated(filler, after);
                // Alone, they are a key of their own.
                if (before.empty() && behind.empty()) continue;
                for (std::string letters : {"ui", "UI", "u9"}) {
                    cases.push_back({"A int `" + before + letters + behind + ":\"v\"`", "", ""});
                }
                for (std::string first : {"a", "z", "A", "Z", "0", "9"}) {
                    std::string tag = before + first + repeated(filler, 17) + "ui" + behind + ":\"v\"";
                    cases.push_back({"A int `" + tag + "`", "add a ui entry: `" + tag + " ui:\"text\"`", "[]\n"});
                }
            }
        }
    }
    ExpectHints(cases);
}

TEST(DescribeTagFailure, MendsAtMostSixteenMistakesOfAtMostThreeKinds) {
    // ui:"x" and then count entries, each after a tab: as many mends.
    auto afterTabs = [](int count, const std::string& separator) {
        std::string tag = "ui:\"x\"";
        for (int i = 0; i < count; ++i) tag += separator + "k:\"v\"";
        return tag;
    };
    ExpectHints({
        {"A int `" + afterTabs(16, "\t") + "`", "put a space in place of the tab: `" + afterTabs(16, " ") + "`",
         "[]\n"},
        {"A int `" + afterTabs(17, "\t") + "`", "", ""},
        // Three kinds are named; a fourth is one too many.
        {"A int `a=\"1\",b:\"2\";ui:\"x\"`",
         "a colon, not an equals sign, stands between a key and its value; entries are separated by spaces, not "
         "commas; entries are separated by spaces, not semicolons: `a:\"1\" b:\"2\" ui:\"x\"`",
         "[]\n"},
        {"A int `a=\"1\",b:\"2\";c:\"3\"\tui:\"x\"`", "", ""},
    });
}

TEST(DescribeTagFailure, GivesAHelpLineOnlyWhereItFitsWhole) {
    // "add a ui entry: `json:"", the value, "" ui:"text"`": 35 bytes and the
    // value's.
    const std::size_t room = diagnostics::TextLine::Capacity;
    const std::string fits(room - 35, 'x');
    const std::string tooLong(room - 35 + 1, 'x');
    // A key counts as it is shown: a no-break space takes 2 bytes in the
    // tag and 6 as its escape. The help line is 57 bytes and 6 for each.
    auto spaces = [](int count) {
        std::string spaces;
        for (int i = 0; i < count; ++i) spaces += "\u00a0";
        return spaces;
    };
    std::string shownSpaces;
    for (int i = 0; i < 161; ++i) shownSpaces += "\\u00a0";
    ExpectHints({
        {"A int `json:\"" + fits + "\"`", "add a ui entry: `json:\"" + fits + "\" ui:\"text\"`", "[]\n"},
        {"A int `json:\"" + tooLong + "\"`", "", ""},
        {"A int `" + spaces(161) + "ui:\"x\"`",
         "U+00A0 is not a plain space, so the key is \"" + shownSpaces + "ui\": `ui:\"x\"`", "[]\n"},
        {"A int `" + spaces(162) + "ui:\"x\"`", "", ""},
    });
}

// A search told where the bytes that may start a quote stand finds each
// quote that a walk over every character finds, and nothing else: past
// ASCII, other characters, bytes that are not UTF-8 and characters cut
// short, each text put at every place of the words that the search passes
// over at once.
TEST(FindCharacter, PassesOverOnlyWhatStartsNoQuote) {
    std::string everyQuote = "\"";
    for (char32_t c : diagnostics::QuoteLikes) platform::AppendUtf8(&everyQuote, c);
    const std::string texts[] = {
        everyQuote,
        "it\u2019s \u201cquoted\u201d, \u00abnot\u00bb \uff02here\uff02",
        "\xe2\x80 \xe2\x80\x9d\xe2",
        "\x80\x9c\xe2\xe2\x80\x9c\xc2\xab\xcc\x81\xc2",
        "a\xff'b\xef\xbc\xef\xbc\x82\xf0\x9f\x98\x80\u2018",
        "\u0301\u0301 \u00e9\u3001\u2019",
        "say 'hi', then \"bye\", in ASCII alone",
    };
    auto isQuote = [](std::size_t, diagnostics::Character c) {
        return c.Value == '"' || diagnostics::IsOneOf(c.Value, diagnostics::QuoteLikes);
    };
    for (std::size_t pad = 0; pad <= 17; ++pad) {
        for (const std::string& base : texts) {
            std::string text = std::string(pad, 'x') + base + std::string(17 - pad, 'y');
            SCOPED_TRACE(Escaped(text));
            std::size_t quotes = 0;
            for (std::size_t from = 0;;) {
                diagnostics::CharacterAt walked = diagnostics::FindCharacter(text, isQuote, nullptr, from);
                diagnostics::CharacterAt searched =
                    diagnostics::FindCharacter(text, isQuote, diagnostics::NextQuoteStart, from);
                EXPECT_EQ(searched.Offset, walked.Offset);
                EXPECT_EQ(searched.Found.Value, walked.Found.Value);
                EXPECT_EQ(searched.Found.Length, walked.Found.Length);
                if (walked.Offset == text.size()) break;
                ++quotes;
                from = walked.Offset + walked.Found.Length;
            }
            if (base == everyQuote) {
                EXPECT_EQ(quotes, diagnostics::QuoteLikes.size() + 1);
            }
        }
    }
}

}  // namespace
