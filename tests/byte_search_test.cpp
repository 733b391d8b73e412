#include "platform/byte_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using test_support::Escaped;
using Search = std::size_t (*)(std::string_view, std::string_view);

// The plain reference: every position tried in turn.
std::size_t ReferenceFind(std::string_view haystack, std::string_view needle) {
    for (std::size_t at = 0; at + needle.size() <= haystack.size(); ++at) {
        if (haystack.substr(at, needle.size()) == needle) return at;
    }
    return std::string_view::npos;
}

struct Kernel {
    const char* Name;
    Search Find;
    bool Runs;
};

std::size_t FindWithAvx2(std::string_view haystack, std::string_view needle) {
    return platform::FindBytesWith(platform::SearchKernel::Avx2, haystack, needle);
}

std::size_t FindWithMemmem(std::string_view haystack, std::string_view needle) {
    return platform::FindBytesWith(platform::SearchKernel::Memmem, haystack, needle);
}

std::vector<Kernel> Kernels() {
    return {{"FindBytes", platform::FindBytes, true},
            {"Memmem", FindWithMemmem, true},
            {"Avx2", FindWithAvx2, platform::FastestSearchKernel() == platform::SearchKernel::Avx2}};
}

#if defined(__x86_64__)
// The kernel is chosen from glibc's record of the processor where glibc
// keeps one: it must say what the compiler's own probe says.
TEST(FastestSearchKernel, IsAvx2WhereTheProcessorAndTheSystemRunIt) {
    EXPECT_EQ(platform::FastestSearchKernel() == platform::SearchKernel::Avx2, __builtin_cpu_supports("avx2") != 0);
}
#endif

struct Case {
    std::string Haystack;
    std::string Needle;
};

// Occurrences and near misses at every offset around the vector block
// sizes, where a search by blocks can go wrong: at a block's end, across two
// blocks, in either block of a pair tested together, in the blocks after the
// last pair, in the short tail, and with the last byte just past the
// haystack.
std::vector<Case> EdgeCases() {
    std::vector<Case> cases = {
        {"", ""},
        {"abc", ""},
        {"", "a"},
        {"a", "a"},
        {"ab", "abc"},
        {"xxab", "ab"},
        {"type User struct {", "User"},
        {"UseUseUser", "User"},
        // First and last bytes match, the middle does not.
        {"UxxrUxxrUser", "User"},
        {std::string("a\0b\0c", 5), std::string("\0c", 2)},
        {"\xff\xfe\xff\xfe\x80", "\xfe\x80"},
    };
    for (std::size_t needleSize : {2, 3, 15, 16, 17, 31, 32, 33, 64, 100}) {
        std::string needle;
        for (std::size_t i = 0; i < needleSize; ++i) needle.push_back(static_cast<char>('a' + i % 26));
        std::string nearMiss = needle;
        nearMiss[needleSize / 2] = '#';
        for (std::size_t size :
             {needleSize, needleSize + 1, std::size_t{31}, std::size_t{32}, std::size_t{33}, std::size_t{63},
              std::size_t{64}, std::size_t{65}, std::size_t{97}, std::size_t{100}, std::size_t{130}}) {
            if (size < needleSize) continue;
            for (std::size_t at = 0; at + needleSize <= size; ++at) {
                std::string haystack(size, '.');
                haystack.replace(at, needleSize, needle);
                cases.push_back({haystack, needle});
                // A near miss before the occurrence must not hide it.
                if (at >= needleSize) {
                    haystack.replace(0, needleSize, nearMiss);
                    cases.push_back({haystack, needle});
                }
                std::string missing(size, '.');
                missing.replace(at, needleSize, nearMiss);
                cases.push_back({missing, needle});
            }
            // Only a prefix of the needle fits at the very end.
            std::string cut(size, '.');
            cut.replace(size - needleSize + 1, needleSize - 1, needle.substr(0, needleSize - 1));
            cases.push_back({cut, needle});
        }
    }
    return cases;
}

