// Runs that fail on the file's text: the panic line, then where the failure
// is and what is wrong there, for every kind of failure and wherever the
// file comes from. The whole standard error of each case is its golden file,
// in tests/golden/FailureReport/.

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
        {"a tag without a ui entry names its keys", StructWith("\tName string `json:\"name\" xml:\"n\"`"), ""},
        {"a ui key in capitals", StructWith("\tA int `Ui:\"a\" json:\"b\"`"), ""},
        // Eight keys are named, and how many more there are.
        {"nine keys",
         StructWith("\tA int `k1:\"1\" k2:\"2\" k3:\"3\" k4:\"4\" k5:\"5\" k6:\"6\" k7:\"7\" k8:\"8\" k9:\"9\"`"), ""},
        {"ten keys",
         StructWith(
             "\tA int `k1:\"1\" k2:\"2\" k3:\"3\" k4:\"4\" k5:\"5\" k6:\"6\" k7:\"7\" k8:\"8\" k9:\"9\" k10:\"10\"`"),
         ""},
        {"an empty tag", StructWith("\tA int ``"), ""},
        {"a tag of spaces", StructWith("\tA int `   `"), ""},
        {"a colon where a key should be", StructWith("\tA int `:\"x\"`"), ""},
        {"entries separated by a tab", StructWith("\tA int `json:\"a\"\tui:\"b\"`"), ""},
        {"a control byte where a key should be", StructWith("\tA int `json:\"a\" \x01ui:\"b\"`"), ""},
        {"a space before the colon", StructWith("\tA int `ui :\"x\"`"), ""},
        {"a tag that ends after its key", StructWith("\tA int `json:\"a\" ui`"), ""},
        {"a tag that ends after the colon", StructWith("\tA int `ui:`"), ""},
        {"a value without double quotes", StructWith("\tA int `ui:text`"), ""},
        {"a value not closed", StructWith("\tA int `ui:\"a,b json:\\\"x\\\"`"), ""},
        {"an unknown escape, after a good entry", StructWith("\tA int `ui:\"a,b\" json:\"x\\q\"`"), ""},
        // \8 and \9 are no octal digits: the escape is the backslash and
        // the digit alone, whatever follows.
        {"\\8 is not an escape", StructWith("\tA int `ui:\"\\8\"`"), ""},
        {"\\9 before digits is not an escape", StructWith("\tA int `ui:\"a,\\912\"`"), ""},
        {"an escaped single quote", StructWith("\tA int `ui:\"it\\'s\"`"), ""},
        {"a surrogate", StructWith("\tA int `ui:\"\\ud800\"`"), ""},
        {"above the last character", StructWith("\tA int `ui:\"a,\\U00110000\"`"), ""},
        {"an octal escape above a byte", StructWith("\tA int `ui:\"\\400\"`"), ""},
        {"a hexadecimal escape cut short", StructWith("\tA int `ui:\"\\x4\"`"), ""},
        // An explanation that would not fit its line shows the long key by
        // its start and its end, and says the rest whole.
        {"a key too long for its explanation", StructWith("\tA int `" + std::string(1100, 'k') + " :\"x\"`"), ""},
    });
}

