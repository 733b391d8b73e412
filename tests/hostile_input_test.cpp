// Runs of the tool on input that is not Go source, or not a file at all:
// each must end with its normal output or one of its failure lines, read
// only what it needs, and keep its memory small whatever it is given.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "golden_run.h"
#include "support/test_support.h"

namespace {

using namespace std::string_literals;
using golden_run::Check;
using golden_run::FeedFifo;
using golden_run::Golden;
using golden_run::Models;
using golden_run::Prompt;
using golden_run::RunIn;
using golden_run::TypicalOutput;
using test_support::WriteInPieces;

const std::string TooLong = "panic: token too long";

constexpr off_t OneGiB = off_t{1} << 30;

// Far above what the tool needs (a few MiB) and far below what holding a
// long line whole would take.
constexpr long MemoryBoundKiB = 64 * 1024;

// size bytes of every value, from a fixed seed, without those in excluded.
std::string Noise(std::size_t size, std::string_view excluded = "") {
    std::string noise;
    std::uint32_t state = 12345;
    while (noise.size() < size) {
        state = state * 1103515245u + 12345u;
        char byte = static_cast<char>(state >> 23);
        if (excluded.find(byte) == std::string_view::npos) noise.push_back(byte);
    }
    return noise;
}

void ExpectSmallMemory(const test_support::RunResult& result, const std::string& name) {
    // Under a wrapper such as valgrind the figure is the wrapper's. Under the
    // emulator of a cross build it is the emulator's and the tool's together
    // (some 16 MiB for qemu-aarch64), which the bound still holds.
    if (test_support::RunsWrapped()) return;
    EXPECT_LT(result.PeakRssKiB, MemoryBoundKiB) << name;
}

TEST(HostileInput, FilesThatAreNotGoSource) {
    const std::string binaryLines = Noise(1 << 20, " `{}");
    const std::vector<Golden> cases = {
        {"binary noise", {{"a.bin", Noise(1 << 20)}}, "User a.bin\n", Prompt + "[]\n", "", 0},
        // Lines of binary bytes without spaces give no fields, whatever
        // else they hold.
        {"binary lines inside the struct",
         {{"a.go", "type User struct {\n" + binaryLines + "\n}\n"}},
         "User a.go\n",
         Prompt + "[]\n",
         "",
         0},
        {"nothing but line feeds", {{"a.go", std::string(16 << 20, '\n')}}, "User a.go\n", Prompt + "[]\n", "", 0},
        {"nothing but carriage returns and line feeds",
         {{"a.go",
           [] {
               std::string crlf;
               for (int i = 0; i < (4 << 20); ++i) crlf += "\r\n";
               return crlf;
           }()}},
         "User a.go\n",
         Prompt + "[]\n",
         "",
         0},
        {"an unclosed struct over a million empty lines",
         {{"a.go", "type User struct {\n" + std::string(1 << 20, '\n') + "\tLast int\n"}},
         "User a.go\n",
         Prompt + "[{Last int []}]\n",
         "",
         0},
    };
    for (const Golden& c : cases) {
        test_support::TempDir dir;
        Check(c, RunIn(dir, c));
    }
}

TEST(HostileInput, NulBytesAreOrdinaryBytes) {
    const std::vector<Golden> cases = {
        // The name is not cut at its NUL: the struct named by the part
        // before it is not taken.
        {"in the struct name",
         {{"a.go", "type U struct {\n\tX Y\n}\ntype U\0ser struct {\n\tA B\n}\n"s}},
         "U\0ser a.go\n"s,
         Prompt + "[{A B []}]\n",
         "",
         0},
        {"in names and types",
         {{"a.go", "type User struct {\n\tN\0ame T\0ype\n\t\0 \0\n}\n"s}},
         "User a.go\n",
         Prompt + "[{N\0ame T\0ype []} {\0 \0 []}]\n"s,
         "",
         0},
        {"a line of NUL bytes",
         {{"a.go", "type User struct {\n" + std::string(60000, '\0') + "\n\tA B\n}\n"}},
         "User a.go\n",
         Prompt + "[{A B []}]\n",
         "",
         0},
        {"in a tag value",
         {{"a.go", "type User struct {\n\tA B `ui:\"a\0,b\0\"`\n}\n"s}},
         "User a.go\n",
         Prompt + "[b\0]\n[{A B []}]\n"s,
         "",
         0},
        {"in a tag key",
         {{"a.go", "type User struct {\n\tA B `ui\0:\"x\"`\n}\n"s}},
         "User a.go\n",
         Prompt,
         "panic: bad syntax for struct tag pair",
         2},
        {"before a tag key",
         {{"a.go", "type User struct {\n\tA B `\0ui:\"x\"`\n}\n"s}},
         "User a.go\n",
         Prompt,
         "panic: bad syntax for struct tag key",
         2},
    };
    for (const Golden& c : cases) {
        test_support::TempDir dir;
        Check(c, RunIn(dir, c));
    }
}

// A file of size bytes that starts with prefix; the rest is a hole that
// reads as NUL bytes and takes no room on disk.
std::string SparseFile(const test_support::TempDir& dir, const std::string& prefix, off_t size) {
    std::string path = dir.Write("a.go", prefix);
    if (truncate(path.c_str(), size) != 0) throw std::runtime_error("truncate failed");
    return path;
}

TEST(HostileInput, AGibibyteLineFailsAtOnceInLittleMemory) {
    struct Case {
        std::string Name;
        std::string Prefix;  // of a file of 1 GiB, the rest NUL bytes
        std::string Stdout;
        std::string StderrFirstLine;
        int ExitStatus;
    };
    const std::vector<Case> cases = {
        {"before the header", "", Prompt, TooLong, 2},
        {"inside the struct", "type User struct {\n\tA int `ui:\"x,y\"`\n", Prompt + "[y]\n", TooLong, 2},
        {"fetched when the struct has closed", "type User struct {\n}\n", Prompt, TooLong, 2},
        // One line further on it is never fetched, nor read to its end.
        {"after the line fetched last", "type User struct {\n\tA B\n}\n\n", Prompt + "[{A B []}]\n", "", 0},
    };
    for (const Case& k : cases) {
        test_support::TempDir dir;
        SparseFile(dir, k.Prefix, OneGiB);
        const Golden c{k.Name, {}, "User a.go\n", k.Stdout, k.StderrFirstLine, k.ExitStatus};
        test_support::RunResult result = RunIn(dir, c);
        Check(c, result);
        ExpectSmallMemory(result, k.Name);
    }
}

TEST(HostileInput, DevZeroIsOneEndlessLine) {
    test_support::TempDir dir;
    const Golden c{"/dev/zero", {}, "User /dev/zero\n", Prompt, TooLong, 2};
    test_support::RunResult result = RunIn(dir, c);
    Check(c, result);
    ExpectSmallMemory(result, c.Name);
}

TEST(HostileInput, AFifoIsReadAsItComes) {
    test_support::TempDir dir;
    ASSERT_EQ(mkfifo((dir.Path + "/models.go").c_str(), 0600), 0);
    test_support::Run run;
    // Small pieces, so that lines arrive split across reads.
    run.WhileRunning = [&](pid_t child) {
        FeedFifo(dir.Path + "/models.go", child, [](int fd) { WriteInPieces(fd, Models, 7); });
    };
    const Golden c{"FIFO", {}, "User models.go\n", Prompt + TypicalOutput, "", 0};
    Check(c, RunIn(dir, c, run));
}

TEST(HostileInput, AnEndlessLineFromAFifoIsNotReadToItsEnd) {
    test_support::TempDir dir;
    ASSERT_EQ(mkfifo((dir.Path + "/a.go").c_str(), 0600), 0);
    const std::string chunk(1 << 16, 'x');
    std::size_t taken = 0;
    test_support::Run run;
    run.WhileRunning = [&](pid_t child) {
        FeedFifo(dir.Path + "/a.go", child, [&](int fd) {
            while (taken < static_cast<std::size_t>(OneGiB)) {
                std::size_t written = WriteInPieces(fd, chunk, chunk.size());
                taken += written;
                if (written < chunk.size()) break;  // the tool has closed it
            }
        });
    };
    const Golden c{"endless line", {}, "User a.go\n", Prompt, TooLong, 2};
    test_support::RunResult result = RunIn(dir, c, run);
    Check(c, result);
    ExpectSmallMemory(result, c.Name);
    // The line is over-long after 64 KiB; what the tool took beyond that is
    // at most its buffer and what the pipe held.
    EXPECT_LT(taken, std::size_t{4} << 20);
}

TEST(HostileInput, AFullPipeOnStandardOutputLosesNothing) {
    std::string file = "type User struct {\n";
    std::string list = "[";
    for (int i = 0; i < 50000; ++i) {
        std::string name = "Field" + std::to_string(i);
        file += "\t" + name + " int `ui:\"n," + name + "\"`\n";
        list += (i > 0 ? " {" : "{") + name + " int []}";
    }
    file += "}\n";
    std::string expected = Prompt;
    for (int i = 0; i < 50000; ++i) expected += "[Field" + std::to_string(i) + "]\n";
    expected += list + "]\n";

    test_support::TempDir dir;
    test_support::Run run;
    run.Stdout = test_support::OutputTo::PipeWithSlowReader;
    const Golden c{"full pipe", {{"a.go", file}}, "User a.go\n", expected, "", 0};
    test_support::RunResult result = RunIn(dir, c, run);
    // Compared without printing a megabyte when they differ.
    EXPECT_EQ(test_support::FirstLine(result.Stderr), "");
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(result.Stdout.size(), expected.size());
    EXPECT_TRUE(result.Stdout == expected) << "the output differs from what was written";
}

}  // namespace

