#include "golden_run.h"

#include <gtest/gtest.h>

namespace golden_run {

using test_support::Escaped;

void Check(const Golden& c, const test_support::RunResult& result) {
    EXPECT_EQ(Escaped(result.Stdout), Escaped(c.Stdout)) << c.Name;
    EXPECT_EQ(Escaped(test_support::FirstLine(result.Stderr)), Escaped(c.StderrFirstLine)) << c.Name;
    EXPECT_EQ(result.ExitStatus, c.ExitStatus) << c.Name;
    if (c.ExitStatus == 0) {
        EXPECT_EQ(result.Stderr, "") << c.Name;
    }
}

test_support::RunResult RunIn(const test_support::TempDir& dir, const Golden& c, test_support::Run run,
                              const std::string& program) {
    for (const auto& [name, contents] : c.Files) dir.Write(name, contents);
    run.Stdin = c.Stdin;
    run.WorkingDirectory = dir.Path;
    run.Emulator = Emulator;
    return test_support::RunProgram(program, run);
}

}  // namespace golden_run