// A run whose help line shows a tag, once more with that tag put back in
// the field line: the tool must accept it and write the options line that
// the case gives. Where the help shows no tag, the case gives none. The
// help line is the one of the case's golden file.
struct Helped {
    std::string Name;
    std::string FieldLine;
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
        const std::string expected = report_cases::ExpectReport({c.Name, StructWith(c.FieldLine), ""});
        std::optional<std::string> mended = WithShownTag(c.FieldLine, expected);
        if (!mended) {
            EXPECT_EQ(c.Options, "") << c.Name << ": the help shows no tag";
            continue;
        }
        test_support::RunResult result = report_cases::RunReport({c.Name, StructWith(*mended), ""});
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
        {"a comma between entries", "\tName string `json:\"name\",ui:\"text\"`", "[]\n"},
        {"a comma and a space between entries", "\tName string `json:\"name\", ui:\"text\"`", "[]\n"},
        {"a semicolon between entries", "\tName string `json:\"name\";ui:\"text\"`", "[]\n"},
        {"a full-width comma between entries", "\tA int `json:\"x\"，ui:\"text\"`", "[]\n"},
        {"a full-width semicolon between entries", "\tA int `json:\"x\"；ui:\"text\"`", "[]\n"},
        {"a tab between entries", "\tA int `json:\"x\"\tui:\"text,required\"`", "[required]\n"},
        {"options after the closing quote", "\tA int `ui:\"text\",required`", "[required]\n"},
        {"omitempty after the closing quote, and no ui entry", "\tName string `json:\"name\",omitempty`", "[]\n"},
        {"options after the closing quote, before a comma and ui", "\tA int `json:\"a\",omitempty,ui:\"text,x\"`",
         "[x]\n"},
        {"an equals sign for the colon", "\tA int `ui=\"text\"`", "[]\n"},
        {"spaces around the equals sign", "\tA int `ui = \"text,required\"`", "[required]\n"},
        {"a space after the equals sign", "\tA int `ui= \"text\"`", "[]\n"},
        {"an equals sign and no quotes", "\tA int `ui=text`", "[]\n"},
        {"a full-width colon", "\tA int `ui：\"text,required\"`", "[required]\n"},
        {"a full-width colon and no quotes", "\tA int `ui：text`", "[]\n"},
        {"the colon left out", "\tA int `ui\"text\"`", "[]\n"},
        {"a space for the colon", "\tA int `ui \"text\"`", "[]\n"},
        {"a double colon", "\tA int `ui::\"text\"`", "[]\n"},
        {"a space before the colon", "\tA int `ui :\"text\"`", "[]\n"},
        {"a space after the colon", "\tA int `ui: \"text\"`", "[]\n"},
        {"spaces around the colon", "\tA int `ui : \"text\"`", "[]\n"},
        {"curly quotes around the value", "\tA int `ui:“text”`", "[]\n"},
        {"low and high curly quotes around the value", "\tA int `ui:„text“`", "[]\n"},
        {"single quotes around the value", "\tA int `ui:'text'`", "[]\n"},
        {"a value opened straight and closed curly, before the next key", "\tA int `ui:\"text,x” json:\"x\"`", "[x]\n"},
        {"a value without quotes", "\tA int `ui:text`", "[]\n"},
        {"a value without quotes, with options", "\tA int `ui:text,required`", "[required]\n"},
        {"a value without quotes, before another entry", "\tA int `ui:text json:\"x\"`", "[]\n"},
        {"a value without quotes in another script", "\tA int `ui:テキスト`", "[]\n"},
        {"a value without its opening quote", "\tA int `ui:text\"`", "[]\n"},
        {"escaped quotes, as in a Go string", "\tA int `ui:\\\"text,required\\\"`", "[required]\n"},
        {"no closing quote at the end of the tag", "\tA int `ui:\"text`", "[]\n"},
        {"no closing quote, curly quotes in the value kept", "\tA int `ui:\"text,label=“Name”`", "[label=“Name”]\n"},
        {"no closing quote before the next key", "\tA int `ui:\"text json:\"e\"`", "[]\n"},
        {"no closing quote in another entry before ui", "\tA int `json:\"a ui:\"text,x\"`", "[x]\n"},
        {"backquotes around the value", "\tA int `ui:`text``", "[]\n"},
        {"ui written inside the json value", "\tName string `json:\"name,ui:text\"`", "[]\n"},
        {"ui written inside the json value, in escaped quotes",
         "\tName string `json:\"name,omitempty ui:\\\"text,x\\\"\"`", "[x]\n"},
        {"ui misspelt", "\tA int `json:\"a\" iu:\"text\"`", "[]\n"},
        {"ui misspelt, and a comma after it: both are named", "\tA int `iu:\"text\",json:\"x\"`", "[]\n"},
        {"a doubled letter of ui", "\tA int `uii:\"text\"`", "[]\n"},
        {"a dropped letter of ui", "\tA int `json:\"a\" u:\"text\"`", "[]\n"},
        {"ui split by a space", "\tA int `u i:\"text\"`", "[]\n"},
        {"ui in capitals", "\tA int `UI:\"text\"`", "[]\n"},
        {"ui behind a no-break space", "\tA int `json:\"a\"\u00a0ui:\"text\"`", "[]\n"},
        {"a commented-out field line", "\t// Old string `json:\"old\"`", ""},
        {"a key near ui that is a key of its own: a ui entry is added", "\tA int `uri:\"id\"`", "[]\n"},
        {"no hint: a fix for the comma would still fail", "\tA int `json:\"a\",ui:\"b\\q\"`", ""},
        {"no hint: a key split by a space, but not from ui", "\tA int `u ix:\"a\"`", ""},
        {"no hint: two keys could each be ui", "\tA int `iu:\"a\" ul:\"b\"`", ""},
        {"no hint: ui in another case and ui inside a value", "\tA int `Ui:\"a\" json:\"b,ui:c\"`", ""},
        {"no hint: a key made of ui by a character taken for nothing", "\tA int `json:\"x\"⸴ui:\"text\"`", ""},
        {"no hint: a value that starts with ui:", "\tA int `json:\"ui:text\"`", ""},
        {"no hint: a value not closed, and a key inside it", "\tA int `ui:\"text json:x`", ""},
        {"no hint: a value without quotes after a comma and a space", "\tA int `ui:text, required`", ""},
        {"no hint: a value not closed, with an escaped quote", "\tA int `ui:\"a,b json:\\\"x\\\"`", ""},
        {"no hint: a mark that combines, where the value should start", "\tA int `ui:\u0301x`", ""},
    });
}

