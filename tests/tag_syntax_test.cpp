#include "diagnostics/tag_syntax.h"
#include "diagnostics/mend_tag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using test_support::Escaped;

// Characters of one to four bytes, which a word of eight holds whole or in
// part.
const std::vector<std::string> Characters = {",", "\xcc\x81", "\xe2\x80\x8b", "\xf0\x9f\x98\x80"};

// A run of copies of one character ends after its last whole copy, wherever
// it starts in a word and however many copies follow, before nothing, a
// part of a copy, or another character; and, read back from its last copy,
// it starts at its first whole one, or where it is read back to.
TEST(Repeats, EndAfterTheLastWholeCopyAndStartAtTheFirst) {
    for (const std::string& c : Characters) {
        // What stands beside the run, a part of a copy where a copy has parts.
        std::vector<std::string> besides = {"", "k"};
        if (c.size() > 1) besides.insert(besides.end(), {c.substr(0, c.size() - 1), c.substr(1), c.substr(0, 1) + "k"});
        for (const std::string lead : {"", "x", "xyz"}) {
            for (std::size_t copies = 1; copies <= 30; ++copies) {
                std::string run;
                for (std::size_t i = 0; i < copies; ++i) run += c;
                for (const std::string& beside : besides) {
                    std::string text = lead + run + beside;
                    SCOPED_TRACE(Escaped(text));
                    EXPECT_EQ(diagnostics::AfterRepeats(text, lead.size() + c.size(), c.size()),
                              lead.size() + run.size());
                    std::string back = beside + run + lead;
                    SCOPED_TRACE(Escaped(back));
                    std::size_t last = beside.size() + run.size() - c.size();
                    EXPECT_EQ(diagnostics::BeforeRepeats(back, 0, last, c.size()), beside.size());
                    std::size_t second = beside.size() + c.size();
                    if (copies > 1) {
                        EXPECT_EQ(diagnostics::BeforeRepeats(back, second, last, c.size()), second);
                    }
                }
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
