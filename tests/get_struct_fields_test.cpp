/*
 * Runs GetStructFields over small Go sources written to a temporary file and checks three results
 * together: the collected fields, the ui lines on standard output and the panic text on standard
 * error. Each test is a table of Scan cases handed to ExpectScans, which does the running and
 * comparing. The tables fix how the header is found, how braces decide where the struct ends, and
 * what remains visible after a failure.
 */
#include "utils/get_struct_fields.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/line_reader.h"
#include "support/listed_fields.h"
#include "support/test_support.h"

namespace {

// One source text with the results expected from scanning it for StructName.
struct Scan {
    std::string Name;
    std::string StructName;
    std::string Contents;
    // Compared only when the scan completes, so the failing cases leave it empty.
    std::vector<test_support::NameAndType> Fields;
    std::string Written;  // ui lines
    // The expected panic text; unset means that the scan must succeed.
    std::optional<std::string> Failure;
};

// With MaxLineBuffer bytes before any line feed, this line is already over the limit: the cases
// that fetch it expect \"token too long\".
const std::string TooLongLine(platform::MaxLineBuffer, 'x');

// Covers three kinds of field: Name gives the ui line [required], Age gives [min=0], and Email has
// no tag, which is no failure and writes nothing.
const std::string Models =
    "package models\n"
    "\n"
    "type User struct {\n"
    "\tName string `json:\"name\" ui:\"text,required\"`\n"
    "\tAge int `ui:\"number,min=0\"`\n"
    "\tEmail string\n"
    "}\n";

// Scans each case's file and expects its fields, ui lines and failure.
void ExpectScans(const std::vector<Scan>& cases) {
    // One folder serves all cases; models.go is written anew for each of them.
    test_support::TempDir dir;
    for (const Scan& c : cases) {
        platform::File file{open(dir.Write("models.go", c.Contents).c_str(), O_RDONLY), "models.go"};
        // A fatal failure leaves this function, so the remaining cases of the table are not run.
        ASSERT_GE(file.Descriptor, 0);
        // A fresh list for each case, since it is moved from below.
        types::FieldList fields;
        // Stays false unless GetStructFields reports success.
        bool completed = false;
        // Only the scan runs inside the capture, so the expectations below report to the real
        // streams.
        test_support::Captured captured = test_support::CaptureStandardStreams(
            [&] { completed = utils::GetStructFields(file, c.StructName, &fields); });
        close(file.Descriptor);
        // The list of a failed scan is never written, whatever it had collected.
        if (completed) {
            EXPECT_EQ(test_support::ListLine(std::move(fields)), test_support::ListLineOf(c.Fields)) << c.Name;
        }
        // Checked for failed scans too: ui lines written before the failure must still be there.
        EXPECT_EQ(captured.Output, c.Written) << c.Name;
        EXPECT_EQ(test_support::PanicTextOf(captured.Errors), c.Failure) << c.Name;
        // A scan must either complete or panic, so exactly one of the two is expected.
        EXPECT_EQ(completed, !c.Failure) << c.Name;
    }
}

// The header is a line that holds the three words anywhere. From there a depth is kept, opening
// braces minus closing ones, and the scan ends when it is zero after a line. A header without an
// open brace, such as \"type User struct{}\", therefore gives no fields, and braces in comments
// and tags count like others.
TEST(GetStructFields, FollowsTheStructFromItsHeaderToItsClosingBrace) {
    const std::vector<Scan> cases = {
        {"typical",
         "User",
         Models + "\nfunc (u User) Hello() string {\n\treturn \"hi\"\n}\n",
         {{"Name", "string"}, {"Age", "int"}, {"Email", "string"}},
         "[required]\n[min=0]\n",
         std::nullopt},
        {"crlf lines",
         "User",
         "type User struct {\r\n\tName string `ui:\"a,b\"`\r\n\tAge int\r\n}\r\n",
         {{"Name", "string"}, {"Age", "int"}},
         "[b]\n",
         std::nullopt},
        {"not found", "Order", Models, {}, "", std::nullopt},
        {"empty file", "User", "", {}, "", std::nullopt},
        {"name matched as a substring",
         "User",
         "type UserProfile struct {\n\tBio string\n}\ntype User struct {\n\tName string\n}\n",
         {{"Bio", "string"}},
         "",
         std::nullopt},
        {"case matters", "user", Models, {}, "", std::nullopt},
        {"a comment can be the header",
         "User",
         "// type User is a struct\ntype User struct {\n\tName string\n}\n",
         {},
         "",
         std::nullopt},
        {"words in any order",
         "User",
         "struct of type User {\n\tName string\n}\n",
         {{"Name", "string"}},
         "",
         std::nullopt},
        {"one-line struct", "User", "type User struct{}\n\tName string\n", {}, "", std::nullopt},
        {"one-line struct with a member", "User", "type User struct { Name string }\nAge int\n", {}, "", std::nullopt},
        {"brace on the next line", "User", "type User struct\n{\n\tName string\n}\n", {}, "", std::nullopt},
        {"nested struct",
         "User",
         "type User struct {\n\tName string\n\tAddress struct {\n\t\tCity string\n\t}\n\tAge int\n}\n"
         "\tAfter int\n",
         {{"Name", "string"}, {"Address", "struct"}, {"City", "string"}, {"Age", "int"}},
         "",
         std::nullopt},
        {"closing brace in a comment ends early",
         "User",
         "type User struct {\n\tName string // }\n\tAge int\n}\n",
         {{"Name", "string"}},
         "",
         std::nullopt},
        {"opening brace in a tag runs past the end",
         "User",
         "type User struct {\n\tName string `ui:\"{,x\"`\n}\nfunc f() {\n}\nLate int\n}\nNever int\n",
         {{"Name", "string"}, {"func", "f()"}, {"Late", "int"}},
         "[x]\n",
         std::nullopt},
        {"never closed",
         "User",
         "type User struct {\n\tName string\n\n\tAge int",
         {{"Name", "string"}, {"Age", "int"}},
         "",
         std::nullopt},
        {"the line after the struct is fetched but not examined",
         "User",
         "type User struct {\n\tName string\n}\nBad string `json:\"x\"`\n",
         {{"Name", "string"}},
         "",
         std::nullopt},
        {"an empty name matches the first type struct line",
         "",
         "package p\ntype A struct {\n\tX int\n}\n",
         {{"X", "int"}},
         "",
         std::nullopt},
        {"trimmed with Unicode white space",
         "User",
         "type User struct {\n\xe3\x80\x80Name string\xc2\xa0\n}\n",
         {{"Name", "string"}},
         "",
         std::nullopt},
        // Each brace counts, not only whether a line has one.
        {"two opening braces on one line, closed on two",
         "User",
         "type User struct {\n\tPair struct { Inner struct {\n\t\tX int\n\t}\n\t}\n\tAfter int\n}\nLate int\n",
         {{"Pair", "struct"}, {"X", "int"}, {"After", "int"}},
         "",
         std::nullopt},
        {"two closing braces on one line",
         "User",
         "type User struct {\n\tA struct {\n\t\tB int\n\t}}\n\tLate int\n}\n",
         {{"A", "struct"}, {"B", "int"}},
         "",
         std::nullopt},
        {"braces that partly cancel on one line",
         "User",
         "type User struct {\n\tA struct{ B struct{}\n\t\tC int\n\t}\n\tD int\n}\nLate int\n",
         {{"A", "struct{"}, {"C", "int"}, {"D", "int"}},
         "",
         std::nullopt},
        // The header needs all three words: a type of another kind that
        // comes first is passed over.
        {"a type that is not a struct before the header",
         "User",
         "type User int\n\ntype User struct {\n\tName string\n}\n",
         {{"Name", "string"}},
         "",
         std::nullopt},
        {"the struct word alone is not the header",
         "User",
         "// User is a struct\ntype User struct {\n\tName string\n}\n",
         {{"Name", "string"}},
         "",
         std::nullopt},
        // Lines are trimmed before they are split at spaces, so that an
        // indent of spaces leaves no empty name.
        {"indented with spaces",
         "User",
         "type User struct {\n    Name string `ui:\"text,required\"`\n  Age int\n}\n",
         {{"Name", "string"}, {"Age", "int"}},
         "[required]\n",
         std::nullopt},
        {"indented with Unicode white space and a space",
         "User",
         "type User struct {\n\xc2\xa0 Name string\n\xe3\x80\x80 Age int\n\t \u2003Email string\n}\n",
         {{"Name", "string"}, {"Age", "int"}, {"Email", "string"}},
         "",
         std::nullopt},
    };
    // Lines that are blank or hold only braces add no field in these cases.
    ExpectScans(cases);
}

// ui lines go out as the scan proceeds, so those from before the failure cannot be taken back,
// while the fields are given up.
TEST(GetStructFields, FailuresKeepWhatWasWrittenAndReturnNothing) {
    // In the first case Name writes [b], then Age fails because its tag has no ui entry. Last is
    // never reached, so [d] is missing. A field with no tag at all would have passed.
    const std::vector<Scan> cases = {
        {"missing ui entry",
         "User",
         "type User struct {\n\tName string `ui:\"a,b\"`\n\tAge int `json:\"age\"`\n\tLast string `ui:\"c,d\"`\n}\n",
         {},
         "[b]\n",
         "tag does not exist"},
        {"bad tag",
         "User",
         "type User struct {\n\tName string `ui:\"a,b\"`\n\tAge int `ui:x`\n}\n",
         {},
         "[b]\n",
         "bad syntax for struct tag value"},
        {"long line before the header",
         "User",
         "package p\n" + TooLongLine + "\ntype User struct {\n}\n",
         {},
         "",
         "token too long"},
        {"long line inside",
         "User",
         "type User struct {\n\tA int `ui:\"x,y\"`\n" + TooLongLine + "\n}\n",
         {},
         "[y]\n",
         "token too long"},
        {"long last line of an unclosed struct",
         "User",
         "type User struct {\n" + TooLongLine,
         {},
         "",
         "token too long"},
    };
    // The last case shows that the limit also holds for a line ended by the end of the file.
    ExpectScans(cases);
}

TEST(GetStructFields, OnlyTheLineAfterTheClosingBraceIsFetched) {
    // That line is held to the limit though it is not examined; a long line
    // one further on is never fetched.
    const std::vector<Scan> cases = {
        {"long line right after the closing brace",
         "User",
         "type User struct {\n\tName string\n}\n" + TooLongLine + "\n",
         {},
         "",
         "token too long"},
        {"long line one after that",
         "User",
         "type User struct {\n\tName string\n}\n\n" + TooLongLine + "\n",
         {{"Name", "string"}},
         "",
         std::nullopt},
    };
    // In the first case the struct is already closed, yet fetching the next line fails the whole
    // scan. In the second the fetched line is blank and the scan succeeds.
    ExpectScans(cases);
}

}  // namespace