// The slips that tags in real code show, each in the ui entry itself and in
// another entry before a good ui entry, with the tag mended; and the shapes
// next to them that get no help, or another, as they are not the slip.
TEST(FailureReport, MendsTheSlipsOfRealTags) {
    ExpectHelp({
        // A closing quote doubled, or a single quote after it.
        {"a doubled closing quote", "\tA int `ui:\"text,required\"\"`", "[required]\n"},
        {"a doubled closing quote before ui", "\tName string `json:\"name\"\" ui:\"text,x\"`", "[x]\n"},
        {"a doubled closing quote, no ui entry", "\tName string `json:\"name\"\"`", "[]\n"},
        {"a single quote after the value", "\tA int `ui:\"text,x\"'`", "[x]\n"},
        {"a single quote after the value before ui", "\tName string `json:\"name\"' ui:\"text,x\"`", "[x]\n"},
        {"no hint: a doubled quote before more of the value", "\tA int `json:\"a\"\"b\" ui:\"text\"`", ""},
        // Equals signs in a value without quotes, or in options.
        {"a value without quotes that holds an equals sign", "\tA int `ui:number,min=0`", "[min=0]\n"},
        {"a space after the colon, and a value with an equals sign", "\tA int `ui: number,min=0`", "[min=0]\n"},
        {"options with an equals sign after the closing quote", "\tA int `ui:\"number\",min=0,max=9`",
         "[min=0 max=9]\n"},
        {"options with an equals sign after the quote, before ui", "\tA int `json:\"a\",min=0 ui:\"text,x\"`", "[x]\n"},
        {"a value with an equals sign without quotes, before ui", "\tA int `xml:a=b ui:\"text,x\"`", "[x]\n"},
        {"no hint: an option named ui after the closing quote", "\tA int `json:\"a\",ui=text`", ""},
        {"no hint: an option named ui in a value without quotes", "\tA int `json:name,ui=text`", ""},
        // The closing quote put after the next entry.
        {"the closing quote after the next entry", "\tA int `ui:\"text,x json:\"a\"\"`", "[x]\n"},
        {"the closing quote after the next entry, before ui",
         "\tKind string `json:\"kind,omitempty yaml:\"kind,omitempty\"\" ui:\"text,x\"`", "[x]\n"},
        {"the closing quote after the next entry, no ui entry",
         "\tKind string `json:\"kind,omitempty yaml:\"kind,omitempty\"\"`", "[]\n"},
        {"the closing quote after the next entry, a comma before it",
         "\tCode string `json:\"code, orm:\"column(code)\"\"`", "[]\n"},
        // An option in double quotes of its own.
        {"an option in quotes of its own", "\tA int `ui:\"text\",\"required\"`", "[required]\n"},
        {"an option in quotes of its own before ui", "\tA int `json:\"source\",\"omitempty\" ui:\"text,x\"`", "[x]\n"},
        {"no hint: an entry in quotes after a comma", "\tA int `json:\"a\",\"ui:text\"`", ""},
        // The whole entry in quotes, or its key.
        {"the whole entry in quotes", "\tA int `\"ui:text,x\"`", "[x]\n"},
        {"the whole entry in quotes before ui", "\tID int `\"json:id,omitempty\" ui:\"text,x\"`", "[x]\n"},
        {"the key in quotes, as in JSON", "\tA int `\"ui\": \"text,x\"`", "[x]\n"},
        {"the key in quotes, as in JSON, before ui", "\tA int `\"desc\": \"text\" ui:\"text,x\"`", "[x]\n"},
        {"no hint: an entry in quotes whose value holds a space", "\tA int `\"json:a b\" ui:\"text\"`", ""},
        // The key written again inside its value.
        {"the key again inside its value", "\tA int `ui:\"ui:\"text,x\"`", "[x]\n"},
        {"the key again inside its value, before ui", "\tName string `json:\"json:\"name\" ui:\"text,x\"`", "[x]\n"},
        // A dot for the colon.
        {"a dot for the colon", "\tA int `ui.text`", "[]\n"},
        {"a dot for the colon before ui", "\tName string `json.name ui:\"text,x\"`", "[x]\n"},
        {"a dot for the colon before a quoted value", "\tName string `json.\"name\" ui:\"text,x\"`", "[x]\n"},
        {"no hint: a key with two dots", "\tA int `a.b.c ui:\"text\"`", ""},
        // Escapes that Go does not know.
        {"a backslash of a regular expression", "\tA int `ui:\"text,pattern=^\\d+\\.\\d+$\"`",
         "[pattern=^\\d+\\.\\d+$]\n"},
        {"a backslash of a regular expression before ui", "\tA int `valid:\"\\w+\" ui:\"text,x\"`", "[x]\n"},
        {"an escaped slash", "\tA int `ui:\"text,url=a\\/b\"`", "[url=a/b]\n"},
        {"an escaped slash before ui", "\tA int `json:\"a\\/b\" ui:\"text,x\"`", "[x]\n"},
        {"no hint: a backslash before a letter that no pattern escapes", "\tA int `ui:\"text,\\q\"`", ""},
        // The quote and the colon swapped.
        {"the quote before the colon", "\tA int `ui\":text,x\"`", "[x]\n"},
        {"the quote before the colon before ui", "\tTTL int `yaml\":ttl\" ui:\"text,x\"`", "[x]\n"},
        {"the quote before the colon, no ui entry", "\tTTL int `yaml\":ttl\"`", "[]\n"},
        // omitempty is an option, never a name.
        {"omitempty without quotes", "\tA int `json:omitempty`", "[]\n"},
        {"omitempty and another option without quotes, before ui", "\tA int `json:omitempty,string ui:\"text,x\"`",
         "[x]\n"},
        {"omitempty after the name's closing quote, before ui", "\tA int `json:\"a\",omitempty ui:\"text,x\"`",
         "[x]\n"},
        // ui misspelt by a letter put in, in any case; keys of their own are kept.
        {"a letter put in ui", "\tA int `uai:\"text,x\"`", "[x]\n"},
        {"a letter put in ui, after another entry", "\tA int `json:\"a\" UAI:\"text,x\"`", "[x]\n"},
        {"a letter put before ui", "\tA int `xui:\"text,x\"`", "[x]\n"},
        {"a letter put after ui", "\tA int `uix:\"text,x\"`", "[x]\n"},
        {"uid is a key of its own", "\tID int `uid:\"1\"`", "[]\n"},
        {"gui is a key of its own", "\tA int `gui:\"x\"`", "[]\n"},
        // Options written before the ui key read with the ui entry there.
        {"an option before the ui key", "\tA int `required,ui:\"text\"`", "[required]\n"},
        {"options before the ui key, after another entry", "\tA int `json:\"x\" min=0,ui:\"number\"`", "[min=0]\n"},
        {"no hint: options before the ui key and another key like ui", "\tA int `required,ui:\"a\" iu:\"b\"`", ""},
    });
}