namespace {

TEST(HostileInput, TextFromTheFileCannotActOnATerminal) {
    // Options that would set the window title, paint the screen red and
    // write the clipboard, and a name and type with raw escapes; on a pipe
    // they go out as they are, on a terminal escaped.
    const std::string file =
        "type User struct {\n"
        "\tTitle string `ui:\"t,\\x1b]2;TITLE\\x07,\\x1b[41m,\\x1b]52;c;aGk=\\x07\"`\n"
        "\tN\x1b[31m int\xc2\x9b `ui:\"n,\\u202eevil\"`\n"
        "}\n";
    const std::string raw =
        "[\x1b]2;TITLE\x07 \x1b[41m \x1b]52;c;aGk=\x07]\n"
        "[\u202eevil]\n"
        "[{Title string []} {N\x1b[31m int\xc2\x9b []}]\n";
    const std::string escaped =
        "[\\x1b]2;TITLE\\x07 \\x1b[41m \\x1b]52;c;aGk=\\x07]\n"
        "[\\u202eevil]\n"
        "[{Title string []} {N\\x1b[31m int\\u009b []}]\n";
    test_support::TempDir dir;
    dir.Write("a.go", file);
    Check({"through a pipe, byte for byte", {{"a.go", file}}, "User a.go\n", Prompt + raw, "", 0},
          RunIn(dir, {"", {{"a.go", file}}, "User a.go\n", "", "", 0}));
    EXPECT_EQ(test_support::Escaped(golden_run::ShownOnATerminal(dir, "User a.go\n", golden_run::Stream::Output)),
              test_support::Escaped(Prompt + escaped));
}

}  // namespace

