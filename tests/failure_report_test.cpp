// Runs that fail on the file's text: the panic line, then where the failure
// is and what is wrong there, for every kind of failure and wherever the
// file comes from. Each case holds the whole standard error.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "golden_file.h"
#include "golden_run.h"
#include "report_cases.h"
#include "support/test_support.h"

namespace {

using namespace std::string_literals;
using golden_run::Prompt;
using test_support::Escaped;

using report_cases::ExpectReports;
using report_cases::Filler;
using report_cases::Source;
using report_cases::StructWith;

constexpr int FillerLines = 100000;

TEST(FailureReport, SaysWhatIsWrongWithATag) {
    ExpectReports({
        {"a tag without a ui entry names its keys", StructWith("\tName string `json:\"name\" xml:\"n\"`"), "",
         "panic: tag does not exist\n"
         "a.go:2:14: this struct tag has no ui entry (its keys: \"json\", \"xml\"); every tagged field needs one, such "
         "as ui:\"text\"\n"
         "    2 |     Name string `json:\"name\" xml:\"n\"`\n"
         "      |                 ^~~~~~~~~~~~~~~~~~~~~\n"
         "help: add a ui entry: `json:\"name\" xml:\"n\" ui:\"text\"`\n"},
        {"a ui key in capitals", StructWith("\tA int `Ui:\"a\" json:\"b\"`"), "",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"Ui\", \"json\"); every tagged field needs one, such "
         "as ui:\"text\", and keys are case-sensitive\n"
         "    2 |     A int `Ui:\"a\" json:\"b\"`\n"
         "      |           ^~~~~~~~~~~~~~~~~\n"
         "help: write the key \"Ui\" in lower case: `ui:\"a\" json:\"b\"`\n"},
        // Eight keys are named, and how many more there are.
        {"nine keys",
         StructWith("\tA int `k1:\"1\" k2:\"2\" k3:\"3\" k4:\"4\" k5:\"5\" k6:\"6\" k7:\"7\" k8:\"8\" k9:\"9\"`"), "",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"k1\", \"k2\", \"k3\", \"k4\", \"k5\", \"k6\", \"k7\", "
         "\"k8\" and 1 more)" +
             report_cases::NeedsUi +
             "\n"
             "    2 |     A int `k1:\"1\" k2:\"2\" k3:\"3\" k4:\"4\" k5:\"5\" k6:\"6\" k7:\"7\" k8:\"8\" k9:\"9\"`\n"
             "      |           ^" +
             std::string(63, '~') +
             "\n"
             "help: add a ui entry: `k1:\"1\" k2:\"2\" k3:\"3\" k4:\"4\" k5:\"5\" k6:\"6\" k7:\"7\" k8:\"8\" k9:\"9\" "
             "ui:\"text\"`\n"},
        {"ten keys",
         StructWith(
             "\tA int `k1:\"1\" k2:\"2\" k3:\"3\" k4:\"4\" k5:\"5\" k6:\"6\" k7:\"7\" k8:\"8\" k9:\"9\" k10:\"10\"`"),
         "",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"k1\", \"k2\", \"k3\", \"k4\", \"k5\", \"k6\", \"k7\", "
         "\"k8\" and 2 more)" +
             report_cases::NeedsUi +
             "\n"
             "    2 |     A int `k1:\"1\" k2:\"2\" k3:\"3\" k4:\"4\" k5:\"5\" k6:\"6\" k7:\"7\" k8:\"8\" k9:\"9\" "
             "k10:\"10\"`\n"
             "      |           ^" +
             std::string(72, '~') +
             "\n"
             "help: add a ui entry: `k1:\"1\" k2:\"2\" k3:\"3\" k4:\"4\" k5:\"5\" k6:\"6\" k7:\"7\" k8:\"8\" k9:\"9\" "
             "k10:\"10\" ui:\"text\"`\n"},
        {"an empty tag", StructWith("\tA int ``"), "",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag is empty\n"
         "    2 |     A int ``\n"
         "      |           ^~\n"
         "help: add a ui entry: `ui:\"text\"`\n"},
        {"a tag of spaces", StructWith("\tA int `   `"), "",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag holds only spaces\n"
         "    2 |     A int `   `\n"
         "      |           ^~~~~\n"
         "help: add a ui entry: `ui:\"text\"`\n"},
        {"a colon where a key should be", StructWith("\tA int `:\"x\"`"), "",
         "panic: bad syntax for struct tag key\n"
         "a.go:2:9: expected the key of an entry, found a colon: each entry is key:\"value\", and entries are "
         "separated by spaces\n"
         "    2 |     A int `:\"x\"`\n"
         "      |            ^\n"},
        {"entries separated by a tab", StructWith("\tA int `json:\"a\"\tui:\"b\"`"), "",
         "panic: bad syntax for struct tag key\n"
         "a.go:2:17: expected the key of an entry, found a tab: entries are separated by spaces, not tabs\n"
         "    2 |     A int `json:\"a\"    ui:\"b\"`\n"
         "      |                    ^~~~\n"
         "help: put a space in place of the tab: `json:\"a\" ui:\"b\"`\n"},
        {"a control byte where a key should be", StructWith("\tA int `json:\"a\" \x01ui:\"b\"`"), "",
         "panic: bad syntax for struct tag key\n"
         "a.go:2:18: expected the key of an entry, found the control byte \\x01: each entry is key:\"value\", and "
         "entries are separated by spaces\n"
         "    2 |     A int `json:\"a\" \\x01ui:\"b\"`\n"
         "      |                     ^~~~\n"},
        {"a space before the colon", StructWith("\tA int `ui :\"x\"`"), "",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:11: the key \"ui\" must be followed by a colon, found a space: no space may stand between a key and "
         "its colon\n"
         "    2 |     A int `ui :\"x\"`\n"
         "      |            ~~^\n"
         "help: write the colon right after the key: `ui:\"x\"`\n"},
        {"a tag that ends after its key", StructWith("\tA int `json:\"a\" ui`"), "",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:20: the key \"ui\" must be followed by a colon and a double-quoted value, but the tag ends here\n"
         "    2 |     A int `json:\"a\" ui`\n"
         "      |                     ~~^\n"},
        {"a tag that ends after the colon", StructWith("\tA int `ui:`"), "",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:12: the key \"ui\" has a colon but no value: the tag ends here\n"
         "    2 |     A int `ui:`\n"
         "      |            ~~~^\n"},
        {"a value without double quotes", StructWith("\tA int `ui:text`"), "",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" must be in double quotes, found 't'\n"
         "    2 |     A int `ui:text`\n"
         "      |            ~~~^\n"
         "help: write the value in double quotes: `ui:\"text\"`\n"},
        {"a value not closed", StructWith("\tA int `ui:\"a,b json:\\\"x\\\"`"), "",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" has no closing double quote: the last one is escaped by the backslash before "
         "it\n"
         "    2 |     A int `ui:\"a,b json:\\\"x\\\"`\n"
         "      |            ~~~^~~~~~~~~~~~~~~\n"},
        {"an unknown escape, after a good entry", StructWith("\tA int `ui:\"a,b\" json:\"x\\q\"`"), "",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:25: \\q in the value of \"json\" is not an escape: the escapes are \\a \\b \\f \\n \\r \\t \\v \\\\ "
         "\\\", \\x, \\u, \\U and octal \\000 to \\377\n"
         "    2 |     A int `ui:\"a,b\" json:\"x\\q\"`\n"
         "      |                            ^~\n"},
        // \8 and \9 are no octal digits: the escape is the backslash and
        // the digit alone, whatever follows.
        {"\\8 is not an escape", StructWith("\tA int `ui:\"\\8\"`"), "",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:13: \\8 in the value of \"ui\" is not an escape: the escapes are \\a \\b \\f \\n \\r \\t \\v \\\\ "
         "\\\", "
         "\\x, \\u, \\U and octal \\000 to \\377\n"
         "    2 |     A int `ui:\"\\8\"`\n"
         "      |                ^~\n"},
        {"\\9 before digits is not an escape", StructWith("\tA int `ui:\"a,\\912\"`"), "",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:15: \\9 in the value of \"ui\" is not an escape: the escapes are \\a \\b \\f \\n \\r \\t \\v \\\\ "
         "\\\", "
         "\\x, \\u, \\U and octal \\000 to \\377\n"
         "    2 |     A int `ui:\"a,\\912\"`\n"
         "      |                  ^~\n"},
        {"an escaped single quote", StructWith("\tA int `ui:\"it\\'s\"`"), "",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:15: \\' in the value of \"ui\" is not an escape: a single quote needs no backslash\n"
         "    2 |     A int `ui:\"it\\'s\"`\n"
         "      |                  ^~\n"},
        {"a surrogate", StructWith("\tA int `ui:\"\\ud800\"`"), "",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:13: \\ud800 in the value of \"ui\" is a surrogate half, which is not a character\n"
         "    2 |     A int `ui:\"\\ud800\"`\n"
         "      |                ^~~~~~\n"},
        {"above the last character", StructWith("\tA int `ui:\"a,\\U00110000\"`"), "",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:15: \\U00110000 in the value of \"ui\" is above \\U0010ffff, the largest character\n"
         "    2 |     A int `ui:\"a,\\U00110000\"`\n"
         "      |                  ^~~~~~~~~~\n"},
        {"an octal escape above a byte", StructWith("\tA int `ui:\"\\400\"`"), "",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:13: \\400 in the value of \"ui\" is above \\377, the largest byte\n"
         "    2 |     A int `ui:\"\\400\"`\n"
         "      |                ^~~~\n"},
        {"a hexadecimal escape cut short", StructWith("\tA int `ui:\"\\x4\"`"), "",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:13: \\x4 in the value of \"ui\" is cut short: \\x takes two hexadecimal digits\n"
         "    2 |     A int `ui:\"\\x4\"`\n"
         "      |                ^~~\n"},
    });
}

// A run whose help line shows a tag, once more with that tag put back in
// the field line: the tool must accept it and write the options line that
// the case gives. Where the help shows no tag, the case gives none.
struct Helped {
    std::string Name;
    std::string FieldLine;
    std::string Stderr;
    std::string Options;  // the first line the mended field line writes
};

// The field line with its tag (from its first backquote to the next)
// replaced by the one that the help line of stderr shows, from its first
// backquote to the end of that line; nothing when it shows none.
std::optional<std::string> WithShownTag(const std::string& fieldLine, const std::string& stderrText) {
    std::size_t help = stderrText.find("\nhelp: ");
    std::size_t shown = help == std::string::npos ? help : stderrText.find('`', help);
    std::size_t shownEnd = stderrText.find('\n', help + 1);
    if (shown == std::string::npos || shown > shownEnd) return std::nullopt;
    std::size_t open = fieldLine.find('`');
    std::size_t close = fieldLine.find('`', open + 1);
    return fieldLine.substr(0, open) + stderrText.substr(shown, shownEnd - shown) + fieldLine.substr(close + 1);
}

void ExpectHelp(const std::vector<Helped>& cases) {
    for (const Helped& c : cases) {
        ExpectReports({{c.Name, StructWith(c.FieldLine), "", c.Stderr}});
        std::optional<std::string> mended = WithShownTag(c.FieldLine, c.Stderr);
        if (!mended) {
            EXPECT_EQ(c.Options, "") << c.Name << ": the help shows no tag";
            continue;
        }
        test_support::RunResult result = report_cases::RunReport({c.Name, StructWith(*mended), "", ""});
        EXPECT_TRUE(result.Stdout.starts_with(Prompt + c.Options)) << c.Name << ", mended: " << Escaped(*mended) << "\n"
                                                                   << Escaped(result.Stdout);
        EXPECT_EQ(result.Stderr, "") << c.Name << ", mended: " << Escaped(*mended);
        EXPECT_EQ(result.ExitStatus, 0) << c.Name;
    }
}

// One case for each usual mistake that the help line names, with the tag
// mended, and cases where no help is given as none is sure.
TEST(FailureReport, GivesAHelpLineForAUsualMistake) {
    ExpectHelp({
        {"a comma between entries", "\tName string `json:\"name\",ui:\"text\"`",
         "panic: tag does not exist\n"
         "a.go:2:14: this struct tag has no ui entry (its keys: \"json\", \",ui\"); every tagged field needs one, such "
         "as ui:\"text\"\n"
         "    2 |     Name string `json:\"name\",ui:\"text\"`\n"
         "      |                 ^~~~~~~~~~~~~~~~~~~~~~~\n"
         "help: entries are separated by spaces, not commas: `json:\"name\" ui:\"text\"`\n",
         "[]\n"},
        {"a comma and a space between entries", "\tName string `json:\"name\", ui:\"text\"`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:27: the key \",\" must be followed by a colon, found a space\n"
         "    2 |     Name string `json:\"name\", ui:\"text\"`\n"
         "      |                             ~^\n"
         "help: entries are separated by spaces, not commas: `json:\"name\" ui:\"text\"`\n",
         "[]\n"},
        {"a semicolon between entries", "\tName string `json:\"name\";ui:\"text\"`",
         "panic: tag does not exist\n"
         "a.go:2:14: this struct tag has no ui entry (its keys: \"json\", \";ui\"); every tagged field needs one, such "
         "as ui:\"text\"\n"
         "    2 |     Name string `json:\"name\";ui:\"text\"`\n"
         "      |                 ^~~~~~~~~~~~~~~~~~~~~~~\n"
         "help: entries are separated by spaces, not semicolons: `json:\"name\" ui:\"text\"`\n",
         "[]\n"},
        {"a full-width comma between entries", "\tA int `json:\"x\"，ui:\"text\"`",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"json\", \"，ui\"); every tagged field needs one, such "
         "as ui:\"text\"\n"
         "    2 |     A int `json:\"x\"，ui:\"text\"`\n"
         "      |           ^~~~~~~~~~~~~~~~~~~~~\n"
         "help: entries are separated by spaces, not commas: `json:\"x\" ui:\"text\"`\n",
         "[]\n"},
        {"a full-width semicolon between entries", "\tA int `json:\"x\"；ui:\"text\"`",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"json\", \"；ui\"); every tagged field needs one, such "
         "as ui:\"text\"\n"
         "    2 |     A int `json:\"x\"；ui:\"text\"`\n"
         "      |           ^~~~~~~~~~~~~~~~~~~~~\n"
         "help: entries are separated by spaces, not semicolons: `json:\"x\" ui:\"text\"`\n",
         "[]\n"},
        {"a tab between entries", "\tA int `json:\"x\"\tui:\"text,required\"`",
         "panic: bad syntax for struct tag key\n"
         "a.go:2:17: expected the key of an entry, found a tab: entries are separated by spaces, not tabs\n"
         "    2 |     A int `json:\"x\"    ui:\"text,required\"`\n"
         "      |                    ^~~~\n"
         "help: put a space in place of the tab: `json:\"x\" ui:\"text,required\"`\n",
         "[required]\n"},
        {"options after the closing quote", "\tA int `ui:\"text\",required`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:27: the key \",required\" must be followed by a colon and a double-quoted value, but the tag ends "
         "here\n"
         "    2 |     A int `ui:\"text\",required`\n"
         "      |                     ~~~~~~~~~^\n"
         "help: write the options inside the double quotes: `ui:\"text,required\"`\n",
         "[required]\n"},
        {"omitempty after the closing quote, and no ui entry", "\tName string `json:\"name\",omitempty`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:36: the key \",omitempty\" must be followed by a colon and a double-quoted value, but the tag ends "
         "here\n"
         "    2 |     Name string `json:\"name\",omitempty`\n"
         "      |                             ~~~~~~~~~~^\n"
         "help: write the options inside the double quotes; add a ui entry: `json:\"name,omitempty\" ui:\"text\"`\n",
         "[]\n"},
        {"options after the closing quote, before a comma and ui", "\tA int `json:\"a\",omitempty,ui:\"text,x\"`",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"json\", \",omitempty,ui\"); every tagged field needs "
         "one, such as ui:\"text\"\n"
         "    2 |     A int `json:\"a\",omitempty,ui:\"text,x\"`\n"
         "      |           ^~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
         "help: write the options inside the double quotes; entries are separated by spaces, not commas: "
         "`json:\"a,omitempty\" ui:\"text,x\"`\n",
         "[x]\n"},
        {"an equals sign for the colon", "\tA int `ui=\"text\"`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:12: the key \"ui=\" must be followed by a colon, found a double quote\n"
         "    2 |     A int `ui=\"text\"`\n"
         "      |            ~~~^\n"
         "help: a colon, not an equals sign, stands between a key and its value: `ui:\"text\"`\n",
         "[]\n"},
        {"spaces around the equals sign", "\tA int `ui = \"text,required\"`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:11: the key \"ui\" must be followed by a colon, found a space\n"
         "    2 |     A int `ui = \"text,required\"`\n"
         "      |            ~~^\n"
         "help: a colon, with no space around it, stands between a key and its value: `ui:\"text,required\"`\n",
         "[required]\n"},
        {"a space after the equals sign", "\tA int `ui= \"text\"`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:12: the key \"ui=\" must be followed by a colon, found a space\n"
         "    2 |     A int `ui= \"text\"`\n"
         "      |            ~~~^\n"
         "help: a colon, with no space around it, stands between a key and its value: `ui:\"text\"`\n",
         "[]\n"},
        {"an equals sign and no quotes", "\tA int `ui=text`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:16: the key \"ui=text\" must be followed by a colon and a double-quoted value, but the tag ends here\n"
         "    2 |     A int `ui=text`\n"
         "      |            ~~~~~~~^\n"
         "help: a colon, not an equals sign, stands between a key and its value; write the value in double quotes: "
         "`ui:\"text\"`\n",
         "[]\n"},
        {"a full-width colon", "\tA int `ui：\"text,required\"`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:14: the key \"ui：\" must be followed by a colon, found a double quote\n"
         "    2 |     A int `ui：\"text,required\"`\n"
         "      |            ~~~~^\n"
         "help: put a plain colon in place of U+FF1A: `ui:\"text,required\"`\n",
         "[required]\n"},
        {"a full-width colon and no quotes", "\tA int `ui：text`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:18: the key \"ui：text\" must be followed by a colon and a double-quoted value, but the tag ends "
         "here\n"
         "    2 |     A int `ui：text`\n"
         "      |            ~~~~~~~~^\n"
         "help: put a plain colon in place of U+FF1A; write the value in double quotes: `ui:\"text\"`\n",
         "[]\n"},
        {"the colon left out", "\tA int `ui\"text\"`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:11: the key \"ui\" must be followed by a colon, found a double quote\n"
         "    2 |     A int `ui\"text\"`\n"
         "      |            ~~^\n"
         "help: write a colon between the key and its value: `ui:\"text\"`\n",
         "[]\n"},
        {"a space for the colon", "\tA int `ui \"text\"`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:11: the key \"ui\" must be followed by a colon, found a space\n"
         "    2 |     A int `ui \"text\"`\n"
         "      |            ~~^\n"
         "help: write a colon between the key and its value: `ui:\"text\"`\n",
         "[]\n"},
        {"a double colon", "\tA int `ui::\"text\"`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" must be in double quotes, found a colon\n"
         "    2 |     A int `ui::\"text\"`\n"
         "      |            ~~~^\n"
         "help: write one colon after the key: `ui:\"text\"`\n",
         "[]\n"},
        {"a space before the colon", "\tA int `ui :\"text\"`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:11: the key \"ui\" must be followed by a colon, found a space: no space may stand between a key and "
         "its colon\n"
         "    2 |     A int `ui :\"text\"`\n"
         "      |            ~~^\n"
         "help: write the colon right after the key: `ui:\"text\"`\n",
         "[]\n"},
        {"a space after the colon", "\tA int `ui: \"text\"`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" must be in double quotes, found a space\n"
         "    2 |     A int `ui: \"text\"`\n"
         "      |            ~~~^\n"
         "help: write the value right after the colon: `ui:\"text\"`\n",
         "[]\n"},
        {"spaces around the colon", "\tA int `ui : \"text\"`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:11: the key \"ui\" must be followed by a colon, found a space: no space may stand between a key and "
         "its colon\n"
         "    2 |     A int `ui : \"text\"`\n"
         "      |            ~~^\n"
         "help: write the colon right after the key, and the value right after the colon: `ui:\"text\"`\n",
         "[]\n"},
        {"curly quotes around the value", "\tA int `ui:“text”`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" must be in double quotes, found “ (U+201C)\n"
         "    2 |     A int `ui:“text”`\n"
         "      |            ~~~^\n"
         "help: write the value in straight double quotes: `ui:\"text\"`\n",
         "[]\n"},
        {"low and high curly quotes around the value", "\tA int `ui:„text“`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" must be in double quotes, found „ (U+201E)\n"
         "    2 |     A int `ui:„text“`\n"
         "      |            ~~~^\n"
         "help: write the value in straight double quotes: `ui:\"text\"`\n",
         "[]\n"},
        {"single quotes around the value", "\tA int `ui:'text'`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" must be in double quotes, found a single quote: struct tag values take double "
         "quotes\n"
         "    2 |     A int `ui:'text'`\n"
         "      |            ~~~^\n"
         "help: write the value in straight double quotes: `ui:\"text\"`\n",
         "[]\n"},
        {"a value opened straight and closed curly, before the next key", "\tA int `ui:\"text,x” json:\"x\"`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:19: the value of \"ui\" has no closing double quote before the key \"json\"\n"
         "    2 |     A int `ui:\"text,x” json:\"x\"`\n"
         "      |            ~~~~~~~~~~^\n"
         "help: write the value in straight double quotes: `ui:\"text,x\" json:\"x\"`\n",
         "[x]\n"},
        {"a value without quotes", "\tA int `ui:text`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" must be in double quotes, found 't'\n"
         "    2 |     A int `ui:text`\n"
         "      |            ~~~^\n"
         "help: write the value in double quotes: `ui:\"text\"`\n",
         "[]\n"},
        {"a value without quotes, with options", "\tA int `ui:text,required`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" must be in double quotes, found 't'\n"
         "    2 |     A int `ui:text,required`\n"
         "      |            ~~~^\n"
         "help: write the value in double quotes: `ui:\"text,required\"`\n",
         "[required]\n"},
        {"a value without quotes, before another entry", "\tA int `ui:text json:\"x\"`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" must be in double quotes, found 't'\n"
         "    2 |     A int `ui:text json:\"x\"`\n"
         "      |            ~~~^\n"
         "help: write the value in double quotes: `ui:\"text\" json:\"x\"`\n",
         "[]\n"},
        {"a value without quotes in another script", "\tA int `ui:テキスト`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" must be in double quotes, found テ (U+30C6)\n"
         "    2 |     A int `ui:テキスト`\n"
         "      |            ~~~^~\n"
         "help: write the value in double quotes: `ui:\"テキスト\"`\n",
         "[]\n"},
        {"a value without its opening quote", "\tA int `ui:text\"`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" must be in double quotes, found 't'\n"
         "    2 |     A int `ui:text\"`\n"
         "      |            ~~~^\n"
         "help: write the value in double quotes: `ui:\"text\"`\n",
         "[]\n"},
        {"escaped quotes, as in a Go string", "\tA int `ui:\\\"text,required\\\"`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" must be in double quotes, found a backslash\n"
         "    2 |     A int `ui:\\\"text,required\\\"`\n"
         "      |            ~~~^\n"
         "help: write the double quotes without backslashes: `ui:\"text,required\"`\n",
         "[required]\n"},
        {"no closing quote at the end of the tag", "\tA int `ui:\"text`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" has no closing double quote\n"
         "    2 |     A int `ui:\"text`\n"
         "      |            ~~~^~~~~\n"
         "help: close the value of \"ui\" with a double quote: `ui:\"text\"`\n",
         "[]\n"},
        {"no closing quote, curly quotes in the value kept", "\tA int `ui:\"text,label=“Name”`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" has no closing double quote\n"
         "    2 |     A int `ui:\"text,label=“Name”`\n"
         "      |            ~~~^~~~~~~~~~~~~~~~~~\n"
         "help: close the value of \"ui\" with a double quote: `ui:\"text,label=“Name”\"`\n",
         "[label=“Name”]\n"},
        {"no closing quote before the next key", "\tA int `ui:\"text json:\"e\"`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:17: the value of \"ui\" has no closing double quote before the key \"json\"\n"
         "    2 |     A int `ui:\"text json:\"e\"`\n"
         "      |            ~~~~~~~~^\n"
         "help: close the value of \"ui\" with a double quote: `ui:\"text\" json:\"e\"`\n",
         "[]\n"},
        {"no closing quote in another entry before ui", "\tA int `json:\"a ui:\"text,x\"`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:16: the value of \"json\" has no closing double quote before the key \"ui\"\n"
         "    2 |     A int `json:\"a ui:\"text,x\"`\n"
         "      |            ~~~~~~~^\n"
         "help: close the value of \"json\" with a double quote: `json:\"a\" ui:\"text,x\"`\n",
         "[x]\n"},
        {"backquotes around the value", "\tA int `ui:`text``",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:12: the key \"ui\" has a colon but no value: the tag ends here\n"
         "    2 |     A int `ui:`text``\n"
         "      |            ~~~^\n"
         "help: the backquote before the value ends the tag, so write the value in double quotes: `ui:\"text\"`\n",
         "[]\n"},
        {"ui written inside the json value", "\tName string `json:\"name,ui:text\"`",
         "panic: tag does not exist\n"
         "a.go:2:14: this struct tag has no ui entry (its keys: \"json\"); every tagged field needs one, such as "
         "ui:\"text\"\n"
         "    2 |     Name string `json:\"name,ui:text\"`\n"
         "      |                 ^~~~~~~~~~~~~~~~~~~~~\n"
         "help: write ui as an entry of its own, not inside the value of \"json\": `json:\"name\" ui:\"text\"`\n",
         "[]\n"},
        {"ui written inside the json value, in escaped quotes",
         "\tName string `json:\"name,omitempty ui:\\\"text,x\\\"\"`",
         "panic: tag does not exist\n"
         "a.go:2:14: this struct tag has no ui entry (its keys: \"json\"); every tagged field needs one, such as "
         "ui:\"text\"\n"
         "    2 |     Name string `json:\"name,omitempty ui:\\\"text,x\\\"\"`\n"
         "      |                 ^~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
         "help: write ui as an entry of its own, not inside the value of \"json\": `json:\"name,omitempty\" "
         "ui:\"text,x\"`\n",
         "[x]\n"},
        {"ui misspelt", "\tA int `json:\"a\" iu:\"text\"`",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"json\", \"iu\"); every tagged field needs one, such "
         "as ui:\"text\"\n"
         "    2 |     A int `json:\"a\" iu:\"text\"`\n"
         "      |           ^~~~~~~~~~~~~~~~~~~~\n"
         "help: \"iu\" looks like \"ui\" misspelt: `json:\"a\" ui:\"text\"`\n",
         "[]\n"},
        {"ui misspelt, and a comma after it: both are named", "\tA int `iu:\"text\",json:\"x\"`",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"iu\", \",json\"); every tagged field needs one, such "
         "as ui:\"text\"\n"
         "    2 |     A int `iu:\"text\",json:\"x\"`\n"
         "      |           ^~~~~~~~~~~~~~~~~~~~\n"
         "help: \"iu\" looks like \"ui\" misspelt; entries are separated by spaces, not commas: `ui:\"text\" "
         "json:\"x\"`\n",
         "[]\n"},
        {"a doubled letter of ui", "\tA int `uii:\"text\"`",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"uii\"); every tagged field needs one, such as "
         "ui:\"text\"\n"
         "    2 |     A int `uii:\"text\"`\n"
         "      |           ^~~~~~~~~~~~\n"
         "help: \"uii\" looks like \"ui\" misspelt: `ui:\"text\"`\n",
         "[]\n"},
        {"a dropped letter of ui", "\tA int `json:\"a\" u:\"text\"`",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"json\", \"u\"); every tagged field needs one, such as "
         "ui:\"text\"\n"
         "    2 |     A int `json:\"a\" u:\"text\"`\n"
         "      |           ^~~~~~~~~~~~~~~~~~~\n"
         "help: \"u\" looks like \"ui\" misspelt: `json:\"a\" ui:\"text\"`\n",
         "[]\n"},
        {"ui split by a space", "\tA int `u i:\"text\"`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:10: the key \"u\" must be followed by a colon, found a space\n"
         "    2 |     A int `u i:\"text\"`\n"
         "      |            ~^\n"
         "help: \"u i\" looks like \"ui\" misspelt: `ui:\"text\"`\n",
         "[]\n"},
        {"ui in capitals", "\tA int `UI:\"text\"`",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"UI\"); every tagged field needs one, such as "
         "ui:\"text\", and keys are case-sensitive\n"
         "    2 |     A int `UI:\"text\"`\n"
         "      |           ^~~~~~~~~~~\n"
         "help: write the key \"UI\" in lower case: `ui:\"text\"`\n",
         "[]\n"},
        {"ui behind a no-break space", "\tA int `json:\"a\"\u00a0ui:\"text\"`",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"json\", \"\\u00a0ui\"); every tagged field needs one, "
         "such as ui:\"text\"\n"
         "    2 |     A int `json:\"a\"\\u00a0ui:\"text\"`\n"
         "      |           ^~~~~~~~~~~~~~~~~~~~~~~~~\n"
         "help: U+00A0 is not a plain space, so the key is \"\\u00a0ui\": `json:\"a\" ui:\"text\"`\n",
         "[]\n"},
        {"a commented-out field line", "\t// Old string `json:\"old\"`",
         "panic: tag does not exist\n"
         "a.go:2:16: this struct tag has no ui entry (its keys: \"json\"); every tagged field needs one, such as "
         "ui:\"text\"\n"
         "    2 |     // Old string `json:\"old\"`\n"
         "      |                   ^~~~~~~~~~~~\n"
         "help: this line is a comment, but its tag is still read, as the scan does not know comments: delete the "
         "line, or the backquotes in it\n",
         ""},
        {"a key near ui that is a key of its own: a ui entry is added", "\tA int `uri:\"id\"`",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"uri\"); every tagged field needs one, such as "
         "ui:\"text\"\n"
         "    2 |     A int `uri:\"id\"`\n"
         "      |           ^~~~~~~~~~\n"
         "help: add a ui entry: `uri:\"id\" ui:\"text\"`\n",
         "[]\n"},
        {"no hint: a fix for the comma would still fail", "\tA int `json:\"a\",ui:\"b\\q\"`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:23: \\q in the value of \",ui\" is not an escape: the escapes are \\a \\b \\f \\n \\r \\t \\v \\\\ "
         "\\\", \\x, \\u, \\U and octal \\000 to \\377\n"
         "    2 |     A int `json:\"a\",ui:\"b\\q\"`\n"
         "      |                          ^~\n",
         ""},
        {"no hint: a key split by a space, but not from ui", "\tA int `u ix:\"a\"`",
         "panic: bad syntax for struct tag pair\n"
         "a.go:2:10: the key \"u\" must be followed by a colon, found a space\n"
         "    2 |     A int `u ix:\"a\"`\n"
         "      |            ~^\n",
         ""},
        {"no hint: two keys could each be ui", "\tA int `iu:\"a\" ul:\"b\"`",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"iu\", \"ul\"); every tagged field needs one, such as "
         "ui:\"text\"\n"
         "    2 |     A int `iu:\"a\" ul:\"b\"`\n"
         "      |           ^~~~~~~~~~~~~~~\n",
         ""},
        {"no hint: ui in another case and ui inside a value", "\tA int `Ui:\"a\" json:\"b,ui:c\"`",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"Ui\", \"json\"); every tagged field needs one, such "
         "as ui:\"text\", and keys are case-sensitive\n"
         "    2 |     A int `Ui:\"a\" json:\"b,ui:c\"`\n"
         "      |           ^~~~~~~~~~~~~~~~~~~~~~\n",
         ""},
        {"no hint: a key made of ui by a character taken for nothing", "\tA int `json:\"x\"⸴ui:\"text\"`",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"json\", \"⸴ui\"); every tagged field needs one, such "
         "as ui:\"text\"\n"
         "    2 |     A int `json:\"x\"⸴ui:\"text\"`\n"
         "      |           ^~~~~~~~~~~~~~~~~~~~\n",
         ""},
        {"no hint: a value that starts with ui:", "\tA int `json:\"ui:text\"`",
         "panic: tag does not exist\n"
         "a.go:2:8: this struct tag has no ui entry (its keys: \"json\"); every tagged field needs one, such as "
         "ui:\"text\"\n"
         "    2 |     A int `json:\"ui:text\"`\n"
         "      |           ^~~~~~~~~~~~~~~~\n",
         ""},
        {"no hint: a value not closed, and a key inside it", "\tA int `ui:\"text json:x`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" has no closing double quote\n"
         "    2 |     A int `ui:\"text json:x`\n"
         "      |            ~~~^~~~~~~~~~~~\n",
         ""},
        {"no hint: a value without quotes after a comma and a space", "\tA int `ui:text, required`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" must be in double quotes, found 't'\n"
         "    2 |     A int `ui:text, required`\n"
         "      |            ~~~^\n",
         ""},
        {"no hint: a value not closed, with an escaped quote", "\tA int `ui:\"a,b json:\\\"x\\\"`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" has no closing double quote: the last one is escaped by the backslash before "
         "it\n"
         "    2 |     A int `ui:\"a,b json:\\\"x\\\"`\n"
         "      |            ~~~^~~~~~~~~~~~~~~\n",
         ""},
        {"no hint: a mark that combines, where the value should start", "\tA int `ui:\u0301x`",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:12: the value of \"ui\" must be in double quotes, found U+0301\n"
         "    2 |     A int `ui:\\u0301x`\n"
         "      |            ~~~^~~~~~\n",
         ""},
    });
}

TEST(FailureReport, ShowsTheLineSafelyAndInLine) {
    const std::string wide = "\tName map[string]" + std::string(183, 'a') + " `json:\"x\"` " + std::string(200, 'b');
    // Letters with a mark that combines: 2 characters, 1 column.
    auto accented = [](int count) {
        std::string letters;
        for (int i = 0; i < count; ++i) letters += "e\u0301";
        return letters;
    };
    ExpectReports({
        {"an escape sequence and invalid UTF-8 are shown escaped",
         StructWith("\tA\x1b[31m\xff\xc2\x9b int `json:\"x\"` // \xe2\x80\xae"), "",
         "panic: tag does not exist\n"
         "a.go:2:16: this struct tag has no ui entry (its keys: \"json\"); every tagged field needs one, such as "
         "ui:\"text\"\n"
         "    2 |     A\\x1b[31m\\xff\\u009b int `json:\"x\"` // \\u202e\n"
         "      |                             ^~~~~~~~~~\n"
         "help: add a ui entry: `json:\"x\" ui:\"text\"`\n"},
        {"wide characters before the mark", StructWith("\t名前 string `json:\"x\"`"), "",
         "panic: tag does not exist\n"
         "a.go:2:16: this struct tag has no ui entry (its keys: \"json\"); every tagged field needs one, such as "
         "ui:\"text\"\n"
         "    2 |     名前 string `json:\"x\"`\n"
         "      |                 ^~~~~~~~~~\n"
         "help: add a ui entry: `json:\"x\" ui:\"text\"`\n"},
        {"a wide line is shown as its start and a window around the mark", StructWith(wide), "",
         "panic: tag does not exist\n"
         "a.go:2:202: this struct tag has no ui entry (its keys: \"json\"); every tagged field needs one, such as "
         "ui:\"text\"\n"
         "    2 |     Name map[string]aaaa..." +
             std::string(39, 'a') + " `json:\"x\"` " + std::string(25, 'b') +
             "...\n"
             "      | " +
             std::string(24 + 3 + 40, ' ') +
             "^~~~~~~~~~\n"
             "help: add a ui entry: `json:\"x\" ui:\"text\"`\n"},
        {"a window over accented letters starts on a letter, never on the mark after it",
         StructWith("\tName string `json:\"" + accented(80) + "\" ui:x`"), "",
         "panic: bad syntax for struct tag value\n"
         "a.go:2:266: the value of \"ui\" must be in double quotes, found 'x'\n"
         "    2 |     Name string `json:\"e\u0301..." +
             accented(69) +
             "\" ui:x`\n"
             "      | " +
             std::string(24 + 3 + 69 + 2, ' ') +
             "~~~^\n"
             "help: write the value in double quotes: `json:\"" +
             accented(80) + "\" ui:\"x\"`\n"},
        {"crlf lines count once and lose their carriage return",
         "package a\r\n\r\ntype User struct {\r\n\tA int `ui:\"a,b\"`\r\n\tB int `ui:x`\r\n}\r\n", "[b]\n",
         "panic: bad syntax for struct tag value\n"
         "a.go:5:12: the value of \"ui\" must be in double quotes, found 'x'\n"
         "    5 |     B int `ui:x`\n"
         "      |            ~~~^\n"
         "help: write the value in double quotes: `ui:\"x\"`\n"},
    });
}

TEST(FailureReport, CountsLinesWhereverTheFileComesFrom) {
    const std::string file = Filler(FillerLines) + StructWith("\tName string `json:\"name\"`");
    const std::string line = std::to_string(FillerLines + 2);
    const std::string missingUi =
        "panic: tag does not exist\n"
        "a.go:" +
        line +
        ":14: this struct tag has no ui entry (its keys: \"json\"); every tagged field needs one, such as "
        "ui:\"text\"\n" +
        std::string(6 - line.size(), ' ') + line +
        " |     Name string `json:\"name\"`\n"
        "       |                 ^~~~~~~~~~~~~\n"
        "help: add a ui entry: `json:\"name\" ui:\"text\"`\n";
    std::string fromStdin = missingUi;
    fromStdin.replace(fromStdin.find("a.go"), 4, "/dev/stdin");
    const std::string tooLong = Filler(FillerLines) + "var table = []byte{" + std::string(70000, '1') + "}\n";
    const std::string longLine = std::to_string(FillerLines + 1);
    ExpectReports({
        {"after skipped buffers of a regular file", file, "", missingUi},
        {"from a FIFO fed in pieces", file, "", missingUi, Source::FifoInPieces},
        {"from /dev/stdin on a pipe", file, "", fromStdin, Source::DevStdinPipe},
        {"a line too long, after skipped buffers", tooLong, "",
         "panic: token too long\n"
         "a.go:" +
             longLine +
             ":65536: this line does not fit: a line may hold at most 65535 bytes before its line feed, a carriage "
             "return included\n"
             "100001 | var table = []byte{1...\n"},
        {"a line too long, from a FIFO", tooLong, "",
         "panic: token too long\n"
         "a.go:" +
             longLine +
             ":65536: this line does not fit: a line may hold at most 65535 bytes before its line feed, a carriage "
             "return included\n"
             "100001 | var table = []byte{1...\n",
         Source::FifoInPieces},
    });
}

TEST(FailureReport, FailuresWithNoPlaceInTheFileKeepOneLine) {
    test_support::TempDir dir;
    test_support::Run run = report_cases::RunIn(dir);
    run.Stdin = "User missing.go\n";
    test_support::RunResult result = test_support::RunProgram(golden_run::Binary, run);
    EXPECT_EQ(result.Stderr, "panic: open missing.go: no such file or directory\n");
    golden_file::ExpectStderr("a missing file", "panic: open missing.go: no such file or directory\n");
    EXPECT_EQ(result.ExitStatus, 2);
}

TEST(FailureReport, AFileSizeLimitOnStandardOutputIsAFailedWrite) {
    // The limit lets the prompt and two bytes of the ui line through; the
    // write of the rest fails inside the struct, which is no fault of the
    // file's text.
    if (test_support::RunsWrapped()) {
        GTEST_SKIP() << "a wrapper such as valgrind writes files of its own, and the limit ends it by SIGXFSZ "
                        "before the tool starts";
    }
    test_support::TempDir dir;
    dir.Write("a.go", StructWith("\tA int `ui:\"a,b\"`"));
    test_support::Run run = report_cases::RunIn(dir);
    run.Stdin = "User a.go\n";
    run.FileSizeLimit = static_cast<long>(Prompt.size()) + 2;
    test_support::RunResult result = test_support::RunProgram(golden_run::Binary, run);
    EXPECT_EQ(result.Stdout, Prompt + "[b");
    EXPECT_EQ(result.Stderr, "panic: write /dev/stdout: file too large\n");
    golden_file::ExpectStderr("a file too large", "panic: write /dev/stdout: file too large\n");
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Signal, 0);
}