TEST(FailureReport, SaysANoteOnTheLineWithEachDiagnosticAndARuleOnce) {
    // Each line's last double quote is escaped, which its own diagnostic
    // says; the escapes there are, a rule, are listed once. The entries'
    // keys differ, so that no line is listed under another of its fault.
    ExpectReports({
        {"two values whose last quote is escaped, then two unknown escapes",
         report_cases::StructOf(
             {"\tA int `ui:\"a\\\"`", "\tB int `json:\"b\\\"`", "\tC int `ui:\"c\\q\"`", "\tD int `json:\"d\\q\"`"}),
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
         StructWith("\tA\x1b[31m\xff\xc2\x9b int `json:\"x\"` // \xe2\x80\xae"), ""},
        {"wide characters before the mark", StructWith("\t名前 string `json:\"x\"`"), ""},
        {"a wide line is shown as its start and a window around the mark", StructWith(wide), ""},
        {"a window over accented letters starts on a letter, never on the mark after it",
         StructWith("\tName string `json:\"" + accented(80) + "\" ui:x`"), ""},
        {"crlf lines count once and lose their carriage return",
         "package a\r\n\r\ntype User struct {\r\n\tA int `ui:\"a,b\"`\r\n\tB int `ui:x`\r\n}\r\n", "[b]\n"},
    });
}