namespace {

enum class InputFrom { Terminal, Pipe, File };

struct Typed {
    std::string Name;
    InputFrom From;
    std::string Stdin;
    std::string Unread;  // what the tool has left on its standard input when it ends
};

TEST(HostileInput, WordsTypedAfterThePathAreNotLeftForTheShell) {
    const std::vector<Typed> cases = {
        // At a terminal what is left of the line would be read by the
        // shell once the tool ends, and run as a command.
        {"a terminal, more words on the line", InputFrom::Terminal, "User models.go echo LEFTOVER\nNEXT\n", "NEXT\n"},
        {"a terminal, the path ends the line", InputFrom::Terminal, "User models.go\nNEXT\n", "NEXT\n"},
        {"a terminal, the words on two lines", InputFrom::Terminal, "User\nmodels.go echo LEFTOVER\nNEXT\n", "NEXT\n"},
        // Through a pipe or a file, the program that reads on gets all
        // that follows the white space after the path.
        {"a pipe", InputFrom::Pipe, "User models.go echo LEFTOVER\nNEXT\n", "echo LEFTOVER\nNEXT\n"},
        {"a pipe, the path ends the line", InputFrom::Pipe, "User models.go\nNEXT\n", "NEXT\n"},
        {"a file", InputFrom::File, "User models.go echo LEFTOVER\nNEXT\n", "echo LEFTOVER\nNEXT\n"},
    };
    for (const Typed& c : cases) {
        test_support::TempDir dir;
        dir.Write("models.go", Models);
        int in = -1;
        int master = -1;
        if (c.From == InputFrom::Terminal) {
            // A pseudo-terminal in its usual line mode: the lines are typed
            // on the master side before the tool starts.
            master = posix_openpt(O_RDWR | O_NOCTTY);
            ASSERT_GE(master, 0) << c.Name;
            ASSERT_EQ(grantpt(master), 0) << c.Name;
            ASSERT_EQ(unlockpt(master), 0) << c.Name;
            in = open(ptsname(master), O_RDWR | O_NOCTTY);
            ASSERT_GE(in, 0) << c.Name;
            ASSERT_EQ(write(master, c.Stdin.data(), c.Stdin.size()), static_cast<ssize_t>(c.Stdin.size())) << c.Name;
        } else if (c.From == InputFrom::Pipe) {
            in = test_support::PipeHolding(c.Stdin);
        } else {
            // The tool and the test share the file's offset.
            in = open(dir.Write("stdin", c.Stdin).c_str(), O_RDONLY);
            ASSERT_GE(in, 0) << c.Name;
        }
        int out = open((dir.Path + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open("/dev/null", O_WRONLY);
        pid_t child = golden_run::StartWithStreams(dir.Path, in, out, err);
        close(out);
        close(err);
        ASSERT_GT(child, 0) << c.Name;
        EXPECT_EQ(golden_run::ExitStatusOf(child), 0) << c.Name;
        EXPECT_EQ(test_support::ReadWholeFile(dir.Path + "/stdout"), Prompt + TypicalOutput) << c.Name;
        EXPECT_EQ(test_support::Escaped(test_support::Remaining(in)), test_support::Escaped(c.Unread)) << c.Name;
        close(in);
        if (master >= 0) close(master);
    }
}

}  // namespace
