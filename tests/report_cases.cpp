/*
 * Builds Go source texts that lack ui tags or are otherwise at fault, runs the tool on them and
 * checks how it fails. ExpectReport has RunReport deliver the text as a file, a FIFO or piped
 * input, then compares the output and status. The text helpers make the input, and JsonOnlyReport
 * computes the diagnostic that JsonOnlyField's line should cause, so those two must change
 * together.
 */
#include "report_cases.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "golden_file.h"
#include "golden_run.h"

namespace report_cases {

test_support::Run RunIn(const test_support::TempDir& dir) {
    test_support::Run run;
    run.WorkingDirectory = dir.Path;
    run.Emulator = golden_run::Emulator;
    return run;
}

test_support::RunResult RunReport(const Report& c) {
    test_support::TempDir dir;
    test_support::Run run = RunIn(dir);
    switch (c.From) {
        case Source::RegularFile:
            dir.Write("a.go", c.File);
            run.Stdin = "User a.go\n";
            break;
        case Source::FifoInPieces:
            // The FIFO has to exist before the tool starts, since the tool opens it by name.
            mkfifo((dir.Path + "/a.go").c_str(), 0600);
            run.Stdin = "User a.go\n";
            // Small pieces, so that lines arrive cut across reads.
            run.WhileRunning = [&](pid_t child) {
                // The lambda holds dir and c by reference; both outlive the RunProgram call below.
                golden_run::FeedFifo(dir.Path + "/a.go", child,
                                     [&](int fd) { test_support::WriteInPieces(fd, c.File, 1000); });
            };
            break;
        case Source::DevStdinPipe:
            // The words are read one byte at a time, so the file is what
            // follows them on the same pipe.
            run.Stdin = "User /dev/stdin\n" + c.File;
            run.StdinPipePiece = 509;
            break;
    }
    return test_support::RunProgram(golden_run::Binary, run);
}

std::string ExpectReport(const Report& c) {
    test_support::RunResult result = RunReport(c);
    // EXPECT rather than ASSERT, so a mismatch here still lets the golden file be compared.
    EXPECT_EQ(result.Stdout, golden_run::Prompt + c.Stdout) << c.Name;
    EXPECT_EQ(result.ExitStatus, 2) << c.Name;
    return golden_file::ExpectStderr(c.Name, result.Stderr);
}

void ExpectReports(const std::vector<Report>& cases) {
    for (const Report& c : cases) ExpectReport(c);
}

std::string Filler(int lines) {
    std::string filler;
    for (int i = 0; i < lines; ++i) filler += "// filler line " + std::to_string(i) + "\n";
    return filler;
}

std::string StructOf(const std::vector<std::string>& fieldLines, bool closed) {
    std::string text = "type User struct {\n";
    for (const std::string& line : fieldLines) text += line + "\n";
    return closed ? text + "}\n" : text;
}

std::string StructWith(const std::string& fieldLine) {
    return StructOf({fieldLine});
}

std::string JsonOnlyField(int i) {
    return "\tF" + std::to_string(i) + " string `json:\"f\"`";
}

// The header's extern declaration gives this const external linkage.
const std::string NeedsUi = "; every tagged field needs one, such as ui:\"text\"";

std::string JsonOnlyReport(int i, int lineNumber, bool first) {
    std::string number = std::to_string(lineNumber);
    // The min keeps the unsigned subtraction from wrapping for numbers over five digits.
    std::string gutter(5 - std::min<std::size_t>(5, number.size()), ' ');
    // The backquote follows a tab, "F", the digits, " string ".
    std::size_t digits = std::to_string(i).size();
    std::string column = std::to_string(11 + digits);
    // Two more than the column: the tab is shown as four spaces. For i = 7 the column is 12 and
    // the pad 14.
    std::string pad(13 + digits, ' ');
    return "a.go:" + number + ":" + column + ": this struct tag has no ui entry (its keys: \"json\")" +
           (first ? NeedsUi : "") + "\n" + gutter + number + " |     F" + std::to_string(i) + " string `json:\"f\"`\n" +
           std::string(std::max<std::size_t>(5, number.size()), ' ') + " | " + pad + "^~~~~~~~~~\n" +
           "help: add a ui entry: `json:\"f\" ui:\"text\"`\n";
}

}  // namespace report_cases
