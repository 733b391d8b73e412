// How a failing run reports: every faulty line of the struct after the
// first, in order and within limits, each as it was read with its number;
// the path shown safely; each diagnostic in one piece when runs share
// standard error; and a run that ends as a failure should, at once, in
// time linear in what it reads, whatever reads its standard error.

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "golden_file.h"
#include "golden_run.h"
#include "report_cases.h"
#include "support/test_support.h"
#include "syscall_trace.h"

namespace {

using namespace std::string_literals;
using golden_run::Prompt;

using report_cases::ExpectReports;
using report_cases::Filler;
using report_cases::JsonOnlyField;
using report_cases::Source;
using report_cases::StructOf;

TEST(FailurePath, ReportsEveryFaultyLineOfTheStruct) {
    // 25 fields, each with ui misspelt its own way, so that each has a help
    // of its own: the first, 20 more, and a count of the rest.
    const std::vector<std::string> slips = {"iu",      "yi",      "hi",      "ji",      "7i",     "8i",      "ii",
                                            "uo",      "uj",      "uk",      "ul",      "u8",     "u9",      "u1",
                                            "uu",      "uii",     "uui",     "u",       "i",      "\u00fci", "\u00fai",
                                            "\u00f9i", "\u00fbi", "u\u00ed", "u\u00ec", "u\u00ee"};
    std::vector<std::string> many;
    for (int i = 1; i <= 25; ++i) many.push_back("\tF" + std::to_string(i) + " string `" + slips[i - 1] + ":\"x\"`");
    // And 25 without a ui entry, the same fault with the same help: the
    // first in full, the others listed.
    std::vector<std::string> jsonOnly;
    for (int i = 1; i <= 25; ++i) jsonOnly.push_back(JsonOnlyField(i));

    // Faults among good lines, after enough lines that the search skips
    // whole buffers; a line holding "type" is never read, and the faults
    // keep their order.
    const int filler = 30000;
    const std::string mixed =
        Filler(filler) + StructOf({JsonOnlyField(1), "\tA int `ui:\"number\"`", "\tT types.T `json:\"t\"`",
                                   JsonOnlyField(2), "\tB int `ui:\"x,y\"`", JsonOnlyField(3)});

    const std::string tooLong = std::string(70000, 'x');
    // 1 + 20 shown, 3 more, and then a line too long: how many more is not
    // known, only a least.
    std::vector<std::string> manyThenLong(many.begin(), many.begin() + 24);
    manyThenLong.push_back(tooLong);
    manyThenLong.push_back("\tF26 string `" + slips[25] + ":\"x\"`");
    // The first faulty line's braces count: it closes the struct, and the
    // struct after it is never read.
    const std::string closedByTheFault =
        "type User struct {\n\tA int `ui:\"a\"`\n} `json:\"x\"`\ntype Other struct {\n" + JsonOnlyField(2) + "\n}\n";
    // Each brace of a line counts, in the search for further faults too.
    const std::string nested = StructOf(
        {JsonOnlyField(1), "\tPair struct { Inner struct {", JsonOnlyField(2), "\t}", "\t}", JsonOnlyField(3)});
    // A later line is trimmed as the first is: a commented-out field line
    // gets the hint of one.
    const std::string commentedOut = StructOf({JsonOnlyField(1), "\t// Old string `json:\"old\"`"});
    // One more than are shown, counted in the singular.
    std::vector<std::string> oneMore(many.begin(), many.begin() + 22);
    std::vector<std::string> oneMoreThenLong = oneMore;
    oneMoreThenLong.push_back(tooLong);
    ExpectReports({
        {"one more than are shown", StructOf(oneMore), ""},
        {"one more than are shown, then a line too long", StructOf(oneMoreThenLong), ""},
        {"a line too long after 1 + 23 faults: at least how many more", StructOf(manyThenLong), ""},
        {"a first fault on the closing line, another struct after it", closedByTheFault, "[]\n"},
        {"two opening braces on a line after a fault", nested, ""},
        {"a commented-out faulty line after a fault", commentedOut, ""},
        // The line feeds before the faulty line are counted 16 at a time;
        // a run of them longer than a count of 255 must not wrap.
        {"5,000 empty lines before the fault", std::string(5000, '\n') + StructOf({JsonOnlyField(1)}), ""},
        {"1 + 20 diagnostics, then how many more", StructOf(many), ""},
        {"25 fields with the same fault and help, listed", StructOf(jsonOnly), ""},
        {"faults among good lines, in file order", mixed, ""},
        {"from a FIFO fed in pieces, only the first fault", mixed, "", Source::FifoInPieces},
        {"a line too long ends the search", StructOf({JsonOnlyField(1), tooLong, JsonOnlyField(2)}), ""},
        {"a struct never closed", StructOf({JsonOnlyField(1), JsonOnlyField(2)}, false), ""},
        {"nothing after the closing brace is examined",
         StructOf({JsonOnlyField(1)}) + "type Other struct {\n" + JsonOnlyField(2) + "\n}\n", ""},
        {"the options before the first fault stay, no options after it",
         StructOf({"\tA int `ui:\"number,min=0\"`", JsonOnlyField(1), "\tB int `ui:\"x,y\"`"}), "[min=0]\n"},
        {"a first fault that is a line too long has nothing after it", StructOf({tooLong, JsonOnlyField(1)}), ""},
        // The search for further faults stops at the closing brace, without
        // reading on.
        {"a line too long after the struct's end says nothing", StructOf({JsonOnlyField(1)}) + tooLong + "\n", ""},
    });
}

TEST(FailurePath, SaysWhichLineTheStructWasTakenFrom) {
    // The header is the first line that holds the name, "type" and
    // "struct": when it is not the struct's own declaration, a note after
    // the first diagnostic shows it, numbered however far it is.
    std::vector<std::string> longStruct = {JsonOnlyField(1)};
    for (int i = 0; i < 8000; ++i) longStruct.push_back("\tGood" + std::to_string(i) + " int");
    std::string farHeader = Filler(5000) + "type UserProfile struct {\n";
    for (std::size_t i = 1; i < longStruct.size(); ++i) farHeader += longStruct[i] + "\n";
    farHeader += JsonOnlyField(1) + "\n}\n";
    ExpectReports({
        {"another struct whose name holds the name", "type UserProfile struct {\n" + JsonOnlyField(1) + "\n}\n", ""},
        {"a comment", "// A User is a struct type {\n" + JsonOnlyField(1) + "\n}\n", ""},
        {"far from the fault", farHeader, ""},
        {"far from the fault, from a FIFO", farHeader, "", Source::FifoInPieces},
        {"the struct's own declaration, generic", "type User[T any] struct {\n" + JsonOnlyField(1) + "\n}\n", ""},
        // The note names the line of the declaration that comes later, found
        // in the struct's lines or after them; a FIFO is not read on.
        {"the declaration after the struct",
         "type UserProfile struct {\n" + JsonOnlyField(1) + "\n}\n" + Filler(3) + "type User struct {\n\tA int\n}\n",
         ""},
        {"the declaration after the struct, from a FIFO",
         "type UserProfile struct {\n" + JsonOnlyField(1) + "\n}\ntype User struct {\n\tA int\n}\n", "",
         Source::FifoInPieces},
        {"the declaration among the struct's lines",
         "// User is a struct type {\n" + JsonOnlyField(1) + "\n\ttype User struct {\n" + JsonOnlyField(2) + "\n}\n",
         ""},
    });
}

// A path with bytes that could act on a terminal, as the file's name:
// the panic line keeps it as typed, the location line shows it escaped.
struct PathCase {
    std::string Name;
    std::string FileName;
    bool TagFails;  // the file exists and its tag fails; else the open fails
};

TEST(FailurePath, ShowsThePathSafelyButKeepsItInThePanicLine) {
    const std::vector<PathCase> cases = {
        {"ESC, tag", "a\x1b[31m.go", true},      {"U+202E, tag", "a\u202egp.go", true},
        {"U+009B, tag", "a\u009b2J.go", true},   {"ESC, open", "b\x1b[31m.go", false},
        {"U+202E, open", "b\u202egp.go", false}, {"NUL, open", "a\0.go"s, false},
    };
    for (const PathCase& c : cases) {
        test_support::TempDir dir;
        if (c.TagFails) dir.Write(c.FileName, StructOf({"\tA int ``"}));
        dir.Write("a.go", "");  // what the path cut at its NUL would name
        test_support::Run run;
        run.WorkingDirectory = dir.Path;
        run.Emulator = golden_run::Emulator;
        run.Stdin = "User " + c.FileName + "\n";
        test_support::RunResult result = test_support::RunProgram(golden_run::Binary, run);
        golden_file::ExpectStderr(c.Name, result.Stderr);
        EXPECT_EQ(result.ExitStatus, 2) << c.Name;
    }
}

TEST(FailurePath, ThePanicLineShowsThePathEscapedOnATerminal) {
    // A path that would set the terminal's title, write its clipboard and
    // clear its screen: a pipe gets it as typed, as the test above shows,
    // and a terminal escaped, as the location lines show it.
    const std::string path =
        "a\x1b]2;TITLE\x07"
        "b\x1b]52;c;aGk=\x07"
        "c\x1b[2J.go";
    test_support::TempDir dir;
    golden_file::ExpectStderr("a missing file",
                              golden_run::ShownOnATerminal(dir, "User " + path + "\n", golden_run::Stream::Error));
    std::filesystem::create_directory(dir.Path + "/" + path);
    golden_file::ExpectStderr("a directory",
                              golden_run::ShownOnATerminal(dir, "User " + path + "\n", golden_run::Stream::Error));
    // Escaped whole however long: the panic line keeps every byte of it.
    const std::string longPath = std::string(300, 'x') + "\x1b[2J.go";
    golden_file::ExpectStderr("a file name too long",
                              golden_run::ShownOnATerminal(dir, "User " + longPath + "\n", golden_run::Stream::Error));
}

using golden_run::ExitStatusOf;
using golden_run::LinesOf;
using golden_run::ReadToEnd;

pid_t Start(const test_support::TempDir& dir, int in, int out, int err) {
    return golden_run::StartWithStreams(dir.Path, in, out, err);
}

TEST(FailurePath, NothingFollowsAPanicLineThatCouldNotBeWritten) {
    if (!syscall_trace::CanTrace()) GTEST_SKIP() << "the failing write is made with ptrace, on the tool itself";
    test_support::TempDir dir;
    dir.Write("a.go", StructOf({JsonOnlyField(1), JsonOnlyField(2)}));
    int in = open(dir.Write("stdin", "User a.go\n").c_str(), O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    int err = open((dir.Path + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The first write to standard error fails, as on a full disk.
    bool failed = false;
    int status = syscall_trace::RunTraced(dir.Path, in, out, err, [&](const syscall_trace::Syscall& call) {
        bool toStandardError = (call.Number == SYS_write || call.Number == SYS_writev) && call.Arguments[0] == 2;
        if (failed || !toStandardError) return 0;
        failed = true;
        return ENOSPC;
    });
    EXPECT_EQ(status, 2);
    close(in);
    close(out);
    close(err);
    EXPECT_EQ(test_support::ReadWholeFile(dir.Path + "/stderr"), "");
}

TEST(FailurePath, EveryDiagnosticOfParallelRunsWithLongPathsStaysWhole) {
    // A path of about 4,000 bytes, near PATH_MAX: its location line is shortened so that
    // the diagnostic fits one atomic write to a pipe. Half the runs fail on
    // a tag, half on the open of a missing file by an equally long path.
    const int Runs = test_support::RunsWrapped() ? 20 : 200;
    test_support::TempDir dir;
    std::string longDir;
    for (int i = 0; i < 16; ++i) longDir += std::string(250, static_cast<char>('a' + i)) + "/";
    std::filesystem::create_directories(dir.Path + "/" + longDir);
    dir.Write(longDir + "a.go", StructOf({JsonOnlyField(1)}));
    const std::vector<std::string> stdins = {dir.Write("tag.in", "User " + longDir + "a.go\n"),
                                             dir.Write("open.in", "User " + longDir + "missing.go\n")};
    std::vector<std::vector<std::string>> alone;
    for (const std::string& stdinPath : stdins) {
        test_support::Run run;
        run.WorkingDirectory = dir.Path;
        run.Emulator = golden_run::Emulator;
        run.Stdin = test_support::ReadWholeFile(stdinPath);
        alone.push_back(LinesOf(test_support::RunProgram(golden_run::Binary, run).Stderr));
    }
    ASSERT_EQ(alone[0].size(), 5u);
    ASSERT_LE(alone[0][1].size() + alone[0][2].size() + alone[0][3].size() + alone[0][4].size() + 4,
              std::size_t{PIPE_BUF});
    EXPECT_NE(alone[0][1].find("/.../"), std::string::npos) << alone[0][1];
    ASSERT_EQ(alone[1].size(), 1u);

    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    int devNull = open("/dev/null", O_WRONLY);
    std::vector<pid_t> children;
    for (int i = 0; i < Runs; ++i) {
        int in = open(stdins[i % 2].c_str(), O_RDONLY);
        children.push_back(Start(dir, in, devNull, errors[1]));
        close(in);
    }
    close(errors[1]);
    close(devNull);
    std::string shared = ReadToEnd(errors[0]);
    close(errors[0]);
    for (pid_t child : children) EXPECT_EQ(ExitStatusOf(child), 2);

    // Each location line is followed by its echo, marker and help; a panic line
    // may stand between runs' diagnostics, never inside one.
    std::vector<std::string> lines = LinesOf(shared);
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ++seen[lines[i]];
        if (lines[i] != alone[0][1]) continue;
        ASSERT_LT(i + 3, lines.size());
        EXPECT_EQ(lines[i + 1], alone[0][2]) << "after the location line " << i;
        EXPECT_EQ(lines[i + 2], alone[0][3]) << "after the location line " << i;
        EXPECT_EQ(lines[i + 3], alone[0][4]) << "after the location line " << i;
    }
    for (const std::vector<std::string>& kind : alone) {
        for (const std::string& line : kind) EXPECT_EQ(seen[line], Runs / 2) << line.substr(0, 80);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(FailurePath, ARunFromAPipeEndsAtItsFirstFault) {
    // The file is a FIFO whose writer never stops: after the faulty line
    // come good lines without end, and the struct never closes. The run
    // must end at the fault, not read on for further faults.
    test_support::TempDir dir;
    const std::string fifo = dir.Path + "/a.go";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    test_support::Run run = report_cases::RunIn(dir);
    run.Stdin = "User a.go\n";
    bool stoppedByTheTool = false;
    run.WhileRunning = [&](pid_t child) {
        golden_run::FeedFifo(fifo, child, [&](int fd) {
            const std::string start = StructOf({JsonOnlyField(1)}, false);
            const std::string more(4096, '\n');
            if (test_support::WriteInPieces(fd, start, start.size()) != start.size()) return;
            // Until the tool has gone, or for far longer than it needs.
            for (int i = 0; i < 200000; ++i) {
                if (test_support::WriteInPieces(fd, more, more.size()) != more.size()) {
                    stoppedByTheTool = true;
                    return;
                }
            }
        });
    };
    test_support::RunResult result = test_support::RunProgram(golden_run::Binary, run);
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_TRUE(stoppedByTheTool) << "the tool read 800 MiB after its first fault";
    EXPECT_EQ(result.Stderr, golden_file::ExpectStderr("an endless FIFO", result.Stderr));
}

TEST(FailurePath, AReaderOfStandardErrorThatLeavesEndsOnlyTheReport) {
    // As `2>&1 >/dev/null | head -n 1`: the reader takes the panic line and
    // goes; the report after it fails to be written, and the run still ends
    // with the exit status of a failure, not by SIGPIPE.
    test_support::TempDir dir;
    std::vector<std::string> many;
    for (int i = 1; i <= 25; ++i) many.push_back(JsonOnlyField(i));
    // A long name, which each report repeats: they overflow the pipe's
    // 4,096 bytes many times over, so the tool writes on after the reader
    // has gone.
    const std::string name = std::string(200, 'n') + ".go";
    dir.Write(name, StructOf(many));
    int in = open(dir.Write("stdin", "User " + name + "\n").c_str(), O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    // The tool must not hold the read end itself, or it would never meet
    // a pipe without a reader.
    int errors[2];
    ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
    ASSERT_GE(fcntl(errors[1], F_SETPIPE_SZ, 4096), 4096);
    pid_t child = Start(dir, in, out, errors[1]);
    ASSERT_GT(child, 0);
    close(in);
    close(out);
    close(errors[1]);
    std::string firstLine;
    for (char c = 0; c != '\n' && read(errors[0], &c, 1) == 1;) firstLine += c;
    close(errors[0]);
    EXPECT_EQ(firstLine, "panic: tag does not exist\n");
    EXPECT_EQ(ExitStatusOf(child), 2);
}

TEST(FailurePath, TakesTimeLinearInWhatItReads) {
    // Tags near the line limit, each shape on 100 lines beside its twin
    // mended: a value left open before 65,000 spaces once made the mend
    // look at all the spaces after each; a long key was read in full, a
    // character at a time, to be shortened in the explanation; and every
    // faulty line was described in full, a list entry as much as the line
    // shown, each walk over the tag decoding its text again. A tag of
    // thousands of keys without ui had each key looked at for a mend that
    // no help line could hold, a key of it was decoded whole for spaces
    // that only its ends could hold, and a value left open before the next
    // key was looked over for its quotes a byte at a time.
    if (test_support::RunsWrapped()) GTEST_SKIP() << "timed natively, not under a wrapper";
    auto times = [](std::string_view text, std::size_t count) {
        std::string repeated;
        for (std::size_t i = 0; i < count; ++i) repeated += text;
        return repeated;
    };
    const std::string spaces(65000, ' ');
    const std::string key(65000, 'k');
    const std::string marks = times("\xcc\x81", 32500);  // U+0301, a combining mark
    const std::string wide = times("\xe4\xb8\x80", 21600);
    std::string keys;
    for (int i = 0; i < 5499; ++i) keys += "k" + std::to_string(i) + ":\"v\" ";
    const std::string uiKeys = times("Ui:\"v\" ", 8999);
    struct Shape {
        std::string Name;
        std::string Faulty;
        std::string Mended;
    };
    const std::vector<Shape> shapes = {
        {"a value left open before spaces", "ui:\"text" + spaces, "ui:\"text" + spaces + "\""},
        {"a long key without its colon", key + "=\"x\" ui:\"x\"", key + ":\"x\" ui:\"x\""},
        {"a key of combining marks", marks + "=\"x\" ui:\"x\"", marks + ":\"x\" ui:\"x\""},
        {"a key of wide characters", wide + "=\"x\" ui:\"x\"", wide + ":\"x\" ui:\"x\""},
        {"a json value of combining marks", "json:\"" + marks + "\",ui:\"x\"", "json:\"" + marks + "\" ui:\"x\""},
        {"a key of combining marks in a tag without ui", marks + ":\"x\"", marks + ":\"x\" ui:\"x\""},
        {"many keys, none of them ui", keys + "k5499:\"v\"", keys + "ui:\"v\""},
        {"many keys of ui in another case", uiKeys + "Ui:\"v\"", "ui:\"v\" " + uiKeys},
        {"a long value left open before the next key", "json:\"" + std::string(65000, 'x') + " ui:\"x\"",
         "json:\"" + std::string(64999, 'x') + "\" ui:\"x\""},
    };
    test_support::TempDir dir;
    // The quickest of a few runs, which a loaded machine slows the least.
    auto timed = [&](const std::string& stdinText, int* exitStatus) {
        double quickest = 1e9;
        for (int run = 0; run < 3; ++run) {
            test_support::Run program = report_cases::RunIn(dir);
            program.Stdin = stdinText;
            auto start = std::chrono::steady_clock::now();
            *exitStatus = test_support::RunProgram(golden_run::Binary, program).ExitStatus;
            quickest =
                std::min(quickest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return quickest;
    };
    for (const Shape& shape : shapes) {
        std::vector<std::string> faulty;
        std::vector<std::string> mended;
        for (int i = 1; i <= 100; ++i) {
            faulty.push_back("\tF" + std::to_string(i) + " int `" + shape.Faulty + "`");
            mended.push_back("\tF" + std::to_string(i) + " int `" + shape.Mended + "`");
        }
        dir.Write("faulty.go", StructOf(faulty));
        dir.Write("mended.go", StructOf(mended));
        int status = -1;
        double success = timed("User mended.go\n", &status);
        EXPECT_EQ(status, 0) << shape.Name;
        double failure = timed("User faulty.go\n", &status);
        EXPECT_EQ(status, 2) << shape.Name;
        // A few times the successful run on a linear path, some forty times
        // it where each line is read over and over: the bound leaves room
        // for a loaded machine and a sanitizer.
        EXPECT_LT(failure, 0.03 + 15 * success)
            << shape.Name << ": the failing run took " << failure << " s, the successful one " << success << " s";
    }
}

TEST(FailurePath, FailingAndSuccessfulRunsNeedNoMoreThan64KiBOfStack) {
    if (test_support::RunsWrapped() || !golden_run::Emulator.empty()) {
        GTEST_SKIP() << "the stack measured is the tool's own, natively and without a wrapper";
    }
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's runtime takes stack of its own";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's runtime takes stack of its own";
#endif
#endif
    test_support::TempDir dir;
    dir.Write("models.go", test_support::ReadWholeFile(golden_run::Fixtures + "/models.go"));
    std::vector<std::string> many;
    for (int i = 1; i <= 25; ++i) many.push_back(JsonOnlyField(i));
    dir.Write("tags.go", StructOf(many));
    dir.Write("slips.go",
              StructOf({"\tA int `json:\"x\"\uff0cui:\"text\"`", "\tB int `json:\"name,ui:text\"`",
                        "\tC int `ui:\"text\",required`", "\tD int `ui = \"text\"`", "\tE int `ui:\"text json:\"e\"`",
                        "\tF int `uii:\"text\"`", "\tG int `ui:\"text" + std::string(60000, ' ') + "`"}));
    dir.Write("long.go", StructOf({std::string(70000, 'x')}));
    dir.Write("other.go", "type SignupForm struct {\n" + JsonOnlyField(1) + "\n}\n");
    struct Case {
        std::string Stdin;
        int ExitStatus;
    };
    const std::vector<Case> cases = {{"User models.go\n", 0}, {"User tags.go\n", 2},  {"User slips.go\n", 2},
                                     {"User long.go\n", 2},   {"Form other.go\n", 2}, {"User missing.go\n", 2},
                                     {"User .\n", 2}};
    for (const Case& c : cases) {
        test_support::Run run = report_cases::RunIn(dir);
        run.Stdin = c.Stdin;
        const test_support::RunResult unlimited = test_support::RunProgram(golden_run::Binary, run);
        run.StackLimit = 64 * 1024;
        run.FixedAddresses = true;
        const test_support::RunResult limited = test_support::RunProgram(golden_run::Binary, run);
        EXPECT_EQ(unlimited.ExitStatus, c.ExitStatus) << c.Stdin;
        EXPECT_EQ(limited.ExitStatus, c.ExitStatus) << c.Stdin;
        EXPECT_EQ(limited.Stdout, unlimited.Stdout) << c.Stdin;
        EXPECT_EQ(limited.Stderr, unlimited.Stderr) << c.Stdin;
    }
}

}  // namespace

namespace {

using syscall_trace::Syscall;

bool IsWriteToStandardError(const Syscall& call) {
    return (call.Number == SYS_write || call.Number == SYS_writev) && call.Arguments[0] == 2;
}

// A traced run of the tool on the file a.go in dir, asked for User, with
// its standard output thrown away.
struct Traced {
    int ExitStatus = -1;
    std::string Stderr;
};

// The hook sees the system calls of the tool's own run, from the prompt on:
// not those of a dynamic loader, which reads libraries with pread too.
Traced RunTracedOn(const test_support::TempDir& dir, const syscall_trace::Hook& hook) {
    int in = open(dir.Write("stdin", "User a.go\n").c_str(), O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    int err = open((dir.Path + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Traced traced;
    bool prompted = false;
    traced.ExitStatus = syscall_trace::RunTraced(dir.Path, in, out, err, [&](const Syscall& call) {
        prompted = prompted || ((call.Number == SYS_write || call.Number == SYS_writev) && call.Arguments[0] == 1);
        return prompted ? hook(call) : 0;
    });
    close(in);
    close(out);
    close(err);
    traced.Stderr = test_support::ReadWholeFile(dir.Path + "/stderr");
    return traced;
}

// Writes contents over the start of the file, in place.
void RewriteInPlace(const std::string& path, const std::string& contents) {
    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, contents.data(), contents.size(), 0), static_cast<ssize_t>(contents.size()));
    close(fd);
}

TEST(FailurePath, ReadsTheFileOnceInOrder) {
    if (!syscall_trace::CanTrace()) GTEST_SKIP() << "the system calls are seen with ptrace";
    // Faults far into the file and far apart: every line is numbered as
    // it is read, and nothing is read again.
    std::vector<std::string> longStruct = {JsonOnlyField(1)};
    for (int i = 0; i < 8000; ++i) longStruct.push_back("\tGood" + std::to_string(i) + " int");
    longStruct.push_back(JsonOnlyField(2));
    test_support::TempDir dir;
    dir.Write("a.go", Filler(100000) + StructOf(longStruct));
    std::vector<long> seen;
    Traced traced = RunTracedOn(dir, [&](const Syscall& call) {
        seen.push_back(call.Number);
        return 0;
    });
    EXPECT_EQ(traced.ExitStatus, 2);
    EXPECT_EQ(traced.Stderr, golden_file::ExpectStderr("two faults far apart", traced.Stderr));
    for (long number : {static_cast<long>(SYS_pread64), static_cast<long>(SYS_lseek), static_cast<long>(SYS_preadv)}) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), number), 0) << "system call " << number;
    }
}

TEST(FailurePath, ReportsEachLineAsItWasRead) {
    if (!syscall_trace::CanTrace()) GTEST_SKIP() << "the file is changed and its reads failed under ptrace";
    struct Case {
        std::string Name;
        std::string File;
        // Called at each system call with its count of writes to standard
        // error so far; gives an errno to fail it with.
        std::function<int(const test_support::TempDir&, const Syscall&, int writes)> Act;
    };
    // Two faults in the first read's bytes, and a struct that goes on far
    // beyond them.
    std::vector<std::string> longStruct = {JsonOnlyField(1), "\tA int `ui:\"a\"`", JsonOnlyField(2)};
    for (int i = 0; i < 8000; ++i) longStruct.push_back("\tGood" + std::to_string(i) + " int");
    longStruct.push_back(JsonOnlyField(3));
    const std::string file = StructOf(longStruct);
    std::string shifted = file;
    shifted.replace(file.find("A int"), 5, "A\nint");
    // The struct closes at the very end of the first read, after a fault:
    // the line after its closing brace would need a read of its own.
    std::string closedAtTheBuffersEnd = StructOf({JsonOnlyField(1)});
    closedAtTheBuffersEnd.insert(0, std::string(65536 - closedAtTheBuffersEnd.size(), '\n'));
    closedAtTheBuffersEnd += Filler(1000);
    const std::vector<Case> cases = {
        {"rewritten after the panic line, a line feed more before the second fault", file,
         [&](const test_support::TempDir& dir, const Syscall& call, int writes) {
             if (IsWriteToStandardError(call) && writes == 1) RewriteInPlace(dir.Path + "/a.go", shifted);
             return 0;
         }},
        {"cut after the panic line", file,
         [](const test_support::TempDir& dir, const Syscall& call, int writes) {
             if (IsWriteToStandardError(call) && writes == 1) {
                 EXPECT_EQ(truncate((dir.Path + "/a.go").c_str(), 100), 0);
             }
             return 0;
         }},
        {"a read fails in the search for further faults", file,
         [](const test_support::TempDir&, const Syscall& call, int writes) {
             return writes > 0 && call.Number == SYS_read && call.Arguments[0] == 3 ? EIO : 0;
         }},
        {"reads fail after the struct has closed", closedAtTheBuffersEnd,
         [](const test_support::TempDir&, const Syscall& call, int writes) {
             return writes > 0 && call.Number == SYS_read && call.Arguments[0] == 3 ? EIO : 0;
         }},
    };
    for (const Case& c : cases) {
        test_support::TempDir dir;
        dir.Write("a.go", c.File);
        int writes = 0;
        Traced traced = RunTracedOn(dir, [&](const Syscall& call) {
            if (IsWriteToStandardError(call)) ++writes;
            return c.Act(dir, call, writes);
        });
        EXPECT_EQ(traced.ExitStatus, 2) << c.Name;
        EXPECT_EQ(traced.Stderr, golden_file::ExpectStderr(c.Name, traced.Stderr)) << c.Name;
    }
}

}  // namespace

namespace {

TEST(FailurePath, AStructWithoutUiEntriesIsSaidInAFewLines) {
    // A struct made for JSON alone, as many are: every field is named, the
    // help is given once, and the report is a screen's part, not a page.
    const std::vector<std::string> names = {"Path",      "Version",    "Query",    "Versions", "Replace", "Time",
                                            "Update",    "Main",       "Indirect", "Dir",      "GoMod",   "GoVersion",
                                            "Retracted", "Deprecated", "Error",    "Origin",   "Reuse"};
    std::vector<std::string> fields;
    for (const std::string& name : names) {
        fields.push_back("\t" + name + " string `json:\"" + (name.size() % 2 == 0 ? "" : name) + ",omitempty\"`");
    }
    test_support::TempDir dir;
    dir.Write("a.go", StructOf(fields));
    test_support::Run run = report_cases::RunIn(dir);
    run.Stdin = "User a.go\n";
    test_support::RunResult result = test_support::RunProgram(golden_run::Binary, run);
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Stderr, golden_file::ExpectStderr("seventeen fields tagged for json only", result.Stderr));
    std::vector<std::string> lines = golden_run::LinesOf(result.Stderr);
    EXPECT_LE(lines.size(), 30u);
    EXPECT_LE(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("help: "); }),
              3);
    // The first in its echo, the others each in a line of the list.
    for (const std::string& name : names) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.ends_with(" | " + name) || line.find(" |     " + name + " string") != std::string::npos;
        })) << name;
    }
}

}  // namespace
