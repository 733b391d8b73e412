// How a failing run reports: every faulty line of the struct after the
// first, in order and within limits; the path shown safely; each diagnostic
// in one piece when runs share standard error; and a line number only when
// the file still holds the line that was scanned.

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

#include <cerrno>
#include <cstdlib>
#include <filesystem>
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
using report_cases::JsonOnlyReport;
using report_cases::Source;
using report_cases::StructOf;

TEST(FailurePath, ReportsEveryFaultyLineOfTheStruct) {
    // 25 fields without a ui entry: the first, 20 more, and a count of the rest.
    std::vector<std::string> many;
    for (int i = 1; i <= 25; ++i) many.push_back(JsonOnlyField(i));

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
    manyThenLong.push_back(JsonOnlyField(26));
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
        {"faults among good lines, in file order", mixed, ""},
        {"the same from a FIFO fed in pieces", mixed, "", Source::FifoInPieces},
        {"a line too long ends the search", StructOf({JsonOnlyField(1), tooLong, JsonOnlyField(2)}), ""},
        {"a struct never closed", StructOf({JsonOnlyField(1), JsonOnlyField(2)}, false), ""},
        {"nothing after the closing brace is examined",
         StructOf({JsonOnlyField(1)}) + "type Other struct {\n" + JsonOnlyField(2) + "\n}\n", ""},
        {"the options before the first fault stay, no options after it",
         StructOf({"\tA int `ui:\"number,min=0\"`", JsonOnlyField(1), "\tB int `ui:\"x,y\"`"}), "[min=0]\n"},
        {"a first fault that is a line too long has nothing after it", StructOf({tooLong, JsonOnlyField(1)}), ""},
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
        {"far from the fault, in a file read again", farHeader, ""},
        {"far from the fault, from a FIFO", farHeader, "", Source::FifoInPieces},
        {"the struct's own declaration, generic", "type User[T any] struct {\n" + JsonOnlyField(1) + "\n}\n", ""},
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
}

using golden_run::ExitStatusOf;
using golden_run::LinesOf;
using golden_run::ReadToEnd;

pid_t Start(const test_support::TempDir& dir, int in, int out, int err) {
    return golden_run::StartWithStreams(dir.Path, in, out, err);
}

