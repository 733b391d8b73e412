// What a report says about a field line whose tag fails: the character at
// fault by name, the keys quoted, and the help line, which must mend the tag
// when it is given and be absent when the mistake is not sure.

#include "diagnostics/describe_tag_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/mend_tag.h"
#include "support/test_support.h"
#include "utils/split_struct_field.h"

namespace {

using namespace std::string_literals;
using test_support::Escaped;

struct Described {
    std::string Explanation;
    std::string Help;
};

// The line's failure as the tool finds it, in the splitter, described.
Described Describe(const std::string& line) {
    types::FieldList fields = types::MakeFieldList({});
    platform::Failure failure;
    bool split = true;
    test_support::CaptureStandardStreams([&] { split = utils::SplitStructField(line, {}, &fields, &failure); });
    if (split) {
        ADD_FAILURE() << "the line does not fail: " << Escaped(line);
        return {};
    }
    diagnostics::Diagnostic where;
    diagnostics::DescribeTagFailure(failure, &where);
    diagnostics::MendTag(failure, &where.Help);
    return {std::string(diagnostics::View(where.Explanation)), std::string(diagnostics::View(where.Help))};
}

struct Named {
    std::string Line;
    std::string Explanation;
};

TEST(DescribeTagFailure, NamesCharactersAndQuotesKeys) {
    const std::vector<Named> cases = {
        {"A int `ui:\xe2\x80\x9c"
         "a\xe2\x80\x9d`",
         "the value of \"ui\" must be in double quotes, found \xe2\x80\x9c (U+201C)"},
        {"A int `ui:\xf0\x9f\x98\x80`",
         "the value of \"ui\" must be in double quotes, found \xf0\x9f\x98\x80 (U+1F600)"},
        // Characters that are escaped in the echo, or look like a plain
        // space, are named by their code point alone.
        {"A int `ui:\u200bx`", "the value of \"ui\" must be in double quotes, found U+200B"},
        {"A int `ui:\xc2\x9bx`", "the value of \"ui\" must be in double quotes, found U+009B"},
        {"A int `ui:\u00a0\"x\"`", "the value of \"ui\" must be in double quotes, found U+00A0"},
        // A byte that starts no valid character stays a byte.
        {"A int `ui:\xe2\x80x`", "the value of \"ui\" must be in double quotes, found the byte \\xe2"},
        // Keys are quoted, with a backslash doubled and invalid bytes escaped.
        {"A int `a\\b:\"x\" \xff:\"y\"`",
         R"(this struct tag has no ui entry (its keys: "a\\b", "\xff"); every tagged field needs one, such as ui:"text")"},
        // The note on a space before the colon only where a colon follows.
        {"A int `ui :\"x\"`",
         R"(the key "ui" must be followed by a colon, found a space: no space may stand between a key and its colon)"},
        {"A int `u i:\"x\"`", R"(the key "u" must be followed by a colon, found a space)"},
    };
    for (const Named& c : cases) {
        EXPECT_EQ(Describe(c.Line).Explanation, c.Explanation) << "line: " << Escaped(c.Line);
    }
}

struct Hinted {
    std::string Line;
    std::string Help;  // empty: no help line
};

TEST(DescribeTagFailure, MendsTheTagOnlyWhereTheMistakeIsSure) {
    const std::string mendedQuotes = "write the value in straight double quotes: `ui:\"text\"`";
    const std::string longValue(1100, 'x');
    const std::vector<Hinted> cases = {
        // Quotes of other kinds, opened and closed either way.
        {"A int `ui:\u00abtext\u00bb`", mendedQuotes},
        {"A int `ui:\u00bbtext\u00ab`", mendedQuotes},
        {"A int `ui:\u2032text\u2032`", mendedQuotes},
        {"A int `ui:\"text\u201d`", mendedQuotes},
        // An apostrophe inside the value closes nothing.
        {"A int `ui:\u2018it\u2019s\u2019`", "write the value in straight double quotes: `ui:\"it\u2019s\"`"},
        // Every mistake of the tag is mended, and the hint is the first's.
        {"A int `ui:\"a\u201d json:\u201db\u201d`", "write the value in straight double quotes: `ui:\"a\" json:\"b\"`"},
        {"A int `a:\"1\",b:\"2\";c:\"3\"`",
         "entries are separated by spaces, not commas: `a:\"1\" b:\"2\" c:\"3\" ui:\"text\"`"},
        {"A int `json:\"a\",\tui:\"b\"`", "entries are separated by spaces, not commas: `json:\"a\" ui:\"b\"`"},
        {"A int `json='a' ui:`text` xml:\"b\"`",
         "a colon, not an equals sign, stands between a key and its value: `json:\"a\" ui:\"text\" xml:\"b\"`"},
        {"A int `json:\"a\",`", "entries are separated by spaces, not commas: `json:\"a\" ui:\"text\"`"},
        // ui behind or before another space, in another case, misspelt.
        {"A int `\u200bui:\"x\"`", "U+200B is not a plain space, so the key is \"\\u200bui\", not \"ui\": `ui:\"x\"`"},
        {"A int `ui\u3000:\"x\"`", "U+3000 is not a plain space, so the key is \"ui\\u3000\", not \"ui\": `ui:\"x\"`"},
        {"A int `uI:\"x\"`", "write the key \"uI\" in lower case: `ui:\"x\"`"},
        {"A int `UJ:\"x\"`", "\"UJ\" looks like \"ui\" misspelt: `ui:\"x\"`"},
        {"A int `\xc3\xbci:\"x\"`", "\"\xc3\xbci\" looks like \"ui\" misspelt: `ui:\"x\"`"},
        // Keys near ui that are keys of their own are kept.
        {"A int `uri:\"id\" di:\"1\"`", "add a ui entry: `uri:\"id\" di:\"1\" ui:\"text\"`"},
        {"A int `json:\"a\"   `", "add a ui entry: `json:\"a\" ui:\"text\"`"},
        // A commented-out line, whatever its tag's fault.
        {"// A int `ui:text`",
         "this line is a comment, but its tag is still read, as the scan does not know comments: delete the line, or "
         "the backquotes in it"},
        // No hint: no usual mistake, or a mend that would still fail, would
        // not show as it is or would not fit.
        {"A int `ui:text`", ""},
        {"A int `:\"x\"`", ""},
        {"A int `ui:'text`", ""},
        {"A int `ui= \"x\"`", ""},
        {"A int `json:\"a\",ui:\"b\\q\"`", ""},
        {"A int `ui:'a\\q'`", ""},
        {"A int `json:\"\x01\"`", ""},
        {"A int `json:\"" + longValue + "\"`", ""},
        {"A int `ui:`text`", ""},
    };
    for (const Hinted& c : cases) {
        EXPECT_EQ(Describe(c.Line).Help, c.Help) << "line: " << Escaped(c.Line);
    }
}

}  // namespace
