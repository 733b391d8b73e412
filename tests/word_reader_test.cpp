#include "platform/word_reader.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using test_support::Escaped;
using test_support::PipeHolding;
using test_support::Remaining;

const std::string FFFD = "\xEF\xBF\xBD";

// The next word, empty for none, whatever the reason.
std::string NextWord(platform::WordReader& reader) {
    std::string word;
    platform::Failure failure;
    platform::ReadWord(&reader, &word, &failure);
    return word;
}

struct Words {
    std::string Input;
    std::string First;
    std::string Second;
    std::string Unread;  // what is left on the input after the second word
};

TEST(ReadWord, ReadsTwoWordsAndNothingAfterThem) {
    const std::vector<Words> cases = {
        {"User models.go\n", "User", "models.go", ""},
        {"User\nmodels.go\n", "User", "models.go", ""},
        {"\n\n \t User models.go third words\n", "User", "models.go", "third words\n"},
        {"User models.go\nnext line", "User", "models.go", "next line"},
        {"User models.go", "User", "models.go", ""},
        {"User", "User", "", ""},
        {"User\n", "User", "", ""},
        {"", "", "", ""},
        {" \n\t\r\n", "", "", ""},
        // Every character of the White_Space set separates words; the one
        // after the second word is consumed with it.
        {"\xc2\xa0User\xe3\x80\x80models.go\xe2\x80\xa8rest", "User", "models.go", "rest"},
        {"a\u0085b\u1680c", "a", "b", "c"},
        {"a\u200ab\u202fc", "a", "b", "c"},
        {"a\u205fb\u2029c", "a", "b", "c"},
        {"a\vb\fc", "a", "b", "c"},
        // Characters outside the set are part of a word.
        {"a\u200bb c", "a\u200bb", "c", ""},
        {"a\u180eb\u001cc d", "a\u180eb\u001cc", "d", ""},
        {std::string("a\0b c", 5), std::string("a\0b", 3), "c", ""},
        // Bytes that are not valid UTF-8 become U+FFFD one at a time, and a
        // byte that breaks a sequence is read again on its own.
        {"Us\xff-r a\xe2\x82 b", "Us" + FFFD + "-r", "a" + FFFD + FFFD, "b"},
        {"\xc3(x y", FFFD + "(x", "y", ""},
        {"\xc0\xaf y", FFFD + FFFD, "y", ""},
        {"\xed\xa0\x80 y", FFFD + FFFD + FFFD, "y", ""},
        {"x \xf0\x9f\x98", "x", FFFD + FFFD + FFFD, ""},
        {"x \xc2", "x", FFFD, ""},
        {"\xe2\x82\u3000y", FFFD + FFFD, "y", ""},
        {"\xf0\x9f\x98\x80 \xe6\x97\xa5", "\xf0\x9f\x98\x80", "\xe6\x97\xa5", ""},
    };
    test_support::TempDir dir;
    for (const Words& c : cases) {
        int fd = open(dir.Write("stdin", c.Input).c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        platform::WordReader reader{.Descriptor = fd};
        EXPECT_EQ(NextWord(reader), c.First) << "input: " << Escaped(c.Input);
        EXPECT_EQ(NextWord(reader), c.Second) << "input: " << Escaped(c.Input);
        std::string unread(c.Input.size(), '\0');
        unread.resize(static_cast<std::size_t>(std::max<ssize_t>(0, read(fd, unread.data(), unread.size()))));
        EXPECT_EQ(unread, c.Unread) << "input: " << Escaped(c.Input);
        close(fd);
    }
}

TEST(ReadWord, AReadFailureLeavesTheWordsEmpty) {
    test_support::TempDir dir;
    int fd = open(dir.Path.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    platform::WordReader reader{.Descriptor = fd};
    EXPECT_EQ(NextWord(reader), "");
    EXPECT_EQ(NextWord(reader), "");
    close(fd);
}

TEST(ReadWord, AFailureAfterTheFirstWordLosesOnlyTheSecond) {
    int words = PipeHolding("User mod");
    platform::WordReader reader{.Descriptor = words};
    EXPECT_EQ(NextWord(reader), "User");
    // The descriptor goes bad while the second word is being read.
    close(words);
    EXPECT_EQ(NextWord(reader), "");
}

struct RestOfLine {
    std::string Input;
    std::string Second;
    std::string Dropped;  // what is read after the second word, its line's end included
    std::string Unread;   // what is left after the second word and the rest of its line
};

// Each input stands whole in a pipe whose writer has closed it.
TEST(SkipRestOfLine, ReadsToTheLineFeedUnlessTheWordsEndedAtOne) {
    const std::vector<RestOfLine> cases = {
        {"User models.go echo LEFTOVER\nNEXT\n", "models.go", "echo LEFTOVER\n", "NEXT\n"},
        {"User models.go\t\nNEXT\n", "models.go", "\n", "NEXT\n"},
        // A line feed that ends the second word ends its line: the next
        // line is not touched.
        {"User models.go\nNEXT\n", "models.go", "", "NEXT\n"},
        {"User\nmodels.go\nNEXT\n", "models.go", "", "NEXT\n"},
        {"User\nmodels.go more\nNEXT", "models.go", "more\n", "NEXT"},
        // A carriage return ends a line as a line feed does: a terminal in
        // raw mode sends one for Enter, and no line feed after it. Of a CR
        // LF the word takes the CR, and the LF is left.
        {"User models.go\r\nNEXT\n", "models.go", "", "\nNEXT\n"},
        {"User models.go\rNEXT\n", "models.go", "", "NEXT\n"},
        {"User models.go echo LEFTOVER\rNEXT\n", "models.go", "echo LEFTOVER\r", "NEXT\n"},
        // Other white space that breaks lines does not end a terminal's line.
        {"User models.go\u2028rest\vmore\nNEXT\n", "models.go", "rest\vmore\n", "NEXT\n"},
        // A line feed read ahead to decode a broken character, and given
        // back, still ends the word and its line.
        {"User models.go\xe2\x82\n NEXT", "models.go" + FFFD + FFFD, "", " NEXT"},
        // Bytes that are not valid UTF-8 go with the rest of the line.
        {"User models.go \xe2\x82\xff\nNEXT", "models.go", "\xe2\x82\xff\n", "NEXT"},
        // The input ends before a line feed comes.
        {"User models.go rest", "models.go", "rest", ""},
        {"User models.go", "models.go", "", ""},
        {"User", "", "", ""},
    };
    for (const RestOfLine& c : cases) {
        int words = PipeHolding(c.Input);
        platform::WordReader reader{.Descriptor = words};
        EXPECT_EQ(NextWord(reader), "User") << "input: " << Escaped(c.Input);
        EXPECT_EQ(Escaped(NextWord(reader)), Escaped(c.Second)) << "input: " << Escaped(c.Input);
        platform::Failure failure;
        std::string dropped;
        EXPECT_TRUE(platform::SkipRestOfLine(&reader, &dropped, &failure)) << "input: " << Escaped(c.Input);
        // Once at the end of a line, nothing more is taken.
        EXPECT_TRUE(platform::SkipRestOfLine(&reader, &dropped, &failure)) << "input: " << Escaped(c.Input);
        EXPECT_EQ(Escaped(dropped), Escaped(c.Dropped)) << "input: " << Escaped(c.Input);
        EXPECT_EQ(Escaped(Remaining(words)), Escaped(c.Unread)) << "input: " << Escaped(c.Input);
        close(words);
    }
}

TEST(SkipRestOfLine, NeverWaitsForMoreThanTheInputHasGiven) {
    struct Case {
        std::string Given;  // before the rest of the line is read
        std::string Dropped;
        std::string Later;  // written after, and left unread
    };
    const std::vector<Case> cases = {
        // Nothing more may ever come after a carriage return.
        {"User models.go\r", "", "NEXT\n"},
        {"User models.go rest\r", "rest\r", "NEXT\n"},
        // The line is still being written: what is there is taken, and no
        // more is waited for.
        {"User models.go rest", "rest", "more\nNEXT\n"},
    };
    for (const Case& c : cases) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_EQ(write(ends[1], c.Given.data(), c.Given.size()), static_cast<ssize_t>(c.Given.size()));
        platform::WordReader reader{.Descriptor = ends[0]};
        EXPECT_EQ(NextWord(reader), "User") << Escaped(c.Given);
        EXPECT_EQ(NextWord(reader), "models.go") << Escaped(c.Given);
        // The writer keeps the pipe open: a reader that waited for a line
        // feed would wait here for ever, and the alarm ends the tests.
        alarm(10);
        std::string dropped;
        platform::Failure failure;
        EXPECT_TRUE(platform::SkipRestOfLine(&reader, &dropped, &failure)) << Escaped(c.Given);
        alarm(0);
        EXPECT_EQ(Escaped(dropped), Escaped(c.Dropped)) << Escaped(c.Given);
        ASSERT_EQ(write(ends[1], c.Later.data(), c.Later.size()), static_cast<ssize_t>(c.Later.size()));
        close(ends[1]);
        EXPECT_EQ(Escaped(Remaining(ends[0])), Escaped(c.Later)) << Escaped(c.Given);
        close(ends[0]);
    }
}

TEST(SkipRestOfLine, SaysWhenTheReadFails) {
    int words = PipeHolding("User models.go rest");
    platform::WordReader reader{.Descriptor = words};
    EXPECT_EQ(NextWord(reader), "User");
    EXPECT_EQ(NextWord(reader), "models.go");
    // The descriptor goes bad before the rest of the line is read.
    close(words);
    platform::Failure failure;
    std::string dropped;
    EXPECT_FALSE(platform::SkipRestOfLine(&reader, &dropped, &failure));
    EXPECT_EQ(failure.Kind, platform::Fault::Read);
    EXPECT_EQ(failure.Errno, EBADF);
}

// Opens the terminal side of the pseudo-terminal; a raw one passes the
// bytes written on it to the master side unchanged.
int OpenTerminalSide(int master, bool raw) {
    int side = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (side < 0) throw std::runtime_error("cannot open the pseudo-terminal");
    termios settings{};
    if (!raw) return side;
    if (tcgetattr(side, &settings) != 0) throw std::runtime_error("cannot read the terminal's settings");
    cfmakeraw(&settings);
    if (tcsetattr(side, TCSANOW, &settings) != 0) throw std::runtime_error("cannot make the terminal raw");
    return side;
}

// Words read at a pseudo-terminal. Its terminal side, as a program reads
// it, is given the typed bytes by the rules of a terminal's lines: ^D hands
// over what stands on the line, and ^D on an empty line is the end of the
// input, after which a read waits for what is typed next. Its master side,
// read the other way round, gives what the terminal side wrote and then
// fails with EIO once that side has closed, as a terminal that went away.
struct Session {
    std::string Name;
    bool HangsUp;            // read from the master side after the terminal side closed
    std::string Typed;       // before the first word is read
    std::string TypedLater;  // after the first word, on a terminal side opened again
    std::string First;
    std::string Second;
    std::string Unread;  // what is left after the second word
};

TEST(ReadWord, AtATerminalNothingIsAskedAgainAfterTheEndOrAFailure) {
    const std::vector<Session> cases = {
        // Were the end not remembered, the second word would be read from
        // what is typed after it, or on a real terminal wait for it. The
        // last ^D ends the input again, so that a reader that asks once
        // more fails here instead of waiting.
        {"the end after the first word", false, "User\x04\x04models.go\n\x04", "", "User", "", "models.go\n"},
        {"the end before any word", false, "\x04models.go\n\x04", "", "", "", "models.go\n"},
        {"the end in the middle of a character", false, "User\xc3\x04\x04models.go\n\x04", "", "User" + FFFD, "",
         "models.go\n"},
        // The characters of a word cut by a failure are lost, and the
        // input is not read again, even once it could give more.
        {"a hang-up in the first word", true, "Us", "models.go\n", "", "", "models.go\n"},
        {"a hang-up in the second word", true, "User mo", "", "User", "", ""},
        // Nor are those of a word that the failure cuts in the middle of a
        // character: the first two bytes of U+3000, a white space character.
        {"a hang-up in the middle of a character", true, "User mo\xe3\x80", "", "User", "", ""},
    };
    for (const Session& c : cases) {
        int master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0) << c.Name;
        ASSERT_EQ(grantpt(master), 0) << c.Name;
        ASSERT_EQ(unlockpt(master), 0) << c.Name;
        int terminal = OpenTerminalSide(master, c.HangsUp);
        int typing = c.HangsUp ? terminal : master;
        ASSERT_EQ(write(typing, c.Typed.data(), c.Typed.size()), static_cast<ssize_t>(c.Typed.size())) << c.Name;
        if (c.HangsUp) {
            close(terminal);
            terminal = -1;
        }
        int words = c.HangsUp ? master : terminal;
        platform::WordReader reader{.Descriptor = words};
        EXPECT_EQ(Escaped(NextWord(reader)), Escaped(c.First)) << c.Name;
        if (!c.TypedLater.empty()) {
            if (c.HangsUp) typing = terminal = OpenTerminalSide(master, true);
            ASSERT_EQ(write(typing, c.TypedLater.data(), c.TypedLater.size()),
                      static_cast<ssize_t>(c.TypedLater.size()))
                << c.Name;
        }
        EXPECT_EQ(Escaped(NextWord(reader)), Escaped(c.Second)) << c.Name;
        EXPECT_EQ(Escaped(Remaining(words)), Escaped(c.Unread)) << c.Name;
        if (terminal >= 0) close(terminal);
        close(master);
    }
}

TEST(ReadWord, WaitsOnANonBlockingInputThatIsNotReadyYet) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_EQ(fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK), 0);
    // The words come later, in two pieces: every read before each of them
    // finds the pipe empty and fails with EAGAIN.
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        close(pipeEnds[0]);
        usleep(50000);
        if (write(pipeEnds[1], "User mo", 7) != 7) _exit(1);
        usleep(50000);
        if (write(pipeEnds[1], "dels.go\n", 8) != 8) _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    platform::WordReader reader{.Descriptor = pipeEnds[0]};
    EXPECT_EQ(NextWord(reader), "User");
    EXPECT_EQ(NextWord(reader), "models.go");
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_EQ(status, 0);
}

}  // namespace