using golden_run::LinesOf;

TEST(FailureReport, ParallelRunsOnOneStandardErrorNeverMixTheirLines) {
    // Half of the runs fail on a tag, with a report of five lines, half on
    // a missing file, with one line; all write to one pipe at once.
    // Fewer under a wrapper such as valgrind, which is slow to start.
    const int Runs = test_support::RunsWrapped() ? 40 : 400;
    test_support::TempDir dir;
    std::string badTag = dir.Write("a.go", StructWith("\tName string `json:\"name\" xml:\"n\"`"));
    const std::vector<std::string> stdins = {dir.Write("tag.in", "User " + badTag + "\n"),
                                             dir.Write("open.in", "User " + dir.Path + "/missing.go\n")};
    // What each kind writes when it runs alone, once for every run of it.
    std::multiset<std::string> expected;
    for (const std::string& stdinPath : stdins) {
        test_support::Run run = report_cases::RunIn(dir);
        run.Stdin = test_support::ReadWholeFile(stdinPath);
        std::vector<std::string> alone = LinesOf(test_support::RunProgram(golden_run::Binary, run).Stderr);
        for (int i = 0; i < Runs / 2; ++i) expected.insert(alone.begin(), alone.end());
    }
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(Runs / 2 * 6));

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    int devNull = open("/dev/null", O_WRONLY);
    std::vector<pid_t> children;
    for (int i = 0; i < Runs; ++i) {
        int in = open(stdins[i % 2].c_str(), O_RDONLY);
        children.push_back(golden_run::StartWithStreams(".", in, devNull, pipeEnds[1]));
        close(in);
    }
    close(pipeEnds[1]);
    close(devNull);
    std::string shared = golden_run::ReadToEnd(pipeEnds[0]);
    close(pipeEnds[0]);
    for (pid_t child : children) {
        ASSERT_GT(child, 0);
        EXPECT_EQ(golden_run::ExitStatusOf(child), 2);
    }
    std::vector<std::string> lines = LinesOf(shared);
    std::multiset<std::string> got(lines.begin(), lines.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(shared.back(), '\n');
}

}  // namespace
