// The golden files themselves: how a case names its file, that a check
// fails where the bytes differ or the file is missing, and that an update
// writes the bytes as they are, whatever they are.

#include "golden_file.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

TEST(GoldenFile, IsNamedAfterItsCase) {
    struct Case {
        std::string Name;
        std::string FileName;
    };
    const std::vector<Case> cases = {
        {"an empty tag", "an-empty-tag.stderr"},
        {"a tag without a ui entry names its keys", "a-tag-without-a-ui-entry-names-its-keys.stderr"},
        {"ESC, tag", "esc-tag.stderr"},
        {"U+202E, open", "u-202e-open.stderr"},
        {"\\8 is not an escape", "8-is-not-an-escape.stderr"},
        {"1 + 20 diagnostics, then how many more", "1-20-diagnostics-then-how-many-more.stderr"},
        {"no hint: a value that starts with ui:", "no-hint-a-value-that-starts-with-ui.stderr"},
        {"after \xe2\x80\xae and \x1b[31m, \xff", "after-and-31m.stderr"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(golden_file::FileNameOf(c.Name), c.FileName) << test_support::Escaped(c.Name);
    }
}

TEST(GoldenFile, FailsWhereTheBytesDiffer) {
    test_support::TempDir dir;
    const std::string path = dir.Write("a.stderr", "panic: tag does not exist\n");
    EXPECT_EQ(golden_file::Check(path, "panic: tag does not exist\n"), "panic: tag does not exist\n");
    // A byte more at the end, or one changed, is a difference.
    EXPECT_NONFATAL_FAILURE(golden_file::Check(path, "panic: tag does not exist\n\n"), "update-golden");
    EXPECT_NONFATAL_FAILURE(golden_file::Check(path, "panic: tag does not exisT\n"), "a.stderr");
    EXPECT_NONFATAL_FAILURE(golden_file::Check(path, ""), "a.stderr");
    EXPECT_EQ(test_support::ReadWholeFile(path), "panic: tag does not exist\n") << "a check writes nothing";
}

TEST(GoldenFile, AMissingOneSaysHowToWriteIt) {
    test_support::TempDir dir;
    const std::string path = dir.Path + "/missing.stderr";
    EXPECT_NONFATAL_FAILURE(
        EXPECT_EQ(golden_file::Check(path, "panic: out of memory\n"), ""),
        "there is no golden file " + path + ": `cmake --build build/dev --target update-golden` writes it");
    EXPECT_FALSE(std::filesystem::exists(path)) << "a check makes no file";
}

TEST(GoldenFile, AnUpdateWritesEveryByteAsItIs) {
    test_support::TempDir dir;
    // Every byte value, a carriage return before a line feed, and no line
    // feed at the end.
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    bytes += "\r\n\r";
    const std::string path = dir.Path + "/new/folder/bytes.stderr";
    EXPECT_TRUE(golden_file::Update(path, bytes));
    EXPECT_EQ(test_support::Escaped(test_support::ReadWholeFile(path)), test_support::Escaped(bytes));
    EXPECT_EQ(golden_file::Check(path, bytes), bytes);
    EXPECT_FALSE(golden_file::Update(path, bytes)) << "the same bytes are not written again";
    // Written again, shorter: nothing of the old bytes is left.
    EXPECT_TRUE(golden_file::Update(path, "a\n"));
    EXPECT_EQ(test_support::ReadWholeFile(path), "a\n");
}

TEST(GoldenFile, TwoCasesOfATestMayNotShareOne) {
    // Both names make the file a-case.stderr; the first case checks it.
    EXPECT_EQ(golden_file::ExpectStderr("a case", "panic: tag does not exist\n"), "panic: tag does not exist\n");
    EXPECT_NONFATAL_FAILURE(golden_file::ExpectStderr("A case!", "panic: tag does not exist\n"),
                            "two cases of this test have the golden file a-case.stderr");
}

}  // namespace
