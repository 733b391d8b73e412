#include "platform/struct_tag.h"
#include "diagnostics/faults.h"
#include "support/parsed_tag.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using test_support::Escaped;
using test_support::ParseStructTag;

// An entry written as key, name and options, for comparing.
struct Entry {
    std::string Key;
    std::string Name;
    std::vector<std::string> Options;
    bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* out) {
    *out << "{" << Escaped(e.Key) << " " << Escaped(e.Name) << " [";
    for (const std::string& option : e.Options) *out << "<" << Escaped(option) << ">";
    *out << "]}";
}

std::vector<Entry> EntriesOf(const test_support::ParsedTag& parsed) {
    std::vector<Entry> entries;
    for (const test_support::TagEntry& e : parsed.Entries) entries.push_back({e.Key, e.Name, e.Options});
    return entries;
}

struct GoodTag {
    std::string Tag;
    std::vector<Entry> Entries;
};

const std::vector<GoodTag> GoodTags = {
    {"", {}},
    {"   ", {}},
    {R"(json:"name")", {{"json", "name", {}}}},
    {R"(json:"name" ui:"text,required")", {{"json", "name", {}}, {"ui", "text", {"required"}}}},
    {R"(ui:"a,b,c")", {{"ui", "a", {"b", "c"}}}},
    {R"(ui:"a,")", {{"ui", "a", {""}}}},
    {R"(ui:"a,,b")", {{"ui", "a", {"", "b"}}}},
    {R"(ui:"")", {{"ui", "", {}}}},
    {R"(ui:",")", {{"ui", "", {""}}}},
    // No space is needed between entries; several spaces are skipped.
    {R"(a:"1"b:"2")", {{"a", "1", {}}, {"b", "2", {}}}},
    {R"(  a:"1"   b:"2"  )", {{"a", "1", {}}, {"b", "2", {}}}},
    // Two entries with the same key are both kept, in order.
    {R"(ui:"x,1" ui:"y,2")", {{"ui", "x", {"1"}}, {"ui", "y", {"2"}}}},
    // An escaped double quote neither closes the value nor splits it.
    {R"(ui:"a\",b")", {{"ui", "a\"", {"b"}}}},
    // What follows a closing quote starts the next key, a comma too.
    {R"(ui:"\\",x:"y")", {{"ui", "\\", {}}, {",x", "y", {}}}},
    // Keys take any byte above space but colon, double quote and DEL.
    {"k\x80\xff-_.:\"v\"", {{"k\x80\xff-_.", "v", {}}}},
    {R"(ui:"a b	c")", {{"ui", "a b\tc", {}}}},
    {R"(ui:"x,é,日本")", {{"ui", "x", {"é", "日本"}}}},
    // A comma from an escape splits like a raw one.
    {R"(ui:"a\x2cb")", {{"ui", "a", {"b"}}}},
};

TEST(ParseStructTag, ReadsEntriesInTagOrder) {
    for (const GoodTag& c : GoodTags) {
        test_support::ParsedTag parsed = ParseStructTag(c.Tag);
        EXPECT_EQ(parsed.Error, "") << "tag: " << Escaped(c.Tag);
        EXPECT_EQ(EntriesOf(parsed), c.Entries) << "tag: " << Escaped(c.Tag);
    }
}

struct BadTag {
    std::string Tag;
    std::string_view Error;
};

TEST(ParseStructTag, RejectsMalformedTagsWithTheirText) {
    const std::string_view key = "bad syntax for struct tag key";
    const std::string_view pair = "bad syntax for struct tag pair";
    const std::string_view value = "bad syntax for struct tag value";
    const std::vector<BadTag> cases = {
        {R"(:"x")", key},
        {R"("x")", key},
        {"\x7f:\"x\"", key},
        {"\x01:\"x\"", key},
        // Only spaces separate entries: a tab starts an empty key.
        {"a:\"1\"\tb:\"2\"", key},
        {R"(json:"x" :"y")", key},
        {"ui", pair},
        {"ui:", pair},
        {R"(ui :"x")", pair},
        {"ui\x01:\"x\"", pair},
        // A key followed by a single byte is a pair error whatever it is.
        {"ui\"", pair},
        {"ui:x", value},
        {"ui:x\"", value},
        {R"(ui:'x')", value},
        {R"(ui:"x)", value},
        {R"(ui:"x\")", value},
        {R"(ui:"x\)", value},
        // The whole tag is read: a fault after the ui entry still counts.
        {R"(ui:"a,b" json:"x)", value},
        {R"(ui:"a,b" json)", pair},
    };
    for (const BadTag& c : cases) {
        test_support::ParsedTag parsed = ParseStructTag(c.Tag);
        EXPECT_EQ(parsed.Error, c.Error) << "tag: " << Escaped(c.Tag);
        EXPECT_TRUE(parsed.Entries.empty()) << "tag: " << Escaped(c.Tag);
    }
}

