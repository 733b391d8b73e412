// Runs that answer the prompt with a usual mistake: the failed open's panic
// line stays as it is, and notes after it say what was taken, through a
// pipe from the words alone, at a terminal also from what followed them on
// their line. At a terminal the report starts on a line of its own, and a
// raw terminal's Enter ends the words without a wait for a line feed. Where
// a case expects a whole standard error, that is its golden file, in
// tests/golden/Prompt/.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden_file.h"
#include "golden_run.h"
#include "report_cases.h"
#include "support/test_support.h"

namespace {

using golden_run::Models;
using golden_run::Prompt;
using golden_run::TerminalRun;
using golden_run::TypicalOutput;
using test_support::Escaped;

struct Answered {
    std::string Name;
    std::string Stdin;
    bool StdinClosed = false;
};

TEST(Prompt, TellsTheUsualMistakesOfAFailedOpen) {
    const std::vector<Answered> cases = {
        {"no words", ""},
        {"white space only", " \n\t\n"},
        {"standard input closed", "", true},
        {"one word", "User\n"},
        {"one word that could act on a terminal", "U\x1b]2;T\x07\n"},
        {"a path that starts with a tilde", "User ~/models.go\n"},
        {"a home folder by name", "User ~gopher/models.go\n"},
        // The help line would not give these words to the tool as they are.
        {"a tilde, and a path the shell would change", "User ~/$HOME.go\n"},
        {"a tilde, and another after an equals sign", "User ~/a=~/b.go\n"},
        {"a tilde, and a struct name the shell would change", "Us'er ~/models.go\n"},
        {"a tilde and quotes", "User ~/'a.go'\n"},
        {"a path in double quotes", "User \"My Go/models.go\"\n"},
        {"a backslash before a space", "User My\\ Go/models.go\n"},
        // Through a pipe nothing after the path is read: whether it was cut
        // is not known, and not guessed.
        {"a path cut at a space", "User My Go/models.go\n"},
        {"a missing file", "User missing.go\n"},
    };
    for (const Answered& c : cases) {
        test_support::TempDir dir;
        dir.Write("models.go", Models);
        test_support::Run run = report_cases::RunIn(dir);
        run.Stdin = c.Stdin;
        run.StdinClosed = c.StdinClosed;
        test_support::RunResult result = test_support::RunProgram(golden_run::Binary, run);
        EXPECT_EQ(result.Stdout, Prompt) << c.Name;
        golden_file::ExpectStderr(c.Name, result.Stderr);
        EXPECT_EQ(result.ExitStatus, 2) << c.Name;
    }
}

TEST(Prompt, AtATerminalTellsWhatFollowedThePathOnItsLine) {
    // Standard output and error go to files, which get no line feed before
    // the panic line, even after ^D.
    const std::vector<Answered> cases = {
        {"a path cut at a space", "User My Go/models.go\n"},
        {"a path in double quotes", "User \"My Go/models.go\"\n"},
        {"more words after a missing file", "User missing.go echo LEFTOVER\n"},
        {"bytes after the path that could act on a terminal", "User missing.go \x1b[2J\n"},
        {"white space after the path", "User missing.go \t\n"},
        {"the end of the input after the path", "User missing.go\x04\x04"},
        {"the end of the input after the struct name", "User\x04\x04"},
    };
    for (const Answered& c : cases) {
        test_support::TempDir dir;
        TerminalRun run = golden_run::RunAtATerminal(dir, {c.Stdin, false, false});
        EXPECT_TRUE(run.EndedInTime) << c.Name;
        EXPECT_EQ(run.Stdout, Prompt) << c.Name;
        golden_file::ExpectStderr(c.Name, run.Stderr);
        EXPECT_EQ(run.ExitStatus, 2) << c.Name;
        EXPECT_EQ(Escaped(run.Unread), "") << c.Name;
    }
}

struct Session {
    std::string Name;
    std::string Typed;
    std::vector<std::string> FirstLines;  // as the terminal shows them, CR LF ending each
};

TEST(Prompt, APanicLineAfterTheEndOfTheInputStandsOnALineOfItsOwn) {
    // The terminal echoes what is typed; ^D, which hands over the line or
    // ends the input, leaves the cursor where it stands.
    const std::vector<Session> cases = {
        {"^D at once", "\x04", {Prompt, "panic: open : no such file or directory"}},
        {"a word, then ^D twice", "User\x04\x04", {Prompt + "User", "panic: open : no such file or directory"}},
        {"the words, then ^D twice",
         "User missing.go\x04\x04",
         {Prompt + "User missing.go", "panic: open missing.go: no such file or directory"}},
        {"the words and more, then ^D",
         "User missing.go rest\x04",
         {Prompt + "User missing.go rest", "panic: open missing.go: no such file or directory"}},
        // A line feed has ended the line already: no empty line follows it.
        {"the words and Enter",
         "User missing.go\n",
         {Prompt + "User missing.go", "panic: open missing.go: no such file or directory"}},
        {"a word and Enter, then ^D", "User\n\x04", {Prompt + "User", "panic: open : no such file or directory"}},
    };
    for (const Session& c : cases) {
        test_support::TempDir dir;
        TerminalRun run = golden_run::RunAtATerminal(dir, {c.Typed});
        EXPECT_TRUE(run.EndedInTime) << c.Name;
        EXPECT_EQ(run.ExitStatus, 2) << c.Name;
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < run.Shown.size() && lines.size() < c.FirstLines.size();) {
            std::size_t end = run.Shown.find("\r\n", start);
            lines.push_back(run.Shown.substr(start, end - start));
            start = end == std::string::npos ? end : end + 2;
        }
        EXPECT_EQ(lines, c.FirstLines) << c.Name << ": " << Escaped(run.Shown);
    }
    // Words from a file were not typed on the prompt's line: on a terminal
    // as standard error alone, the panic line is all there is.
    test_support::TempDir dir;
    EXPECT_EQ(Escaped(golden_run::ShownOnATerminal(dir, "User missing.go", golden_run::Stream::Error)),
              Escaped("panic: open missing.go: no such file or directory\n"));
}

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
        // The prompt's line is unfinished, with nothing echoed.
        {"a missing file and Enter", "User missing.go\r",
         Prompt + "\npanic: open missing.go: no such file or directory\n", 2, ""},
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
