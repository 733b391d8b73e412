// Runs over a file of real lines larger than 2 GiB, with the structs past
// the 2 GiB mark: on a 32-bit system, a file that large opens only with
// 64-bit file offsets, and the line number of a failure there comes from
// reads at offsets past the mark.

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "golden_run.h"
#include "support/test_support.h"

namespace {

using golden_run::Prompt;
using test_support::Escaped;

constexpr std::uint64_t TwoGiB = std::uint64_t{1} << 31;
constexpr std::size_t BlockBytes = std::size_t{4} << 20;

// A line that the search skips: it names no struct of the file.
const std::string FillerLine = "// filler: text that carries the structs below past the 2 GiB mark\n";

const std::string Structs =
    "type User struct {\n"
    "\tName string `ui:\"text,required\"`\n"
    "\tAge int\n"
    "}\n"
    "\n"
    "type Broken struct {\n"
    "\tCode string `json:\"code\"`\n"
    "}\n";

// The line of Structs, counted from 1, whose tag has no ui entry.
constexpr std::uint64_t BrokenTagLine = 7;

// Whole filler lines of about BlockBytes.
std::string FillerBlock() {
    std::string block;
    while (block.size() + FillerLine.size() <= BlockBytes) block += FillerLine;
    return block;
}

// What writing the file needs: the filler past 2 GiB, and room to spare.
std::uint64_t BytesNeeded() {
    return TwoGiB + 2 * BlockBytes + (std::uint64_t{256} << 20);
}

std::uint64_t FreeBytes(const std::string& folder) {
    struct statvfs stats {};
    if (statvfs(folder.c_str(), &stats) != 0) return 0;
    return static_cast<std::uint64_t>(stats.f_bavail) * stats.f_frsize;
}

bool WriteAll(int fd, const std::string& bytes) {
    return test_support::WriteInPieces(fd, bytes, bytes.size()) == bytes.size();
}

// Writes filler blocks until the file is past 2 GiB, then Structs; returns
// the count of lines before Structs.
std::uint64_t WriteFileWithStructsPastTwoGiB(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const std::string block = FillerBlock();
    std::uint64_t size = 0;
    std::uint64_t lines = 0;
    bool written = true;
    while (written && size <= TwoGiB) {
        written = WriteAll(fd, block);
        size += block.size();
        lines += block.size() / FillerLine.size();
    }
    written = written && WriteAll(fd, Structs);
    if (close(fd) != 0 || !written) return 0;
    return lines;
}

struct LargeFileRun {
    std::string Name;
    std::string Stdin;
    std::string Stdout;
    std::string StderrFirstLine;
    // How the line after the panic line begins: the place of the failure,
    // before the words on what is wrong there, which may change.
    std::string PlaceLineStart;
    int ExitStatus;
};

TEST(LargeFile, StructsPastTwoGiBAreFoundAndTheirFailuresSayTheLine) {
    if (test_support::RunsWrapped()) {
        GTEST_SKIP() << "reading 2 GiB twice under the test wrapper would take many minutes";
    }
    test_support::TempDir dir;
    std::uint64_t freeBytes = FreeBytes(dir.Path);
    if (freeBytes < BytesNeeded()) {
        GTEST_SKIP() << "needs " << (BytesNeeded() >> 20) << " MiB free in " << dir.Path << ", which has "
                     << (freeBytes >> 20) << " MiB";
    }
    std::uint64_t linesBefore = WriteFileWithStructsPastTwoGiB(dir.Path + "/big.go");
    ASSERT_GT(linesBefore * FillerLine.size(), TwoGiB) << "writing " << dir.Path << "/big.go";

    const std::string brokenAt = "big.go:" + std::to_string(linesBefore + BrokenTagLine) + ":14: ";
    const std::vector<LargeFileRun> runs = {
        {"the struct is found", "User big.go\n", Prompt + "[required]\n[{Name string []} {Age int []}]\n", "", "", 0},
        {"the failure names its line", "Broken big.go\n", Prompt, "panic: tag does not exist", brokenAt, 2},
    };
    for (const LargeFileRun& c : runs) {
        test_support::Run run;
        run.Stdin = c.Stdin;
        run.WorkingDirectory = dir.Path;
        run.Emulator = golden_run::Emulator;
        test_support::RunResult result = test_support::RunProgram(golden_run::Binary, run);
        EXPECT_EQ(Escaped(result.Stdout), Escaped(c.Stdout)) << c.Name;
        EXPECT_EQ(result.ExitStatus, c.ExitStatus) << c.Name;
        std::string firstLine = test_support::FirstLine(result.Stderr);
        EXPECT_EQ(Escaped(firstLine), Escaped(c.StderrFirstLine)) << c.Name;
        std::string rest = result.Stderr.substr(std::min(result.Stderr.size(), firstLine.size() + 1));
        EXPECT_EQ(Escaped(rest.substr(0, c.PlaceLineStart.size())), Escaped(c.PlaceLineStart))
            << c.Name << "; standard error: " << Escaped(result.Stderr);
        if (c.PlaceLineStart.empty()) {
            EXPECT_EQ(result.Stderr, "") << c.Name;
        }
    }
}

}  // namespace
