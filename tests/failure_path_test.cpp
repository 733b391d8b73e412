// How a failing run reports: every faulty line of the struct after the
// first, in order and within limits; the path shown safely; each diagnostic
// in one piece when runs share standard error; and a line number only when
// the file still holds the line that was scanned.

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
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

#include "golden_run.h"
#include "support/test_support.h"

namespace {

using namespace std::string_literals;
using golden_run::Prompt;

std::string Filler(int lines) {
    std::string filler;
    for (int i = 0; i < lines; ++i) filler += "// filler line " + std::to_string(i) + "\n";
    return filler;
}

// A field line whose tag has no ui entry, and its diagnostic at lineNumber.
std::string JsonOnlyField(int i) {
    return "\tF" + std::to_string(i) + " string `json:\"f\"`";
}

std::string JsonOnlyReport(int i, int lineNumber) {
    std::string number = std::to_string(lineNumber);
    std::string gutter(5 - std::min<std::size_t>(5, number.size()), ' ');
    // The backquote follows a tab, "F", the digits, " string ".
    std::size_t digits = std::to_string(i).size();
    std::string column = std::to_string(11 + digits);
    std::string pad(13 + digits, ' ');
    return "a.go:" + number + ":" + column +
           ": this struct tag has no ui entry (its keys: \"json\"); every tagged field needs one, such as "
           "ui:\"text\"\n" +
           gutter + number + " |     F" + std::to_string(i) + " string `json:\"f\"`\n" + std::string(5, ' ') + " | " +
           pad + "^~~~~~~~~~\n" + "help: add a ui entry: `json:\"f\" ui:\"text\"`\n";
}

// A struct from line `first` on: its header, then the given field lines.
std::string StructOf(const std::vector<std::string>& fieldLines, bool closed = true) {
    std::string text = "type User struct {\n";
    for (const std::string& line : fieldLines) text += line + "\n";
    return closed ? text + "}\n" : text;
}

enum class Source { RegularFile, FifoInPieces };

struct Report {
    std::string Name;
    std::string File;    // a.go
    std::string Stdout;  // after the prompt
    std::string Stderr;
    Source From = Source::RegularFile;
};

test_support::RunResult RunOn(const test_support::TempDir& dir, const std::string& file, Source from) {
    test_support::Run run;
    run.WorkingDirectory = dir.Path;
    run.Emulator = golden_run::Emulator;
    run.Stdin = "User a.go\n";
    if (from == Source::RegularFile) {
        dir.Write("a.go", file);
    } else {
        mkfifo((dir.Path + "/a.go").c_str(), 0600);
        run.WhileRunning = [&](pid_t child) {
            golden_run::FeedFifo(dir.Path + "/a.go", child,
                                 [&](int fd) { test_support::WriteInPieces(fd, file, 777); });
        };
    }
    return test_support::RunProgram(golden_run::Binary, run);
}

void ExpectReports(const std::vector<Report>& cases) {
    for (const Report& c : cases) {
        test_support::TempDir dir;
        test_support::RunResult result = RunOn(dir, c.File, c.From);
        EXPECT_EQ(result.Stdout, Prompt + c.Stdout) << c.Name;
        EXPECT_EQ(result.Stderr, c.Stderr) << c.Name << "\n" << result.Stderr;
        EXPECT_EQ(result.ExitStatus, 2) << c.Name;
    }
}

TEST(FailurePath, ReportsEveryFaultyLineOfTheStruct) {
    // 25 fields without a ui entry: the first, 20 more, and a count of the rest.
    std::vector<std::string> many;
    std::string manyReports = "panic: tag does not exist\n";
    for (int i = 1; i <= 25; ++i) {
        many.push_back(JsonOnlyField(i));
        if (i <= 21) manyReports += JsonOnlyReport(i, i + 1);
    }
    manyReports += "a.go: note: 4 more faulty lines in this struct are not shown\n";

    // Faults among good lines, after enough lines that the search skips
    // whole buffers; a line holding "type" is never read, and the faults
    // keep their order.
    const int filler = 30000;
    const std::string mixed =
        Filler(filler) + StructOf({JsonOnlyField(1), "\tA int `ui:\"number\"`", "\tT types.T `json:\"t\"`",
                                   JsonOnlyField(2), "\tB int `ui:\"x,y\"`", JsonOnlyField(3)});
    const std::string mixedReports = "panic: tag does not exist\n" + JsonOnlyReport(1, filler + 2) +
                                     JsonOnlyReport(2, filler + 5) + JsonOnlyReport(3, filler + 7);

    const std::string tooLong = std::string(70000, 'x');
    ExpectReports({
        {"1 + 20 diagnostics, then how many more", StructOf(many), "", manyReports},
        {"faults among good lines, in file order", mixed, "", mixedReports},
        {"the same from a FIFO fed in pieces", mixed, "", mixedReports, Source::FifoInPieces},
        {"a line too long ends the search", StructOf({JsonOnlyField(1), tooLong, JsonOnlyField(2)}), "",
         "panic: tag does not exist\n" + JsonOnlyReport(1, 2) +
             "a.go:3: note: this line is too long to read, so the struct's later lines are not checked\n"},
        {"a struct never closed", StructOf({JsonOnlyField(1), JsonOnlyField(2)}, false), "",
         "panic: tag does not exist\n" + JsonOnlyReport(1, 2) + JsonOnlyReport(2, 3) +
             "a.go: note: the file ends before the struct is closed\n"},
        {"nothing after the closing brace is examined",
         StructOf({JsonOnlyField(1)}) + "type Other struct {\n" + JsonOnlyField(2) + "\n}\n", "",
         "panic: tag does not exist\n" + JsonOnlyReport(1, 2)},
        {"the options before the first fault stay, no options after it",
         StructOf({"\tA int `ui:\"number,min=0\"`", JsonOnlyField(1), "\tB int `ui:\"x,y\"`"}), "[min=0]\n",
         "panic: tag does not exist\n" + JsonOnlyReport(1, 3)},
        {"a first fault that is a line too long has nothing after it", StructOf({tooLong, JsonOnlyField(1)}), "",
         "panic: token too long\n"
         "a.go:2:65536: this line does not fit: a line may hold at most 65535 bytes before its line feed, a "
         "carriage return included\n"
         "    2 | xxxxxxxxxxxxxxxxxxxx...\n"},
    });
}

// A path with bytes that could act on a terminal, as the file's name:
// the panic line keeps it as typed, the location line shows it escaped.
struct PathCase {
    std::string Name;
    std::string FileName;
    bool TagFails;  // the file exists and its tag fails; else the open fails
    std::string Stderr;
};

TEST(FailurePath, ShowsThePathSafelyButKeepsItInThePanicLine) {
    const std::string location =
        ":2:8: this struct tag is empty\n    2 |     A int ``\n      |           ^~\nhelp: add a ui entry: "
        "`ui:\"text\"`\n";
    const std::vector<PathCase> cases = {
        {"ESC, tag", "a\x1b[31m.go", true, "panic: tag does not exist\na\\x1b[31m.go" + location},
        {"U+202E, tag", "a\u202egp.go", true, "panic: tag does not exist\na\\u202egp.go" + location},
        {"U+009B, tag", "a\u009b2J.go", true, "panic: tag does not exist\na\\u009b2J.go" + location},
        {"ESC, open", "b\x1b[31m.go", false, "panic: open b\x1b[31m.go: no such file or directory\n"},
        {"U+202E, open", "b\u202egp.go", false, "panic: open b\u202egp.go: no such file or directory\n"},
        {"NUL, open", "a\0.go"s, false, "panic: open a\0.go: invalid argument\n"s},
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
        EXPECT_EQ(result.Stderr, c.Stderr) << c.Name;
        EXPECT_EQ(result.ExitStatus, 2) << c.Name;
    }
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

#if defined(__x86_64__)

// Runs the tool under ptrace with the given streams and makes its first
// write to standard error fail with ENOSPC, as a full disk would; returns
// its exit status.
int RunWithFirstErrorWriteFailing(const test_support::TempDir& dir, int in, int out, int err) {
    pid_t child = fork();
    if (child == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(dir.Path.c_str()) != 0) _exit(127);
        // A tool built with the sanitizers: LeakSanitizer cannot run under ptrace.
        const char* options = getenv("ASAN_OPTIONS");
        std::string leaksOff = std::string(options == nullptr ? "" : options) + ":detect_leaks=0";
        setenv("ASAN_OPTIONS", leaksOff.c_str(), 1);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        execl(golden_run::Binary.c_str(), golden_run::Binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool inSyscall = false;
    bool failing = false;
    bool failed = false;
    int signal = 0;
    while (true) {
        ptrace(PTRACE_SYSCALL, child, nullptr, signal);
        waitpid(child, &status, 0);
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return -1;
        signal = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // The trap after exec is ours; any other signal goes on to the tool.
            if (WSTOPSIG(status) != SIGTRAP) signal = WSTOPSIG(status);
            continue;
        }
        user_regs_struct regs;
        ptrace(PTRACE_GETREGS, child, nullptr, &regs);
        if (!inSyscall) {
            bool write = regs.orig_rax == SYS_write || regs.orig_rax == SYS_writev;
            if (!failed && write && regs.rdi == 2) {
                // Skipped, so that it writes nothing; its result comes at the exit.
                regs.orig_rax = static_cast<unsigned long long>(-1);
                ptrace(PTRACE_SETREGS, child, nullptr, &regs);
                failing = failed = true;
            }
        } else if (failing) {
            regs.rax = static_cast<unsigned long long>(-ENOSPC);
            ptrace(PTRACE_SETREGS, child, nullptr, &regs);
            failing = false;
        }
        inSyscall = !inSyscall;
    }
}

TEST(FailurePath, NothingFollowsAPanicLineThatCouldNotBeWritten) {
    if (!golden_run::Emulator.empty() || test_support::RunsWrapped()) {
        GTEST_SKIP() << "the failing write is made with ptrace, on the tool itself";
    }
    test_support::TempDir dir;
    dir.Write("a.go", StructOf({JsonOnlyField(1), JsonOnlyField(2)}));
    int in = open(dir.Write("stdin", "User a.go\n").c_str(), O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    int err = open((dir.Path + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(RunWithFirstErrorWriteFailing(dir, in, out, err), 2);
    close(in);
    close(out);
    close(err);
    EXPECT_EQ(test_support::ReadWholeFile(dir.Path + "/stderr"), "");
}

#endif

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
