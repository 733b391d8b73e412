#include "diagnostics/tag_syntax.h"
#include "diagnostics/mend_tag.h"
#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using test_support::Escaped;

std::string Utf8(char32_t c) {
    std::string bytes;
    platform::AppendUtf8(&bytes, c);
    return bytes;
}

// Each reader tells the characters of its list, and only those, from every
// other character, whatever bytes they share.
TEST(MemberReaders, TellTheCharactersOfTheirListAndNoOthers) {
    using namespace diagnostics;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string bytes = Utf8(c);
        SCOPED_TRACE(Escaped(bytes));
        bool space = IsOneOf(c, platform::WhiteSpaceBeyondAscii) || IsOneOf(c, ZeroWidthSpaces);
        // The explanations name each as its code alone, as it is escaped.
        if (space) {
            ASSERT_TRUE(platform::MustBeShownEscaped(c));
        }
        ASSERT_EQ(OtherSpacesAhead.Run(bytes, 0, bytes.size()), space ? bytes.size() : 0);
        ASSERT_EQ(OtherSpacesBack.Run(bytes, bytes.size(), 0), space ? 0 : bytes.size());
        bool separator = IsOneOf(c, Commas) || IsOneOf(c, Semicolons);
        ASSERT_EQ(Separators.Run(bytes, 0, bytes.size()), separator ? bytes.size() : 0);
        ASSERT_EQ(SeparatorSearch.Find(bytes), separator ? 0 : bytes.size());
    }
}

// A run of members, of one or of several in turn, ends after its last whole
// member and starts at its first, wherever it starts in the reader's blocks
// and whatever stands beside it: nothing, another character, or a part of
// a member; the first member after other characters is found where it
// starts.
TEST(MemberReaders, ReadRunsToTheirEndsAndFindTheirFirstMember) {
    using namespace diagnostics;
    const std::vector<std::string> spaces = {"\xc2\xa0", "\xe2\x80\x8b", "\xe3\x80\x80", "\xef\xbb\xbf"};
    const std::vector<std::string> besides = {
        "", "k", "\xe2\x80", "\x80", "\xe2\x80\x8b" + std::string("\xcc\x81"), "\xe2\x81\xa1"};
    const std::vector<std::vector<std::size_t>> patterns = {{0}, {1}, {0, 1}, {3, 2, 1, 1, 0}};
    for (const std::vector<std::size_t>& pattern : patterns) {
        for (std::size_t count = 0; count <= 40; ++count) {
            std::string run;
            std::size_t half = 0;  // the bytes of the members before the last half of them
            for (std::size_t i = 0; i < count; ++i) {
                if (i == count - count / 2) half = run.size();
                run += spaces[pattern[i % pattern.size()]];
            }
            for (const std::string& beside : besides) {
                std::string ahead = run + beside;
                SCOPED_TRACE(Escaped(ahead));
                std::size_t end = beside.starts_with("\xe2\x80\x8b") ? run.size() + 3 : run.size();
                std::string after = "x" + ahead;
                EXPECT_EQ(OtherSpacesAhead.Run(after, 1, after.size()), 1 + end);
                std::string back = beside + run;
                std::size_t start = beside.ends_with("\xe2\x80\x8b") ? beside.size() - 3 : beside.size();
                EXPECT_EQ(OtherSpacesBack.Run(back, back.size(), 0), start);
                // Read back no further than a member's start, or a byte past it.
                std::size_t from = beside.size() + half;
                EXPECT_EQ(OtherSpacesBack.Run(back, back.size(), from), from);
                if (count > 1) {
                    EXPECT_EQ(OtherSpacesBack.Run(back, back.size(), from - 1), from);
                }
            }
        }
    }
    for (std::string before : {"", "k", "\xef\xbc\x81", "\xef\xbc", "\xcc\x81"}) {
        for (std::string separator : {",", "\xef\xbc\x8c", "\xd8\x9b"}) {
            for (std::size_t count = 0; count <= 40; ++count) {
                std::string text;
                for (std::size_t i = 0; i < count; ++i) text += before;
                SCOPED_TRACE(Escaped(text + separator));
                EXPECT_EQ(SeparatorSearch.Find(text + separator + "k"), text.size());
                EXPECT_EQ(SeparatorSearch.Find(text), text.size());
            }
        }
    }
}

// The separators before a key are counted whole, plain ones and those of
// other scripts, in runs and mixed, up to the first character that is none.
TEST(LeadingSeparators, CountsEverySeparatorBeforeTheKey) {
    using diagnostics::hints::CommaBetweenEntries;
    using diagnostics::hints::SemicolonBetweenEntries;
    struct Separator {
        std::string Text;
        diagnostics::Hint Kind;
    };
    const std::vector<Separator> separators = {{",", CommaBetweenEntries},
                                               {";", SemicolonBetweenEntries},
                                               {"\xef\xbc\x8c", CommaBetweenEntries},   // ，
                                               {"\xd8\x9b", SemicolonBetweenEntries}};  // ؛
    // After the separators: a key, a character that is not one, or the
    // first byte of one alone.
    const std::vector<std::string> keys = {"ui", "\xe2\x80\x8bui", "+,", "\xef\xbc", "-"};
    // Runs of one separator, and mixes that change it every one or two.
    const std::vector<std::vector<std::size_t>> patterns = {{0}, {1}, {2}, {0, 1}, {0, 0, 1}, {3, 0, 2, 1, 1}};
    for (const std::vector<std::size_t>& pattern : patterns) {
        for (std::size_t count = 0; count <= 40; ++count) {
            std::string run;
            for (std::size_t i = 0; i < count; ++i) run += separators[pattern[i % pattern.size()]].Text;
            for (const std::string& key : keys) {
                std::string text = run + key;
                SCOPED_TRACE(Escaped(text));
                diagnostics::Hint kind;
                EXPECT_EQ(diagnostics::LeadingSeparators(text, &kind), run.size());
                EXPECT_EQ(kind, count > 0 ? separators[pattern[0]].Kind : diagnostics::Hint{});
            }
        }
    }
}

}  // namespace