TEST(FindBytes, AgreesWithThePlainSearchAtBlockEdges) {
    const std::vector<Case> cases = EdgeCases();
    for (const Kernel& kernel : Kernels()) {
        if (!kernel.Runs) continue;
        for (const Case& c : cases) {
            EXPECT_EQ(kernel.Find(c.Haystack, c.Needle), ReferenceFind(c.Haystack, c.Needle))
                << kernel.Name << " needle " << Escaped(c.Needle) << " in " << Escaped(c.Haystack);
        }
    }
}

// Texts over a three-letter alphabet are full of partial matches and
// repeated candidates in one block; a fixed seed keeps the cases the same.
TEST(FindBytes, AgreesWithThePlainSearchOnTextFullOfNearMisses) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> letter(0, 2);
    auto text = [&](std::size_t size) {
        std::string s;
        for (std::size_t i = 0; i < size; ++i) s.push_back(static_cast<char>('a' + letter(random)));
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string haystack = text(static_cast<std::size_t>(round % 200));
        std::string needle = text(static_cast<std::size_t>(2 + round % 9));
        std::size_t expected = ReferenceFind(haystack, needle);
        for (const Kernel& kernel : Kernels()) {
            if (!kernel.Runs) continue;
            ASSERT_EQ(kernel.Find(haystack, needle), expected)
                << kernel.Name << " needle " << needle << " in " << haystack;
        }
    }
}

std::size_t ReferenceFindAnyOrNonAscii(std::string_view s, char a, char b, char c) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == a || s[i] == b || s[i] == c || static_cast<unsigned char>(s[i]) >= 0x80) return i;
    }
    return std::string_view::npos;
}

// The bytes looked for, their neighbours (one bit or one borrow away), NUL
// and the edges of the high range, at every offset of an eight-byte word.
TEST(FindAnyOrNonAscii, AgreesWithThePlainSearch) {
    const std::string alphabet = std::string(
        "\"\\\n!#[]\x0b\x09\x00"
        "az\x7f\x80\xbf\xff",
        16);
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> plainOrNot(0, 5);
    for (int round = 0; round < 5000; ++round) {
        std::string s;
        for (int i = 0, size = round % 40; i < size; ++i) {
            s.push_back(plainOrNot(random) == 0 ? alphabet[pick(random)] : 'x');
        }
        EXPECT_EQ(platform::FindAnyOrNonAscii(s, '"', '\\', '\n'), ReferenceFindAnyOrNonAscii(s, '"', '\\', '\n'))
            << Escaped(s);
    }
}

long long ReferenceBalance(std::string_view s, char up, char down) {
    long long balance = 0;
    for (char c : s) balance += c == up ? 1 : c == down ? -1 : 0;
    return balance;
}

TEST(ByteBalance, CountsEveryOccurrenceOfBoth) {
    const std::vector<std::pair<std::string, long long>> cases = {
        {"", 0},
        {"type User struct", 0},
        {"{", 1},
        {"}", -1},
        {"{{}{", 2},
        {"a{b{", 2},
        {"x{" + std::string(100, 'y') + "{" + std::string(3, '{'), 5},
        // More blocks of 16 than a lane can count to without summing.
        {std::string(5000, '{'), 5000},
        {std::string(5000, '}') + "{", -4999},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(platform::ByteBalance(text, '{', '}'), expected) << Escaped(text);
    }
}

// Braces and their neighbours at every offset around the block sizes, where
// the last bytes are counted by a block that overlaps the one before.
TEST(ByteBalance, AgreesWithThePlainCountAtBlockEdges) {
    // The braces, the bytes next to them, and NUL.
    const std::string alphabet("{}{}z|~\0", 8);
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 4000; ++round) {
        std::string s;
        for (int i = 0, size = round % 70; i < size; ++i) s.push_back(alphabet[pick(random)]);
        EXPECT_EQ(platform::ByteBalance(s, '{', '}'), ReferenceBalance(s, '{', '}')) << Escaped(s);
    }
}

}  // namespace
