// The memory of a run with a long list of fields: the list takes what its
// line takes and little more, and a list that does not fit the memory
// allowed ends the run with the panic line and nothing of the list.

#include <gtest/gtest.h>

#include <string>

#include "golden_run.h"
#include "support/test_support.h"

namespace {

using golden_run::Prompt;

// A struct of untagged fields whose list line is about listBytes long.
std::string StructWithListOf(std::size_t listBytes, std::string* list) {
    const std::string padding(100, 'n');
    std::string file = "type User struct {\n";
    *list = "[";
    for (int i = 0; list->size() < listBytes; ++i) {
        std::string name = "F" + std::to_string(i) + padding;
        file += "\t" + name + " int\n";
        *list += (i > 0 ? " {" : "{") + name + " int []}";
    }
    *list += "]\n";
    return file + "}\n";
}

test_support::RunResult RunWithin(const test_support::TempDir& dir, long addressSpace) {
    test_support::Run run;
    run.Stdin = "User a.go\n";
    run.WorkingDirectory = dir.Path;
    run.AddressSpaceLimit = addressSpace;
    return test_support::RunProgram(golden_run::Binary, run);
}

TEST(ListMemory, GrowsWithTheListLineAndEndsTheRunWhereItDoesNotFit) {
    // Under a wrapper or an emulator the limit would be theirs.
    if (test_support::RunsWrapped() || !golden_run::Emulator.empty()) {
        GTEST_SKIP() << "the address space would be the wrapper's or the emulator's";
    }
    constexpr long MiB = 1 << 20;
    constexpr long Limit = 8 * MiB;
    test_support::TempDir dir;
    dir.Write("a.go", "type User struct {\n\tA int\n}\n");
    test_support::RunResult small = RunWithin(dir, Limit);
    if (small.ExitStatus != 0) GTEST_SKIP() << "this build of the tool needs more than 8 MiB to start";

    std::string list;
    dir.Write("a.go", StructWithListOf(2 * Limit, &list));
    test_support::RunResult tooBig = RunWithin(dir, Limit);
    EXPECT_EQ(tooBig.Stdout, Prompt);
    EXPECT_EQ(test_support::FirstLine(tooBig.Stderr), "panic: out of memory");
    EXPECT_EQ(tooBig.ExitStatus, 2);

    test_support::RunResult fits = RunWithin(dir, -1);
    EXPECT_EQ(fits.ExitStatus, 0);
    EXPECT_TRUE(fits.Stdout == Prompt + list) << "the list differs from what was written";
    // The list's bytes, and what the small run took besides, with room for
    // the last block and the pages of the binary that a longer run touches.
    long bound = static_cast<long>(list.size()) / 1024 + small.PeakRssKiB + 1024;
    EXPECT_LT(fits.PeakRssKiB, bound);
}

}  // namespace
