#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "diagnostics/faults.h"
#include "platform/struct_tag.h"
#include "support/test_support.h"

namespace {

using test_support::Escaped;

// What reading one entry with NextRawTagEntry and DecodeTagValue gives: the
// decoded value, or the error text.
std::string ReadOneValue(std::string_view tag) {
    platform::RawTagEntry entry;
    platform::Failure failure;
    if (platform::NextRawTagEntry(&tag, &entry) != platform::Next::Got) return "no entry";
    std::string scratch;
    std::string_view value;
    if (!platform::DecodeTagValue(entry, &scratch, &value, &failure)) {
        return "error: " + std::string(diagnostics::RowOf(failure.Kind).Stable);
    }
    return "value: " + std::string(value);
}

// What the full decoder makes of the same value, never taken as it stands.
std::string DecodeWhole(std::string_view quoted) {
    std::string scratch;
    std::string_view value;
    platform::Failure failure;
    if (!platform::DecodeTagValue({"k", quoted, false}, &scratch, &value, &failure)) {
        return "error: " + std::string(diagnostics::RowOf(failure.Kind).Stable);
    }
    return "value: " + std::string(value);
}

// Values taken as they stand must be exactly the ones the decoder would
// leave unchanged: escapes, raw line feeds and invalid UTF-8 must each be
// noticed wherever they fall in the eight-byte words the scan reads.
TEST(DecodeTagValue, TakesAValueAsItStandsOnlyWhenDecodingWouldNotChangeIt) {
    const std::vector<std::string> pieces = {"a",
                                             ",",
                                             " ",
                                             "\\\\",
                                             "\\\"",
                                             "\\n",
                                             "\\x2c",
                                             "\n",
                                             "\xc3\xa9",
                                             "\xe6\x97\xa5",
                                             "\xf0\x9f\x98\x80",
                                             "\xe9",
                                             "\xc0\x80",
                                             "\xed\xa0\x80",
                                             "\\'",
                                             "\\u00e9"};
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> plainOrNot(0, 3);
    for (int round = 0; round < 4000; ++round) {
        std::string body;
        for (int i = 0, count = round % 24; i < count; ++i)
            body += plainOrNot(random) == 0 ? pieces[pick(random)] : "x";
        std::string tag = "ui:\"" + body + "\"";
        EXPECT_EQ(ReadOneValue(tag), DecodeWhole(body)) << "tag: " << Escaped(tag);
    }
}

}  // namespace
