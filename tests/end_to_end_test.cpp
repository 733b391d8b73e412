/*
 * Runs the command-line tool as a child process and compares what it writes and how it ends with
 * exact expectations. A case starts from a fresh temporary directory, a text for standard input
 * and the files the tool may open; RunIn starts the tool there and Check compares the outcome with
 * the Golden. Where standard output itself is broken, or the child cannot start at all, the tests
 * look at the run result directly, since exit status, signal and first line of standard error are
 * then what matters.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "golden_run.h"
#include "support/test_support.h"

namespace {

using namespace std::string_literals;
using test_support::Escaped;
using test_support::OutputTo;

using golden_run::Check;
using golden_run::Golden;
using golden_run::Prompt;
using golden_run::RunIn;

using golden_run::Models;

// The tool reads two words, a struct name and a path, separated by any spaces, tabs or line feeds.
// With fewer words the path stays empty, which is why the panic then reads "open :" with nothing
// between. Option lines are printed as fields are read and the field list only at the end: a fault
// on the second field leaves "[y]" on standard output but no list.
TEST(EndToEnd, GoldenRuns) {
    const std::string typical = golden_run::TypicalOutput;
    // A row holds name, files, standard input, expected standard output, panic text and exit
    // status. Rows with a NUL byte need the s suffix, because a plain literal would be cut at the
    // NUL when turned into a string. In the row with two braces on one line the depth goes 1, 3,
    // 2, 1, so D still belongs to the struct, and the next brace ends it before E. A line of
    // 65,535 bytes before its line feed is accepted, one of 65,536 is not.
    const std::vector<Golden> cases = {
        {"the typical run", {{"models.go", Models}}, "User models.go\n", Prompt + typical, "", 0},
        {"words on two lines", {{"models.go", Models}}, "User\nmodels.go\n", Prompt + typical, "", 0},
        {"blank lines, spaces and tabs first",
         {{"models.go", Models}},
         "\n\n \t User \t models.go\n",
         Prompt + typical,
         "",
         0},
        {"a third word is not read", {{"models.go", Models}}, "User models.go other.go\n", Prompt + typical, "", 0},
        {"no line feed after the path", {{"models.go", Models}}, "User models.go", Prompt + typical, "", 0},
        {"one word only", {{"models.go", Models}}, "User\n", Prompt, "panic: open : no such file or directory", 2},
        {"empty input", {}, "", Prompt, "panic: open : no such file or directory", 2},
        {"missing file", {}, "User nowhere.go\n", Prompt, "panic: open nowhere.go: no such file or directory", 2},
        {"a directory", {}, "User .\n", Prompt, "panic: read .: is a directory", 2},
        {"struct not found", {{"models.go", Models}}, "Order models.go\n", Prompt + "[]\n", "", 0},
        {"empty file", {{"e.go", ""}}, "User e.go\n", Prompt + "[]\n", "", 0},
        {"plain fields",
         {{"a.go", "type User struct {\nName string\nAge int\n}\n"}},
         "User a.go\n",
         Prompt + "[{Name string []} {Age int []}]\n",
         "",
         0},
        {"a type that is not a struct before the header",
         {{"a.go", "type UserID int\n\ntype User struct {\n\tID UserID\n}\n"}},
         "User a.go\n",
         Prompt + "[{ID UserID []}]\n",
         "",
         0},
        {"fields indented with spaces",
         {{"a.go", "type User struct {\n    Name string `ui:\"text,required\"`\n    Age int\n}\n"}},
         "User a.go\n",
         Prompt + "[required]\n[{Name string []} {Age int []}]\n",
         "",
         0},
        {"two braces opened on one line and closed on two",
         {{"a.go", "type User struct {\n\tA struct { B struct {\n\t\tC int\n\t}\n\t}\n\tD int\n}\nE int\n"}},
         "User a.go\n",
         Prompt + "[{A struct []} {C int []} {D int []}]\n",
         "",
         0},
        {"an empty type prints two spaces",
         {{"a.go", "type User struct {\n\tAge  int `ui:\"number\"`\n}\n"}},
         "User a.go\n",
         Prompt + "[]\n[{Age  []}]\n",
         "",
         0},
        {"tag without a ui entry",
         {{"a.go", "type User struct {\n\tA int `ui:\"x,y\"`\n\tB int `json:\"b\"`\n}\n"}},
         "User a.go\n",
         Prompt + "[y]\n",
         "panic: tag does not exist",
         2},
        {"malformed tag",
         {{"a.go", "type User struct {\n\tB int `ui:b`\n}\n"}},
         "User a.go\n",
         Prompt,
         "panic: bad syntax for struct tag value",
         2},
        {"over-long line",
         {{"a.go", "package a\n" + std::string(65536, 'x') + "\ntype User struct {\n}\n"}},
         "User a.go\n",
         Prompt,
         "panic: token too long",
         2},
        {"longest line that fits",
         {{"a.go", std::string(65535, 'x') + "\ntype User struct {\nA B\n}\n"}},
         "User a.go\n",
         Prompt + "[{A B []}]\n",
         "",
         0},
        {"crlf file",
         {{"a.go", "type User struct {\r\n\tName string `ui:\"a,b\"`\r\n}\r\n"}},
         "User a.go\n",
         Prompt + "[b]\n[{Name string []}]\n",
         "",
         0},
        {"bytes pass unchanged",
         {{"a.go", "type U\xff struct {\n\tN\x01 \xfe\0 `ui:\"x,\\xff,\xfe\"`\n}\n"s}},
         "U a.go\n",
         Prompt + "[\xff \xEF\xBF\xBD]\n" + "[{N\x01 \xfe\0 []}]\n"s,
         "",
         0},
        {"invalid UTF-8 in the words",
         {{"U\xEF\xBF\xBD.go", "type U\xEF\xBF\xBD struct {\nA B\n}\n"}},
         "U\xff U\xff.go\n",
         Prompt + "[{A B []}]\n",
         "",
         0},
        // Quotes and backslashes are bytes of the path like any other.
        {"quotes in the path",
         {{"\"a\\b.go\"", "type User struct {\nA B\n}\n"}},
         "User \"a\\b.go\"\n",
         Prompt + "[{A B []}]\n",
         "",
         0},
        {"a path with a NUL byte",
         {{"a", "type User struct {\nA B\n}\n"}},
         "User a\0b\n"s,
         Prompt,
         "panic: open a\0b: invalid argument"s,
         2},
    };
    for (const Golden& c : cases) {
        // A directory per case keeps an a.go written for one row from being found by the next.
        test_support::TempDir dir;
        Check(c, RunIn(dir, c));
    }
}

TEST(EndToEnd, FileWithoutReadPermission) {
    test_support::TempDir dir;
    test_support::Run run;
    std::string program = golden_run::Binary;
    // Root reads every file, so the tool runs as nobody when we are root.
    // nobody may not reach the build folder (a clone in a private folder),
    // so it runs a copy of the tool in the test's folder, named by a path
    // from there, which needs no folder above it to be open to nobody.
    if (geteuid() == 0) {
        run.User = 65534;
        // The other user must be able to enter this directory, both to start the copied program
        // and to get as far as the open of a.go that should fail.
        ASSERT_EQ(chmod(dir.Path.c_str(), 0755), 0);
        std::filesystem::copy_file(program, dir.Path + "/uifields");
        // Set explicitly, so that the copy can be run by others whatever mode the built program
        // has.
        ASSERT_EQ(chmod((dir.Path + "/uifields").c_str(), 0755), 0);
        program = "./uifields";
    }
    // Mode 0 takes read permission from the owner too, so the open also fails when the tests run
    // as an ordinary user who owns the file.
    ASSERT_EQ(chmod(dir.Write("a.go", "type User struct {\n}\n").c_str(), 0), 0);
    // No files are listed because a.go is already written, with its mode changed.
    const Golden c{"no permission", {}, "User a.go\n", Prompt, "panic: open a.go: permission denied", 2};
    Check(c, RunIn(dir, c, run, program));
}

// The harness itself: a run that never reaches the tool must say why, or a
// failing case would show only an exit status.
TEST(RunProgram, AChildThatCannotStartSaysWhy) {
    // Under a wrapper it is the wrapper that would start, and report.
    if (test_support::RunsWrapped()) GTEST_SKIP() << "checks the harness alone, not under a wrapper";
    struct Case {
        std::string Name;
        std::string Program;
        std::string WorkingDirectory;
        std::string StderrFirstLine;
    };
    // The name "missing" is never created here, so it can stand for an absent program as well as
    // an absent directory.
    test_support::TempDir dir;
    const std::vector<Case> cases = {
        {"no such program", dir.Path + "/missing", dir.Path,
         "cannot start " + dir.Path + "/missing: No such file or directory"},
        {"no such working directory", golden_run::Binary, dir.Path + "/missing",
         "cannot enter " + dir.Path + "/missing: No such file or directory"},
    };
    for (const Case& k : cases) {
        test_support::Run run;
        run.WorkingDirectory = k.WorkingDirectory;
        test_support::RunResult result = test_support::RunProgram(k.Program, run);
        // 127 is also what a shell returns for a command it cannot find, and it differs from the 0
        // and 2 the tool is expected to exit with in these tests.
        EXPECT_EQ(result.ExitStatus, 127) << k.Name;
        EXPECT_EQ(test_support::FirstLine(result.Stderr), k.StderrFirstLine) << k.Name;
    }
}

TEST(EndToEnd, StandardOutputThatFails) {
    // Supplies just the files and standard input shared by the cases; its expected values stay
    // empty because Check is not called on it.
    const Golden c{"", {{"models.go", Models}}, "User models.go\n", "", "", 0};
    struct Case {
        std::string Name;
        OutputTo Stdout;
        bool IgnoreSigpipe;
        std::string StderrFirstLine;
        // -1 when a signal ended the run; Signal is 0 when the run exited by itself.
        int ExitStatus;
        int Signal;
    };
    const std::vector<Case> cases = {
        {"disk full", OutputTo::DevFull, false, "panic: write /dev/stdout: no space left on device", 2, 0},
        {"closed", OutputTo::Closed, false, "panic: write /dev/stdout: bad file descriptor", 2, 0},
        {"broken pipe, SIGPIPE ignored", OutputTo::PipeWithNoReader, true, "panic: write /dev/stdout: broken pipe", 2,
         0},
        {"broken pipe, SIGPIPE default", OutputTo::PipeWithNoReader, false, "", -1, SIGPIPE},
    };
    for (const Case& k : cases) {
        test_support::TempDir dir;
        test_support::Run run;
        run.Stdout = k.Stdout;
        // With SIGPIPE ignored the write returns an error that the tool can report, hence the
        // panic and status 2. With the default action the signal kills the process during the
        // write, so standard error stays empty.
        run.IgnoreSigpipe = k.IgnoreSigpipe;
        test_support::RunResult result = RunIn(dir, c, run);
        EXPECT_EQ(test_support::FirstLine(result.Stderr), k.StderrFirstLine) << k.Name;
        EXPECT_EQ(result.ExitStatus, k.ExitStatus) << k.Name;
        EXPECT_EQ(result.Signal, k.Signal) << k.Name;
    }
}

TEST(EndToEnd, ClosedStandardInputReadsNoWords) {
    test_support::TempDir dir;
    test_support::Run run;
    run.StdinClosed = true;
    // A closed standard input behaves like an empty one: the prompt still appears and the path is
    // empty, so models.go is not opened although it is listed.
    Golden c{"stdin closed", {{"models.go", Models}}, "", Prompt, "panic: open : no such file or directory", 2};
    Check(c, RunIn(dir, c, run));
}

}  // namespace
