#include "platform/line_reader.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "diagnostics/faults.h"
#include "platform/fatal.h"
#include "support/test_support.h"

namespace {

using test_support::Escaped;

constexpr std::size_t Limit = platform::MaxLineBuffer;

// A line and its number, from 1.
struct NumberedLine {
    std::uint64_t Number;
    std::string Text;
    bool operator==(const NumberedLine&) const = default;
};

// The lines a file must give, read the plain way, with their numbers;
// *tooLong is set to the number of the line that does not fit, where the
// lines stop at one.
std::vector<NumberedLine> ReferenceLines(const std::string& contents, std::optional<std::uint64_t>* tooLong) {
    std::vector<NumberedLine> lines;
    *tooLong = std::nullopt;
    std::size_t start = 0;
    for (std::uint64_t number = 1; start < contents.size(); ++number) {
        std::size_t feed = contents.find('\n', start);
        std::size_t end = feed == std::string::npos ? contents.size() : feed;
        if (end - start > Limit - 1) {
            *tooLong = number;
            break;
        }
        std::string line = contents.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back({number, line});
        start = end + 1;
    }
    return lines;
}

// "token too long", or "read: DESCRIPTION" for a failed read.
std::string Described(const platform::Failure& failure) {
    std::string text(diagnostics::RowOf(failure.Kind).Stable);
    if (failure.Errno != 0) text += ": " + std::string(platform::View(platform::DescribeError(failure.Errno)));
    return text;
}

// What a reader gave: its lines with the numbers it told, and its failure
// with the number of the line it failed on.
struct Reading {
    std::vector<NumberedLine> Lines;
    std::optional<std::string> Failure;
    std::uint64_t FailedOn = 0;

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const NumberedLine& line : Lines) texts.push_back(line.Text);
        return texts;
    }
};

Reading ReadAll(int descriptor) {
    Reading reading;
    platform::LineReader reader{.Descriptor = descriptor};
    std::string_view line;
    platform::Failure failure;
    platform::Next next;
    while ((next = platform::NextLine(&reader, &line, &failure)) == platform::Next::Got) {
        reading.Lines.push_back({reader.LineNumber, std::string(line)});
    }
    if (next == platform::Next::Failed) {
        reading.Failure = Described(failure);
        reading.FailedOn = reader.LineNumber;
    }
    return reading;
}

Reading ReadContents(const std::string& contents) {
    test_support::TempDir dir;
    int descriptor = open(dir.Write("f.go", contents).c_str(), O_RDONLY);
    Reading reading = ReadAll(descriptor);
    close(descriptor);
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
        // The longest line after a line of one byte fills the buffer only
        // once that byte has been moved out of it.
        {"a one-byte line, then the longest", "\n" + longest + "\nc\n", {"", longest, "c"}, false},
    };
    for (const FileLines& c : cases) {
        Reading reading = ReadContents(c.Contents);
        EXPECT_EQ(reading.Texts(), c.Lines) << c.Name;
        for (std::size_t i = 0; i < reading.Lines.size(); ++i) EXPECT_EQ(reading.Lines[i].Number, i + 1) << c.Name;
        if (c.TooLong) {
            EXPECT_EQ(reading.Failure, "token too long") << c.Name;
            EXPECT_EQ(reading.FailedOn, c.Lines.size() + 1) << c.Name;
        } else {
            EXPECT_FALSE(reading.Failure) << c.Name << ": " << reading.Failure.value_or("");
        }
    }
}

