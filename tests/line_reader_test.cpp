#include "platform/line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/fatal.h"
#include "support/test_support.h"

namespace {

using test_support::Escaped;

constexpr std::size_t Limit = platform::MaxLineBuffer;

// The lines a file must give, read the plain way; tooLong is set when the
// lines stop at one that does not fit.
std::vector<std::string> ReferenceLines(const std::string& contents, bool& tooLong) {
    std::vector<std::string> lines;
    tooLong = false;
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t feed = contents.find('\n', start);
        std::size_t end = feed == std::string::npos ? contents.size() : feed;
        if (end - start > Limit - 1) {
            tooLong = true;
            break;
        }
        std::string line = contents.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// "token too long", or "read: DESCRIPTION" for a failed read.
std::string Described(const platform::Failure& failure) {
    std::string text(platform::StableText(failure.Kind));
    if (failure.Errno != 0) text += ": " + platform::ErrorDescription(failure.Errno);
    return text;
}

struct Reading {
    std::vector<std::string> Lines;
    std::optional<std::string> Failure;
};

Reading ReadAll(const platform::File& file) {
    Reading reading;
    platform::LineReader reader = platform::MakeLineReader(file);
    std::string_view line;
    platform::Failure failure;
    platform::Next next;
    while ((next = platform::NextLine(&reader, &line, &failure)) == platform::Next::Got)
        reading.Lines.emplace_back(line);
    if (next == platform::Next::Failed) reading.Failure = Described(failure);
    return reading;
}

Reading ReadContents(const std::string& contents) {
    test_support::TempDir dir;
    platform::File file{open(dir.Write("f.go", contents).c_str(), O_RDONLY), "f.go"};
    Reading reading = ReadAll(file);
    close(file.Descriptor);
    return reading;
}

struct FileLines {
    std::string Name;
    std::string Contents;
    std::vector<std::string> Lines;
    bool TooLong;
};

TEST(LineReader, CutsAtLineFeedsAndHoldsEachLineToTheLimit) {
    const std::string longest(Limit - 1, 'x');
    const std::vector<FileLines> cases = {
        {"empty", "", {}, false},
        {"no final feed", "a\nb", {"a", "b"}, false},
        {"final feed adds no line", "a\n", {"a"}, false},
        {"empty lines", "\n\na\n\n", {"", "", "a", ""}, false},
        {"crlf", "a\r\nb\r\n", {"a", "b"}, false},
        {"one carriage return removed", "a\r\r\n", {"a\r"}, false},
        {"inner carriage return kept", "a\rb\n", {"a\rb"}, false},
        {"last line's carriage return", "a\nb\r", {"a", "b"}, false},
        {"lone carriage return", "\r", {""}, false},
        {"nul bytes", std::string("a\0b\n\0", 5), {std::string("a\0b", 3), std::string("\0", 1)}, false},
        {"longest line with feed", longest + "\n", {longest}, false},
        {"longest last line", longest, {longest}, false},
        {"longest crlf line", longest.substr(1) + "\r\n", {longest.substr(1)}, false},
        {"one byte over with feed", longest + "x\n", {}, true},
        {"one byte over at the end", longest + "x", {}, true},
        {"carriage return does not fit", longest + "\r\n", {}, true},
        {"lines before the long one come out", "a\nb\n" + longest + "xy\nc\n", {"a", "b"}, true},
    };
    for (const FileLines& c : cases) {
        Reading reading = ReadContents(c.Contents);
        EXPECT_EQ(reading.Lines, c.Lines) << c.Name;
        if (c.TooLong) {
            EXPECT_EQ(reading.Failure, "token too long") << c.Name;
        } else {
            EXPECT_FALSE(reading.Failure) << c.Name << ": " << reading.Failure.value_or("");
        }
    }
}

TEST(LineReader, AReadFailureNamesTheFile) {
    test_support::TempDir dir;
    platform::File file{open(dir.Path.c_str(), O_RDONLY | O_DIRECTORY), "some/dir"};
    Reading reading = ReadAll(file);
    close(file.Descriptor);
    EXPECT_TRUE(reading.Lines.empty());
    EXPECT_EQ(reading.Failure, "read: is a directory");
}

// Files of many lines of all lengths up to and just over the limit, so that
// lines and the limit fall across every refill of the buffer.
std::string RandomFile(unsigned seed, bool allowTooLong) {
    std::mt19937 random(seed);
    std::string contents;
    while (contents.size() < 3 * 1024 * 1024) {
        std::size_t length;
        switch (random() % 8) {
            case 0: length = Limit - 1 - random() % 3; break;
            case 1: length = random() % 20000; break;
            default: length = random() % 100; break;
        }
        if (allowTooLong && random() % 200 == 0) length = Limit + random() % 3;
        for (std::size_t i = 0; i < length; ++i) contents.push_back(static_cast<char>('a' + random() % 26));
        if (random() % 4 == 0 && length > 0) contents.back() = '\r';
        contents.push_back('\n');
    }
    if (random() % 2) contents.pop_back();
    return contents;
}

TEST(LineReader, AgreesWithAPlainSplitOnLargeFiles) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::string contents = RandomFile(seed, seed % 2 == 0);
        bool tooLong = false;
        std::vector<std::string> expected = ReferenceLines(contents, tooLong);
        Reading reading = ReadContents(contents);
        EXPECT_EQ(reading.Lines.size(), expected.size()) << "seed " << seed;
        EXPECT_TRUE(reading.Lines == expected) << "seed " << seed;
        EXPECT_EQ(reading.Failure.has_value(), tooLong) << "seed " << seed;
    }
}