TEST(FailureReport, CountsLinesWhereverTheFileComesFrom) {
    const std::string file = Filler(FillerLines) + StructWith("\tName string `json:\"name\"`");
    const std::string tooLong = Filler(FillerLines) + "var table = []byte{" + std::string(70000, '1') + "}\n";
    ExpectReports({
        {"after skipped buffers of a regular file", file, ""},
        {"from a FIFO fed in pieces", file, "", Source::FifoInPieces},
        {"from /dev/stdin on a pipe", file, "", Source::DevStdinPipe},
        {"a line too long, after skipped buffers", tooLong, ""},
        {"a line too long, from a FIFO", tooLong, "", Source::FifoInPieces},
    });
}

TEST(FailureReport, FailuresWithNoPlaceInTheFileKeepOneLine) {
    struct Case {
        std::string Name;
        std::string Stdin;
        test_support::OutputTo Stdout;
    };
    const std::vector<Case> cases = {
        {"a missing file", "User missing.go\n", test_support::OutputTo::File},
        // The words are not read, and nothing is said of them.
        {"a prompt that cannot be written", "", test_support::OutputTo::DevFull},
    };
    for (const Case& c : cases) {
        test_support::TempDir dir;
        test_support::Run run = report_cases::RunIn(dir);
        run.Stdin = c.Stdin;
        run.Stdout = c.Stdout;
        test_support::RunResult result = test_support::RunProgram(golden_run::Binary, run);
        golden_file::ExpectStderr(c.Name, result.Stderr);
        EXPECT_EQ(result.ExitStatus, 2) << c.Name;
    }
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
    golden_file::ExpectStderr("a file too large", result.Stderr);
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