TEST(LineReader, AReadFailureNamesTheFile) {
    test_support::TempDir dir;
    int descriptor = open(dir.Path.c_str(), O_RDONLY | O_DIRECTORY);
    Reading reading = ReadAll(descriptor);
    close(descriptor);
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
        std::optional<std::uint64_t> tooLong;
        std::vector<NumberedLine> expected = ReferenceLines(contents, &tooLong);
        Reading reading = ReadContents(contents);
        EXPECT_EQ(reading.Lines.size(), expected.size()) << "seed " << seed;
        EXPECT_TRUE(reading.Lines == expected) << "seed " << seed;
        EXPECT_EQ(reading.Failure.has_value(), tooLong.has_value()) << "seed " << seed;
        if (tooLong) {
            EXPECT_EQ(reading.FailedOn, *tooLong) << "seed " << seed;
        }
    }
}

// The lines NextLineContaining gives, one call after another, with the
// numbers it told.
Reading ReadContainingFrom(int descriptor, std::string_view needle) {
    Reading reading;
    platform::LineReader reader{.Descriptor = descriptor};
    std::string_view line;
    platform::Failure failure;
    platform::Next next;
    while ((next = platform::NextLineContaining(&reader, needle, &line, &failure)) == platform::Next::Got) {
        reading.Lines.push_back({reader.LineNumber, std::string(line)});
    }
    if (next == platform::Next::Failed) {
        reading.Failure = Described(failure);
        reading.FailedOn = reader.LineNumber;
    }
    return reading;
}

Reading ReadContaining(const std::string& contents, std::string_view needle) {
    test_support::TempDir dir;
    int descriptor = open(dir.Write("f.go", contents).c_str(), O_RDONLY);
    Reading reading = ReadContainingFrom(descriptor, needle);
    close(descriptor);
    return reading;
}