struct Literal {
    std::string Body;
    std::string Decoded;
};

TEST(DecodeTagValue, DecodesEscapesAndRepairsRawUtf8) {
    const std::vector<Literal> cases = {
        {"", ""},
        {"plain", "plain"},
        {R"(\a\b\f\n\r\t\v\\\")", "\a\b\f\n\r\t\v\\\""},
        {R"(\101\000\377)", std::string("A\0\xff", 3)},
        {R"(\x41\x7a\xfF\x00)", std::string("Az\xff\0", 4)},
        {R"(\u00e9\u65e5)", "é日"},
        {R"(\U0001F600\U0010FFFF)", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
        // Bytes made by escapes pass as they are; raw invalid bytes become
        // U+FFFD one byte at a time.
        {"\\xe9", "\xe9"},
        {"\xe9", "\xEF\xBF\xBD"},
        {"a\xe2\x82z", "a\xEF\xBF\xBD\xEF\xBF\xBDz"},
        {"\xc0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xed\xa0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xf4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xef\xbf\xbd", "\xef\xbf\xbd"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {std::string("nul\0tab\tcr\r", 11), std::string("nul\0tab\tcr\r", 11)},
    };
    for (const Literal& c : cases) {
        std::string scratch;
        std::string_view decoded;
        platform::Failure failure;
        EXPECT_TRUE(platform::DecodeTagValue({"k", c.Body, false}, &scratch, &decoded, &failure))
            << "body: " << Escaped(c.Body);
        EXPECT_EQ(decoded, c.Decoded) << "body: " << Escaped(c.Body);
    }
}

// Where a fault stands in the text it was found in: its offset and bytes.
struct FaultAt {
    std::size_t Offset;
    std::string Bytes;
    bool operator==(const FaultAt&) const = default;
};

void PrintTo(const FaultAt& at, std::ostream* out) {
    *out << "at " << at.Offset << " <" << Escaped(at.Bytes) << ">";
}

FaultAt FaultIn(std::string_view text, std::string_view at) {
    return {static_cast<std::size_t>(at.data() - text.data()), std::string(at)};
}

struct BadLiteral {
    std::string Body;
    platform::Fault Fault;
    FaultAt At;
};

TEST(DecodeTagValue, RefusesWhatTheLiteralRulesForbidAndSaysWhere) {
    using platform::Fault;
    const std::vector<BadLiteral> cases = {
        {"\\", Fault::TagShortEscape, {0, "\\"}},
        {R"(ab\')", Fault::TagUnknownEscape, {2, R"(\')"}},
        {R"(\q)", Fault::TagUnknownEscape, {0, R"(\q)"}},
        {R"(\0)", Fault::TagShortEscape, {0, R"(\0)"}},
        {R"(\08)", Fault::TagShortEscape, {0, R"(\08)"}},
        {R"(x\400y)", Fault::TagOctalAboveByte, {1, R"(\400)"}},
        // 8 and 9 are no octal digits: the escape is two bytes long.
        {R"(\8)", Fault::TagUnknownEscape, {0, R"(\8)"}},
        {R"(a\912)", Fault::TagUnknownEscape, {1, R"(\9)"}},
        {R"(\x4)", Fault::TagShortEscape, {0, R"(\x4)"}},
        {R"(\xg0)", Fault::TagShortEscape, {0, R"(\xg0)"}},
        {R"(\x4")", Fault::TagShortEscape, {0, R"(\x4")"}},
        {R"(\u12)", Fault::TagShortEscape, {0, R"(\u12)"}},
        {R"(\u12G4)", Fault::TagShortEscape, {0, R"(\u12G4)"}},
        {R"(ok\n\uD800)", Fault::TagSurrogateEscape, {4, R"(\uD800)"}},
        {R"(\uDFFF)", Fault::TagSurrogateEscape, {0, R"(\uDFFF)"}},
        {R"(\U0000D800)", Fault::TagSurrogateEscape, {0, R"(\U0000D800)"}},
        {R"(\U00110000)", Fault::TagEscapeAboveUnicode, {0, R"(\U00110000)"}},
        {R"(\UFFFFFFFF)", Fault::TagEscapeAboveUnicode, {0, R"(\UFFFFFFFF)"}},
        {R"(\U0010FFF)", Fault::TagShortEscape, {0, R"(\U0010FFF)"}},
        {"a\nb", Fault::TagRawLineFeed, {1, "\n"}},
        {"x\"", Fault::TagRawDoubleQuote, {1, "\""}},
    };
    for (const BadLiteral& c : cases) {
        std::string scratch;
        std::string_view decoded;
        platform::Failure failure;
        EXPECT_FALSE(platform::DecodeTagValue({"k", c.Body, false}, &scratch, &decoded, &failure))
            << "body: " << Escaped(c.Body);
        EXPECT_EQ(diagnostics::RowOf(failure.Kind).Stable, "bad syntax for struct tag value")
            << "body: " << Escaped(c.Body);
        EXPECT_EQ(failure.Kind, c.Fault) << "body: " << Escaped(c.Body);
        EXPECT_EQ(failure.Key, "k") << "body: " << Escaped(c.Body);
        EXPECT_EQ(FaultIn(c.Body, failure.At), c.At) << "body: " << Escaped(c.Body);
    }
}

struct BadEntry {
    std::string Tag;
    platform::Fault Fault;
    std::string Key;
    FaultAt At;
};

// The fault of the first entry that cannot be read, with its key and the
// bytes at fault, as the tool reads a tag: entry by entry, in place.
TEST(LookupTagValue, SaysWhichEntryIsWrongAndWhere) {
    using platform::Fault;
    const std::vector<BadEntry> cases = {
        {R"(:"x")", Fault::TagNoKey, "", {0, ":"}},
        {"json:\"a\"\tui:\"b\"", Fault::TagNoKey, "", {8, "\t"}},
        {"json:\"a\" \x1b[0m", Fault::TagNoKey, "", {9, "\x1b"}},
        {"ui", Fault::TagEndAfterKey, "ui", {2, ""}},
        {"  ui:", Fault::TagEndAfterColon, "ui", {5, ""}},
        {R"(ui :"x")", Fault::TagNoColon, "ui", {2, " "}},
        {R"(ui")", Fault::TagNoColon, "ui", {2, "\""}},
        {R"(json:"a" ui:text)", Fault::TagNoOpeningQuote, "ui", {12, "t"}},
        {R"(ui:'x')", Fault::TagNoOpeningQuote, "ui", {3, "'"}},
        {R"(ui:"x\")", Fault::TagNoClosingQuote, "ui", {3, R"("x\")"}},
        {R"(ui:"a,b" db:"x)", Fault::TagNoClosingQuote, "db", {12, R"("x)"}},
    };
    for (const BadEntry& c : cases) {
        std::string scratch;
        std::optional<std::string_view> value;
        platform::Failure failure;
        EXPECT_FALSE(platform::LookupTagValue(c.Tag, "ui", &scratch, &value, &failure)) << "tag: " << Escaped(c.Tag);
        EXPECT_EQ(failure.Kind, c.Fault) << "tag: " << Escaped(c.Tag);
        EXPECT_EQ(failure.Key, c.Key) << "tag: " << Escaped(c.Tag);
        EXPECT_EQ(FaultIn(c.Tag, failure.At), c.At) << "tag: " << Escaped(c.Tag);
    }
}

