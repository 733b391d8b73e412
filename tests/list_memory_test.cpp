// The memory of a run with a long list of fields: the list takes what its
// line takes and little more, and a list that does not fit the memory
// allowed ends the run with the panic line and nothing of the list.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "golden_run.h"
#include "support/test_support.h"

namespace {

using golden_run::Prompt;

// The name of the field at index of a struct whose list line is long.
std::string FieldName(int index) {
    return "F" + std::to_string(index) + std::string(100, 'n');
}

// Writes a struct of untagged fields whose list line is at least listBytes
// long to path, a line at a time: the tests hold nothing as large as the
// list while the tool runs, as a child's peak memory counts the pages of
// the process it was forked from. Returns how many fields it has.
int WriteStructWithListOf(const std::string& path, std::size_t listBytes) {
    std::ofstream out(path, std::ios::binary);
    out << "type User struct {\n";
    std::size_t size = 1;
    int fields = 0;
    for (; size < listBytes; ++fields) {
        std::string name = FieldName(fields);
        out << "\t" << name << " int\n";
        size += (fields > 0 ? 2 : 1) + name.size() + 7;
    }
    out << "}\n";
    return fields;
}

// The list line of such a struct.
std::string ListOf(int fields) {
    std::string list = "[";
    for (int i = 0; i < fields; ++i) list += (i > 0 ? " {" : "{") + FieldName(i) + " int []}";
    return list + "]\n";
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

    const int fields = WriteStructWithListOf(dir.Path + "/a.go", 2 * Limit);
    test_support::RunResult tooBig = RunWithin(dir, Limit);
    EXPECT_EQ(tooBig.Stdout, Prompt);
    EXPECT_EQ(test_support::FirstLine(tooBig.Stderr), "panic: out of memory");
    EXPECT_EQ(tooBig.ExitStatus, 2);

    test_support::RunResult fits = RunWithin(dir, -1);
    const std::string list = ListOf(fields);
    EXPECT_EQ(fits.ExitStatus, 0);
    EXPECT_TRUE(fits.Stdout == Prompt + list) << "the list differs from what was written";
    // The list's bytes, and what the small run took besides, with room for
    // the last block and the pages of the binary that a longer run touches.
    long bound = static_cast<long>(list.size()) / 1024 + small.PeakRssKiB + 1024;
    EXPECT_LT(fits.PeakRssKiB, bound);
}

}  // namespace
