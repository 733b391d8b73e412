#include "utils/split_struct_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/faults.h"
#include "support/listed_fields.h"
#include "support/test_support.h"

namespace {

using namespace std::string_literals;
using test_support::Escaped;

struct FieldLine {
    std::string Line;                 // as handed in: already trimmed
    std::optional<std::string> Name;  // no value: the line gives no field
    std::string Type;
    std::string Written;  // the ui line, if any
};

TEST(SplitStructField, TurnsLinesIntoFieldsAndWritesUiOptions) {
    const std::vector<FieldLine> cases = {
        {R"(Name string `json:"name" ui:"text,required"`)", "Name", "string", "[required]\n"},
        {R"(Age int `ui:"number,min=0"`)", "Age", "int", "[min=0]\n"},
        {"Email string", "Email", "string", ""},
        // Two spaces leave an empty piece between them as the type.
        {R"(Age  int `ui:"number"`)", "Age", "", "[]\n"},
        // A tab does not split; a tab and a space split at the space.
        {"Name\tstring", std::nullopt, "", ""},
        {"Name\t string", "Name", "string", ""},
        {"Email string // the address", "Email", "string", ""},
        {"// some words here", "//", "some", ""},
        {"}", std::nullopt, "", ""},
        {"", std::nullopt, "", ""},
        {"Embedded", std::nullopt, "", ""},
        // "type" anywhere drops the line before its tag is read.
        {R"(Kind string `ui:"type"`)", std::nullopt, "", ""},
        {"Items []types.Item", std::nullopt, "", ""},
        {"type User struct {", std::nullopt, "", ""},
        {R"(Bad string `json:"x` // prototype)", std::nullopt, "", ""},
        // A single backquote: no tag, the text before it is the declaration.
        {"Name string `json", "Name", "string", ""},
        {"Name `json", std::nullopt, "", ""},
        // An embedded member with a ui tag writes its line and gives nothing.
        {R"(Base `ui:"x,y"`)", std::nullopt, "", "[y]\n"},
        {R"(`ui:"x,y"` Name string)", std::nullopt, "", "[y]\n"},
        {R"(F T `ui:"a,b,c"`)", "F", "T", "[b c]\n"},
        {R"(F T `ui:"a"`)", "F", "T", "[]\n"},
        {R"(F T `ui:"a,"`)", "F", "T", "[]\n"},
        {R"(F T `ui:"a,,b"`)", "F", "T", "[ b]\n"},
        {R"(F T `ui:""`)", "F", "T", "[]\n"},
        {R"(F T `ui:"a,1" ui:"b,2"`)", "F", "T", "[1]\n"},
        {R"(F T `ui:"a\",b"`)", "F", "T", "[b]\n"},
        // Only the text up to the first backquote is split.
        {R"(F T `ui:"a,b"` trailing words `x`)", "F", "T", "[b]\n"},
        // Pieces are trimmed of Unicode white space after splitting.
        {"F\u00a0 T\u3000 rest", "F", "T", ""},
        // Bytes pass unchanged into the field and the ui line.
        {"N\0 \xff\xfe `ui:\"a,\xc3\xa9\"`"s, "N\0"s, "\xff\xfe", "[\xc3\xa9]\n"},
        // A later entry's decoding must leave the decoded ui value alone.
        {R"(F T `ui:"x,\x41yz" json:"\x42"`)", "F", "T", "[Ayz]\n"},
        {R"(F T `json:"\x42" ui:"x,\x41yz" db:"\x43\x44"`)", "F", "T", "[Ayz]\n"},
    };
    for (const FieldLine& c : cases) {
        types::FieldList fields;
        platform::Failure failure;
        bool split = false;
        test_support::Captured captured =
            test_support::CaptureStandardStreams([&] { split = utils::SplitStructField(c.Line, &fields, &failure); });
        EXPECT_TRUE(split) << "line: " << Escaped(c.Line);
        EXPECT_EQ(captured.Output, c.Written) << "line: " << Escaped(c.Line);
        std::vector<test_support::NameAndType> made;
        if (c.Name) made.emplace_back(*c.Name, c.Type);
        EXPECT_EQ(Escaped(test_support::ListLine(std::move(fields))), Escaped(test_support::ListLineOf(made)))
            << "line: " << Escaped(c.Line);
    }
}

TEST(SplitStructField, WritesUiLinesOfAnyLengthWhole) {
    // Around the length where a line no longer fits a small fixed buffer,
    // and well past it.
    for (std::size_t length : {1, 250, 251, 252, 253, 254, 255, 256, 257, 300, 4096, 70000}) {
        std::string options;
        for (std::size_t i = 0; options.size() < length; ++i)
            options += i % 7 == 6 ? ',' : static_cast<char>('a' + i % 26);
        options.resize(length);
        std::string expected = "[" + options + "]\n";
        std::replace(expected.begin(), expected.end(), ',', ' ');
        std::string line = "F T `ui:\"name," + options + "\"`";
        types::FieldList fields;
        platform::Failure failure;
        bool split = false;
        test_support::Captured captured =
            test_support::CaptureStandardStreams([&] { split = utils::SplitStructField(line, &fields, &failure); });
        EXPECT_TRUE(split) << "options of " << length << " bytes";
        EXPECT_EQ(captured.Output, expected) << "options of " << length << " bytes";
    }
}

struct FailingLine {
    std::string Line;
    std::string Text;
};

TEST(SplitStructField, EndsTheRunOnABadOrMissingUiEntry) {
    const std::vector<FailingLine> cases = {
        {R"(Name string `json:"name"`)", "tag does not exist"},
        {"Name string ``", "tag does not exist"},
        {"Name string `   `", "tag does not exist"},
        {R"(Name string `UI:"x"`)", "tag does not exist"},
        {R"(Name string `ui:text`)", "bad syntax for struct tag value"},
        {R"(Name string `ui :"text"`)", "bad syntax for struct tag pair"},
        {R"(Name string `:"text"`)", "bad syntax for struct tag key"},
        {"Name string `json:\"a\"\tui:\"b\"`", "bad syntax for struct tag key"},
        {R"(Name string `ui:"text`)", "bad syntax for struct tag value"},
        {R"(Name string `ui:"\q"`)", "bad syntax for struct tag value"},
        // Only the key ui itself is the ui entry.
        {R"(Name string `uix:"a,b"`)", "tag does not exist"},
        {R"(Name string `xui:"a,b" u:"c,d"`)", "tag does not exist"},
        // The whole tag is read: a fault after the ui entry still ends the run.
        {R"(Name string `ui:"a,b" json:x`)", "bad syntax for struct tag value"},
        {R"(Name string `ui:"a,b" json:"\q"`)", "bad syntax for struct tag value"},
        {R"(Name string `ui:"a,b" json`)", "bad syntax for struct tag pair"},
        {R"(Name string `ui:"a,b" :"c"`)", "bad syntax for struct tag key"},
    };
    for (const FailingLine& c : cases) {
        types::FieldList fields;
        platform::Failure failure;
        bool split = true;
        test_support::Captured captured =
            test_support::CaptureStandardStreams([&] { split = utils::SplitStructField(c.Line, &fields, &failure); });
        EXPECT_FALSE(split) << "line: " << Escaped(c.Line);
        EXPECT_EQ(diagnostics::RowOf(failure.Kind).Stable, c.Text) << "line: " << Escaped(c.Line);
        EXPECT_EQ(captured.Output, "") << "line: " << Escaped(c.Line);
        EXPECT_EQ(test_support::ListLine(std::move(fields)), "[]\n") << "line: " << Escaped(c.Line);
        // The splitter hands the failure back: whoever ends the run reports it.
        EXPECT_EQ(captured.Errors, "") << "line: " << Escaped(c.Line);
    }
}

}  // namespace