TEST(FailurePath, GivesNoLineNumberForAFileChangedWhileItWasRead) {
    // The tool reads the whole struct in its second read, so that it reads
    // the file again for the line number. It then blocks on a ui line too
    // long for the pipe of its standard output, and while it waits the file
    // is rewritten with one more line at its top: read again, it no longer
    // holds the faulty line where the scan read it.
    test_support::TempDir dir;
    const std::string uiLine = "\tA int `ui:\"x," + std::string(20000, 'o') + "\"`";
    const std::string file = Filler(4000) + StructOf({uiLine, JsonOnlyField(1)});
    dir.Write("a.go", file);
    std::string stdinPath = dir.Write("stdin", "User a.go\n");
    int in = open(stdinPath.c_str(), O_RDONLY);
    int err = open((dir.Path + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // Far less than the ui line, which cannot all go in before it is read.
    ASSERT_GE(fcntl(out[0], F_SETPIPE_SZ, 8192), 8192);
    pid_t child = Start(dir, in, out[1], err);
    ASSERT_GT(child, 0);
    close(out[1]);
    close(in);
    close(err);

    // Once the pipe holds more than the prompt, the tool is writing the ui
    // line, after the whole struct was read and before its faulty line is
    // examined.
    int waiting = 0;
    for (;; ++waiting) {
        ASSERT_LT(waiting, 60000) << "the tool never wrote its ui line";
        int queued = 0;
        ASSERT_EQ(ioctl(out[0], FIONREAD, &queued), 0);
        if (static_cast<std::size_t>(queued) > Prompt.size()) break;
        usleep(1000);
    }
    dir.Write("a.go", "// one more line\n" + file);
    std::string stdoutText = ReadToEnd(out[0]);
    close(out[0]);
    EXPECT_EQ(ExitStatusOf(child), 2);
    EXPECT_EQ(stdoutText, Prompt + "[" + std::string(20000, 'o') + "]\n");
    EXPECT_EQ(test_support::ReadWholeFile(dir.Path + "/stderr"),
              "panic: tag does not exist\n"
              "a.go: this struct tag has no ui entry (its keys: \"json\"); every tagged field needs one, such as "
              "ui:\"text\"\n"
              "      |     F1 string `json:\"f\"`\n"
              "      |               ^~~~~~~~~~\n"
              "help: add a ui entry: `json:\"f\" ui:\"text\"`\n"
              "note: the file changed while it was read, so the number of this line is not known\n");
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

// Writes contents over the start of the file, in place: same file, new times.
void RewriteInPlace(const std::string& path, const std::string& contents) {
    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, contents.data(), contents.size(), 0), static_cast<ssize_t>(contents.size()));
    close(fd);
}

// Gives the file a modification time long past, so that any rewrite during
// the run gives it another, however coarse the clock.
void DateInThePast(const std::string& path) {
    timespec times[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The diagnostic of JsonOnlyField(i) without its line's number, with the
// note that says why.
std::string UnnumberedReport(int i, const std::string& note, bool first = true) {
    std::string pad(13 + std::to_string(i).size(), ' ');
    return "a.go: this struct tag has no ui entry (its keys: \"json\")" + (first ? report_cases::NeedsUi : "") +
           "\n"
           "      |     F" +
           std::to_string(i) + " string `json:\"f\"`\n      | " + pad + "^~~~~~~~~~\n" +
           "help: add a ui entry: `json:\"f\" ui:\"text\"`\nnote: " + note + "\n";
}

const std::string Changed = "the file changed while it was read, so the number of this line is not known";

TEST(FailurePath, ThePanicLineGoesOutBeforeTheFileIsReadAgain) {
    if (!syscall_trace::CanTrace()) GTEST_SKIP() << "the order of the system calls is seen with ptrace";
    test_support::TempDir dir;
    dir.Write("a.go", Filler(100000) + StructOf({JsonOnlyField(1)}));
    int calls = 0;
    int panicLine = -1;
    int firstReread = -1;
    Traced traced = RunTracedOn(dir, [&](const Syscall& call) {
        ++calls;
        if (panicLine < 0 && IsWriteToStandardError(call)) panicLine = calls;
        if (firstReread < 0 && call.Number == SYS_pread64) firstReread = calls;
        return 0;
    });
    EXPECT_EQ(traced.ExitStatus, 2);
    EXPECT_EQ(traced.Stderr, "panic: tag does not exist\n" + JsonOnlyReport(1, 100002));
    ASSERT_GT(panicLine, 0);
    ASSERT_GT(firstReread, 0) << "a file this long is read again for the line's number";
    EXPECT_LT(panicLine, firstReread);
}

TEST(FailurePath, WhatStopsALineNumberIsSaid) {
    if (!syscall_trace::CanTrace()) GTEST_SKIP() << "the failing reads and the rewrites are made under ptrace";
    struct Case {
        std::string Name;
        std::string File;
        // Called at each system call with its count of writes to standard
        // error and of reads again so far; gives an errno to fail it with.
        std::function<int(const test_support::TempDir&, const Syscall&, int writes, int rereads)> Act;
        std::string Stderr;
    };
    const std::string farStruct = Filler(100000) + StructOf({JsonOnlyField(1)});
    // Same size, one line feed more before the struct: the faulty line's
    // bytes stay where they were, its number does not.
    std::string shifted = farStruct;
    shifted.replace(0, 17, "//\nfiller line 0\n");
    const std::string twoFaults = StructOf({JsonOnlyField(1), "\tA int `ui:\"a\"`", JsonOnlyField(2)});
    std::string twoFaultsShifted = twoFaults;
    twoFaultsShifted.replace(twoFaults.find("A int"), 5, "A\nint");
    // A fault, then more than a buffer of good lines, then another.
    std::vector<std::string> longStruct = {JsonOnlyField(1)};
    for (int i = 0; i < 8000; ++i) longStruct.push_back("\tGood" + std::to_string(i) + " int");
    longStruct.push_back(JsonOnlyField(2));
    const std::vector<Case> cases = {
        {"the first read again fails", farStruct,
         [](const test_support::TempDir&, const Syscall& call, int, int) {
             return call.Number == SYS_pread64 ? EIO : 0;
         },
         "panic: tag does not exist\n" +
             UnnumberedReport(1,
                              "the file could not be read again (input/output error), so the number of this "
                              "line is not known")},
        {"the file is cut while its lines are counted", farStruct,
         [](const test_support::TempDir& dir, const Syscall& call, int, int rereads) {
             if (call.Number == SYS_pread64 && rereads == 1) {
                 EXPECT_EQ(truncate((dir.Path + "/a.go").c_str(), 1000), 0);
             }
             return 0;
         },
         "panic: tag does not exist\n" + UnnumberedReport(1, Changed)},
        {"rewritten to the same size before the line, after the panic line", farStruct,
         [&](const test_support::TempDir& dir, const Syscall& call, int writes, int) {
             if (IsWriteToStandardError(call) && writes == 1) RewriteInPlace(dir.Path + "/a.go", shifted);
             return 0;
         },
         "panic: tag does not exist\n" + UnnumberedReport(1, Changed)},
        {"rewritten after the first diagnostic: the next is checked too", twoFaults,
         [&](const test_support::TempDir& dir, const Syscall& call, int writes, int) {
             if (IsWriteToStandardError(call) && writes == 2) RewriteInPlace(dir.Path + "/a.go", twoFaultsShifted);
             return 0;
         },
         "panic: tag does not exist\n" + JsonOnlyReport(1, 2) + UnnumberedReport(2, Changed, false)},
        {"a read fails in the search for further faults", StructOf(longStruct),
         [](const test_support::TempDir&, const Syscall& call, int writes, int) {
             return writes > 0 && call.Number == SYS_read && call.Arguments[0] == 3 ? EIO : 0;
         },
         "panic: tag does not exist\n" + JsonOnlyReport(1, 2) +
             "a.go: note: reading stopped (input/output error), so the struct's later lines are not checked\n"},
    };
    for (const Case& c : cases) {
        test_support::TempDir dir;
        dir.Write("a.go", c.File);
        DateInThePast(dir.Path + "/a.go");
        int writes = 0;
        int rereads = 0;
        Traced traced = RunTracedOn(dir, [&](const Syscall& call) {
            if (IsWriteToStandardError(call)) ++writes;
            if (call.Number == SYS_pread64) ++rereads;
            return c.Act(dir, call, writes, rereads);
        });
        EXPECT_EQ(traced.ExitStatus, 2) << c.Name;
        EXPECT_EQ(traced.Stderr, c.Stderr) << c.Name;
    }
}

}  // namespace

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

TEST(FailurePath, AFailingRunNeedsNoMoreStackThanASuccessfulOne) {
    if (Sanitized || test_support::RunsWrapped() || !golden_run::Emulator.empty()) {
        GTEST_SKIP() << "the stack measured is the tool's own, natively and without a sanitizer's runtime";
    }
    test_support::TempDir dir;
    dir.Write("models.go", test_support::ReadWholeFile(golden_run::Fixtures + "/models.go"));
    std::vector<std::string> many;
    for (int i = 1; i <= 25; ++i) many.push_back(JsonOnlyField(i));
    dir.Write("tags.go", StructOf(many));
    dir.Write("quotes.go", StructOf({"\tA int `ui:\u201ctext\u201d`", "\tB int `json:\"b\",ui:\"x\"`"}));
    dir.Write("far.go", Filler(10000) + StructOf({JsonOnlyField(1)}));
    dir.Write("long.go", StructOf({std::string(70000, 'x')}));
    dir.Write("other.go", "type SignupForm struct {\n" + JsonOnlyField(1) + "\n}\n");
    // Slips that the mends take each their own way.
    dir.Write("slips.go", StructOf({"\tA int `json:\"x\"\uff0cui:\"text\"`", "\tB int `json:\"name,ui:text\"`",
                                    "\tC int `ui:\"text\",required`", "\tD int `ui = \"text\"`",
                                    "\tE int `ui:\"text json:\"e\"`", "\tF int `uii:\"text\"`"}));
    const std::vector<std::string> failing = {"User tags.go\n",    "User quotes.go\n", "User slips.go\n",
                                              "User far.go\n",     "User long.go\n",   "Form other.go\n",
                                              "User missing.go\n", "User .\n"};
    // The stack is held to 8 KiB at fixed addresses, and an environment of
    // every size up to that takes its part of it: wherever the typical run
    // still ends, every failing run must end too, with its whole report.
    constexpr long Limit = 8192;
    auto runWith = [&](const std::string& stdinText, long stackLimit, std::size_t padding) {
        test_support::Run run = report_cases::RunIn(dir);
        run.Stdin = stdinText;
        run.StackLimit = stackLimit;
        run.FixedAddresses = true;
        run.Environment = std::vector<std::string>{"P=" + std::string(padding, 'x')};
        return test_support::RunProgram(golden_run::Binary, run);
    };
    const std::string typical = runWith("User models.go\n", -1, 0).Stdout;
    std::vector<std::string> reports;
    for (const std::string& stdinText : failing) reports.push_back(runWith(stdinText, -1, 0).Stderr);
    int typicalEnds = 0;
    for (std::size_t padding = 0; padding < Limit; padding += 64) {
        if (runWith("User models.go\n", Limit, padding).Stdout != typical) continue;
        ++typicalEnds;
        for (std::size_t i = 0; i < failing.size(); ++i) {
            test_support::RunResult tight = runWith(failing[i], Limit, padding);
            EXPECT_EQ(tight.ExitStatus, 2) << failing[i] << " with an environment of " << padding << " bytes";
            EXPECT_EQ(tight.Stderr, reports[i]) << failing[i] << " with an environment of " << padding << " bytes";
        }
    }
    EXPECT_GT(typicalEnds, 0) << "the typical run never ends in " << Limit << " bytes of stack";
}

}  // namespace
