// Runs that answer the prompt at a terminal: a raw terminal's Enter ends
// the words without a wait for a line feed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden_run.h"
#include "support/test_support.h"

namespace {

using golden_run::Models;
using golden_run::Prompt;
using golden_run::TerminalRun;
using golden_run::TypicalOutput;
using test_support::Escaped;

struct RawSession {
    std::string Name;
    std::string Typed;
    std::string Shown;
    int ExitStatus;
    std::string Unread;
};

TEST(Prompt, ARawTerminalsEnterEndsTheWordsAtOnce) {
    // Raw mode echoes nothing and sends a carriage return for Enter, never a
    // line feed, and the terminal stays open: a tool that waited for the
    // line feed would wait until it is killed.
    const std::vector<RawSession> cases = {
        {"the words and Enter", "User models.go\r", Prompt + TypicalOutput, 0, ""},
        // What the terminal has given of the line is dropped, the next line
        // typed ahead is not.
        {"more words and Enter, and the next line", "User models.go echo LEFTOVER\rNEXT", Prompt + TypicalOutput, 0,
         "NEXT"},
        {"more words, and no Enter yet", "User models.go echo LEFTOVER", Prompt + TypicalOutput, 0, ""},
    };
    for (const RawSession& c : cases) {
        test_support::TempDir dir;
        dir.Write("models.go", Models);
        TerminalRun run = golden_run::RunAtATerminal(dir, {c.Typed, true});
        EXPECT_TRUE(run.EndedInTime) << c.Name;
        EXPECT_EQ(Escaped(run.Shown), Escaped(c.Shown)) << c.Name;
        EXPECT_EQ(run.ExitStatus, c.ExitStatus) << c.Name;
        EXPECT_EQ(Escaped(run.Unread), Escaped(c.Unread)) << c.Name;
    }
}

}  // namespace
