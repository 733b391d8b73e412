// Which usual mistakes a failed open tells of, from the answer to the prompt
// alone: only what the words and, at a terminal, the dropped rest of their
// line show for sure.

#include "cmd/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using cmd::PromptMistake;
using test_support::Escaped;

struct Mistakes {
    cmd::Answer Answer;
    std::vector<PromptMistake> Expected;
};

TEST(MistakesIn, TellsOnlyWhatTheAnswerShows) {
    const std::vector<Mistakes> cases = {
        {{"User", "models.go", ""}, {}},
        {{"", "", ""}, {PromptMistake::NoWords}},
        {{"User", "", ""}, {PromptMistake::OneWord}},
        // Only a ~ at the start is one that a shell would have expanded.
        {{"User", "~/models.go", ""}, {PromptMistake::Tilde}},
        {{"User", "~", ""}, {PromptMistake::Tilde}},
        {{"User", "a/~b.go", ""}, {}},
        // What followed the path on its line, read only at a terminal.
        {{"User", "My", "Go/models.go\n"}, {PromptMistake::CutAtSpace}},
        {{"User", "My", "\xe3\x80\x80Go/models.go\r"}, {PromptMistake::CutAtSpace}},
        // Its line's end, or white space of any kind, is no word left.
        {{"User", "models.go", " \t\n"}, {}},
        {{"User", "models.go", "\xe3\x80\x80\xc2\xa0\r"}, {}},
        {{"User", "\"My", "Go/models.go\"\n"}, {PromptMistake::CutAtSpace, PromptMistake::QuoteOrEscape}},
        {{"User", "My\\", "Go/models.go\n"}, {PromptMistake::CutAtSpace, PromptMistake::QuoteOrEscape}},
        {{"User", "it's.go", ""}, {PromptMistake::QuoteOrEscape}},
        {{"User", "~/\"a.go\"", ""}, {PromptMistake::Tilde, PromptMistake::QuoteOrEscape}},
        // A quote in the struct name does not touch the path.
        {{"\"User\"", "models.go", ""}, {}},
        {{"\"User", "", ""}, {PromptMistake::OneWord}},
    };
    for (const Mistakes& c : cases) {
        EXPECT_EQ(cmd::MistakesIn(c.Answer), c.Expected)
            << Escaped(c.Answer.StructName) << " " << Escaped(c.Answer.Path) << ", dropped "
            << Escaped(c.Answer.Dropped);
    }
}

}  // namespace