// The lines NextLineContaining gives, one call after another.
Reading ReadContaining(const std::string& contents, std::string_view needle) {
    test_support::TempDir dir;
    platform::File file{open(dir.Write("f.go", contents).c_str(), O_RDONLY), "f.go"};
    Reading reading;
    platform::LineReader reader = platform::MakeLineReader(file);
    std::string_view line;
    platform::Failure failure;
    platform::Next next;
    while ((next = platform::NextLineContaining(&reader, needle, &line, &failure)) == platform::Next::Got) {
        reading.Lines.emplace_back(line);
    }
    if (next == platform::Next::Failed) reading.Failure = Described(failure);
    close(file.Descriptor);
    return reading;
}

std::vector<std::string> LinesContaining(const std::vector<std::string>& lines, std::string_view needle) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.find(needle) != std::string::npos) found.push_back(line);
    }
    return found;
}

TEST(LineReader, SkipsToLinesWithTheNeedleWherePlainReadingWouldStop) {
    const std::string needle = "needle";
    for (unsigned seed = 11; seed <= 18; ++seed) {
        std::string contents = RandomFile(seed, seed % 2 == 0);
        // Plant the needle at offsets that cross refills, and at the end.
        std::mt19937 random(seed);
        for (int i = 0; i < 40; ++i) {
            std::size_t at = random() % (contents.size() - needle.size());
            contents.replace(at, needle.size(), needle);
        }
        contents.replace(contents.size() - needle.size() - 1, needle.size(), needle);
        bool tooLong = false;
        std::vector<std::string> expected = LinesContaining(ReferenceLines(contents, tooLong), needle);
        Reading reading = ReadContaining(contents, needle);
        EXPECT_TRUE(reading.Lines == expected)
            << "seed " << seed << ": " << reading.Lines.size() << " lines, expected " << expected.size();
        EXPECT_EQ(reading.Failure.has_value(), tooLong) << "seed " << seed;
    }
}

TEST(LineReader, ANeedleCutByEveryBufferBoundaryIsFound) {
    // Lines of 1000 bytes; one of them carries the needle, at every offset
    // around the first refills.
    const std::string needle = "UserProfile";
    for (std::size_t at = 2 * Limit - 40; at <= 2 * Limit + 40; ++at) {
        std::string contents;
        while (contents.size() < 4 * Limit) contents += std::string(999, 'a') + "\n";
        contents.replace(at, needle.size(), needle);
        bool tooLong = false;
        std::vector<std::string> expected = LinesContaining(ReferenceLines(contents, tooLong), needle);
        ASSERT_FALSE(expected.empty());
        Reading reading = ReadContaining(contents, needle);
        EXPECT_TRUE(reading.Lines == expected) << "needle at " << at;
        EXPECT_FALSE(reading.Failure) << "needle at " << at;
    }
}

TEST(LineReader, ASkippedLineOverTheLimitStillFails) {
    const std::string tooLong(Limit, 'x');
    const std::vector<std::string> files = {
        "a\n" + tooLong + "\nneedle\n", tooLong + "\n", tooLong, "needle\n" + tooLong + "\n",
        "needle " + tooLong + "\n",
    };
    for (const std::string& contents : files) {
        Reading reading = ReadContaining(contents, "needle");
        EXPECT_EQ(reading.Failure, "token too long") << Escaped(contents.substr(0, 20));
        EXPECT_TRUE(reading.Lines.size() <= 1);
    }
}

}  // namespace