// The same through a pipe, as a FIFO reads, fed by another process one
// piece at a time: each piece only once the reader has taken all of the one
// before, so that each read ends where a piece does or where the buffer is
// full.
Reading ReadContainingFromPipe(std::string_view contents, std::string_view needle, std::size_t piece) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    pid_t writer = fork();
    if (writer < 0) throw std::runtime_error("fork failed");
    if (writer == 0) {
        close(pipeEnds[0]);
        for (std::size_t at = 0; at < contents.size(); at += piece) {
            std::string_view part = contents.substr(at, piece);
            if (test_support::WriteInPieces(pipeEnds[1], part, part.size()) != part.size()) _exit(1);
            int queued = 0;
            while (ioctl(pipeEnds[1], FIONREAD, &queued) == 0 && queued > 0) usleep(10);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    Reading reading = ReadContainingFrom(pipeEnds[0], needle);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(writer, &status, 0);
    if (status != 0) reading.Failure = "the writer failed";
    return reading;
}

std::vector<NumberedLine> LinesContaining(const std::vector<NumberedLine>& lines, std::string_view needle) {
    std::vector<NumberedLine> found;
    for (const NumberedLine& line : lines) {
        if (line.Text.find(needle) != std::string::npos) found.push_back(line);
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
        std::optional<std::uint64_t> tooLong;
        std::vector<NumberedLine> expected = LinesContaining(ReferenceLines(contents, &tooLong), needle);
        Reading reading = ReadContaining(contents, needle);
        EXPECT_TRUE(reading.Lines == expected)
            << "seed " << seed << ": " << reading.Lines.size() << " lines, expected " << expected.size();
        EXPECT_EQ(reading.Failure.has_value(), tooLong.has_value()) << "seed " << seed;
        if (tooLong) {
            EXPECT_EQ(reading.FailedOn, *tooLong) << "seed " << seed;
        }
    }
}

// Where the reader's reads end, as offsets in the input, while it searches
// and finds nothing. It keeps the unfinished last line at the front of its
// buffer and fills the rest: a regular file's read gives all it asks for, a
// pipe no more than is left of the piece the writer put in it (piece 0: a
// regular file).
std::vector<std::size_t> ReadEnds(const std::string& contents, std::size_t piece) {
    std::vector<std::size_t> ends;
    std::size_t bufferStart = 0;
    std::size_t end = 0;
    while (end < contents.size() && end - bufferStart < Limit) {
        std::size_t count = std::min(bufferStart + Limit - end, contents.size() - end);
        if (piece > 0) count = std::min(count, piece - end % piece);
        end += count;
        ends.push_back(end);
        std::size_t feed = contents.rfind('\n', end - 1);
        if (feed != std::string::npos && feed >= bufferStart) bufferStart = feed + 1;
    }
    return ends;
}

struct Refills {
    std::string Name;
    std::size_t LineLength;  // line feed included
    std::size_t Piece;       // 0: a regular file
    std::size_t ReadsAimedAt;
};

TEST(LineReader, ANeedleCutByEveryBufferBoundaryIsFound) {
    // One line carries the needle, cut by the end of a read at every place
    // it can be cut, for each of the first reads.
    const std::string needle = "UserProfile";
    const std::vector<Refills> cases = {
        {"a regular file of short lines", 1000, 0, 3},
        // The line kept at the front fills most of the buffer.
        {"a regular file of long lines", 40000, 0, 4},
        // Pieces of at most PIPE_BUF bytes arrive whole; the reads that
        // fill the buffer take part of a piece.
        {"a pipe fed in pieces", 1000, 4093, 18},
    };
    for (const Refills& c : cases) {
        std::string contents;
        while (contents.size() < 4 * Limit) contents += std::string(c.LineLength - 1, 'a') + "\n";
        std::vector<std::size_t> ends = ReadEnds(contents, c.Piece);
        ASSERT_GT(ends.size(), c.ReadsAimedAt) << c.Name;
        // Past the last read aimed at, the file only has to end.
        contents.resize(std::min(contents.size(), ends[c.ReadsAimedAt - 1] + 2 * c.LineLength));
        for (std::size_t read = 0; read < c.ReadsAimedAt; ++read) {
            for (std::size_t before = 1; before < needle.size(); ++before) {
                std::size_t at = ends[read] - before;
                std::string cut = contents;
                cut.replace(at, needle.size(), needle);
                std::vector<std::size_t> cutEnds = ReadEnds(cut, c.Piece);
                ASSERT_TRUE(std::find(cutEnds.begin(), cutEnds.end(), ends[read]) != cutEnds.end())
                    << c.Name << ": the needle at " << at << " no longer straddles a read's end";
                std::optional<std::uint64_t> tooLong;
                std::vector<NumberedLine> expected = LinesContaining(ReferenceLines(cut, &tooLong), needle);
                ASSERT_EQ(expected.size(), 1u) << c.Name;
                Reading reading =
                    c.Piece == 0 ? ReadContaining(cut, needle) : ReadContainingFromPipe(cut, needle, c.Piece);
                EXPECT_TRUE(reading.Lines == expected)
                    << c.Name << ": needle at " << at << ", " << before << " bytes before the end of read " << read + 1
                    << " at " << ends[read];
                EXPECT_FALSE(reading.Failure) << c.Name << ": needle at " << at << ": " << reading.Failure.value_or("");
            }
        }
    }
}

TEST(LineReader, ASkippedLineOverTheLimitStillFails) {
    const std::string tooLong(Limit, 'x');
    struct Case {
        std::string Contents;
        std::uint64_t FailedOn;  // the number of the line too long
    };
    const std::vector<Case> cases = {
        {"a\n" + tooLong + "\nneedle\n", 2}, {tooLong + "\n", 1},     {tooLong, 1}, {"needle\n" + tooLong + "\n", 2},
        {"needle " + tooLong + "\n", 1},     {"\n\n\n" + tooLong, 4},
    };
    for (const Case& c : cases) {
        Reading reading = ReadContaining(c.Contents, "needle");
        EXPECT_EQ(reading.Failure, "token too long") << Escaped(c.Contents.substr(0, 20));
        EXPECT_EQ(reading.FailedOn, c.FailedOn) << Escaped(c.Contents.substr(0, 20));
        EXPECT_TRUE(reading.Lines.size() <= 1);
    }
}

}  // namespace
