#include "platform/byte_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using test_support::Escaped;

TEST(RarestByteOf, KeysOnTheByteLeastCommonInSource) {
    struct Case {
        std::string Needle;
        std::size_t Key;
    };
    const std::vector<Case> cases = {
        {"ShippingAddressForm", 15},  // F, the rarest capital
        {"type", 2},                  // p before y, t and e
        {"User", 0},                  // a capital before lower case
        {"struct", 3},                // u before c, r, s and t
        {"a{b", 1},                   // punctuation before letters
        {"x\xc3\xa9", 1},             // a byte beyond ASCII before anything
        {"e", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::RarestByteOf(c.Needle), c.Key) << Escaped(c.Needle);
}

TEST(FindBytes, AgreesWithThePlainSearch) {
    // Needles whose key byte stands at their start, middle and end, in
    // texts full of near misses and of the key byte alone, at every
    // offset up to the end.
    const std::vector<std::string> needles = {"User", "type", "ShippingAddressForm", "ab", "x", "F", ""};
    std::mt19937 random(7);
    for (const std::string& needle : needles) {
        for (int round = 0; round < 200; ++round) {
            std::string text;
            std::size_t size = random() % 80;
            const std::string pieces = needle.empty() ? std::string("abF") : needle;
            for (std::size_t i = 0; i < size; ++i) text.push_back(pieces[random() % pieces.size()]);
            if (round % 3 == 0 && !needle.empty()) text.insert(random() % (text.size() + 1), needle);
            EXPECT_EQ(platform::FindBytes(text, needle), text.find(needle))
                << Escaped(needle) << " in " << Escaped(text);
        }
    }
    EXPECT_EQ(platform::FindBytes("Use", "User"), std::string::npos);
    EXPECT_EQ(platform::FindBytes(std::string("a\0User", 6), "User"), 2u);
}

TEST(CountRareByte, CountsEveryOccurrence) {
    const std::vector<std::string> texts = {
        "", "{", "}", "{}", "a{b{c{", "{{{{", "x", std::string(1000, '{') + "}", "\0{\0", "type T struct { A struct {",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(platform::CountRareByte(text, '{'),
                  static_cast<std::size_t>(std::count(text.begin(), text.end(), '{')))
            << Escaped(text);
    }
}

}  // namespace