// A key ends at its first space, control byte, colon, double quote or DEL,
// wherever that falls after the bytes a key holds: the lookup ends it
// there, and the walk of a tag that reads at its colon.
TEST(LookupTagValue, EndsAKeyAtItsFirstByteThatNoKeyHolds) {
    // Keys of bytes beside those that end one, and of bytes above 0x7F,
    // each alone and all mixed.
    const std::vector<std::string> fillers = {"k", "!", "#", ";", "~", "\x80\xff", "k!#;~\x80\xcc\x81\xe2\x80\x8b\xff"};
    const std::vector<std::string> ends = {":", " ", "\t", std::string(1, '\0'), "\x1f", "\"", "\x7f"};
    for (const std::string& filler : fillers) {
        for (std::size_t length = 1; length <= 50; ++length) {
            std::string key;
            for (std::size_t i = 0; i < length; ++i) key += filler[i % filler.size()];
            for (const std::string& end : ends) {
                const std::string text = key + end + "\"v\"";
                SCOPED_TRACE(Escaped(text));
                std::string scratch;
                std::optional<std::string_view> value;
                platform::Failure looked;
                bool read = platform::LookupTagValue(text, key, &scratch, &value, &looked);
                EXPECT_EQ(read, end == ":");
                EXPECT_EQ(read ? value.value_or("") : looked.Key, read ? "v" : key);
                std::string_view tag = text;
                platform::RawTagEntry entry;
                if (read) {
                    EXPECT_EQ(platform::NextRawTagEntry(&tag, &entry), platform::Next::Got);
                    EXPECT_EQ(entry.Key, key);
                }
            }
        }
    }
}

}  // namespace
