// The report writer: every line whole or not at all, within one write of
// PIPE_BUF bytes, and the path shortened in its middle to leave the room
// that the other lines need, no more and no less.

#include "diagnostics/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/unicode.h"
#include "support/test_support.h"

namespace {

using diagnostics::ElidedPath;
using diagnostics::ElidePath;
using diagnostics::Report;
using test_support::Escaped;

std::string Shown(const ElidedPath& elided) {
    std::string shown;
    platform::AppendShown(&shown, elided.Head);
    if (elided.Cut) shown += diagnostics::PathCut;
    platform::AppendShown(&shown, elided.Tail);
    return shown;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

struct Elided {
    std::string Path;
    std::size_t Room;
    std::string Shown;
};

TEST(ElidePath, KeepsTheStartAndTheEndCutAtSlashes) {
    const std::vector<Elided> cases = {
        {"models.go", 9, "models.go"},
        {"models.go", 100, "models.go"},
        {"very/long/path/to/models.go", 27, "very/long/path/to/models.go"},
        // A third of the room for the start, the rest for the end, each cut
        // back to a slash that falls within it.
        {"very/long/path/to/models.go", 20, "very/.../models.go"},
        {"abcdefghijklmnopqrstuvwxyz", 12, "abc...uvwxyz"},
        // Escaped bytes count as they are shown, and are never split: the
        // start's room of 3 holds no \xHH.
        {"\x01\x02\x03\x04\x05\x06", 14, "...\\x05\\x06"},
        {"\x01\x02\x03\x04\x05\x06", 18, "\\x01...\\x05\\x06"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 10, "\xc3\xa9...\xc3\xa9\xc3\xa9"},
        // Too little room keeps the cut mark alone.
        {"abcdef", 3, "..."},
        {"abcdef", 0, "..."},
    };
    for (const Elided& c : cases) {
        EXPECT_EQ(Escaped(Shown(ElidePath(c.Path, c.Room))), Escaped(c.Shown)) << Escaped(c.Path) << " in " << c.Room;
    }
}

TEST(ElidePath, NeverTakesMoreThanItsRoomNorLessThanItNeeds) {
    const std::vector<std::string> paths = {
        Repeated("a/", 700) + "models.go",          // components of one byte
        Repeated("\x1b", 600),                      // control bytes, each shown in four
        Repeated("\x1b/", 300),                     // both
        Repeated("\xe5\x90\x8d\xc3\xa9/x", 200),    // characters of several bytes
        Repeated("\xff\xfe", 300),                  // bytes that are not UTF-8
        Repeated("\xe5\x90\xf0\x9f\x98\xc3", 150),  // sequences cut short, read from the end
        std::string(1500, 'p'),                     // no slash at all
    };
    for (const std::string& path : paths) {
        const std::size_t whole = platform::ShownSize(path);
        // Where the characters start, as the path reads from its start.
        std::vector<bool> starts(path.size() + 1, false);
        for (std::size_t at = 0; at <= path.size();
             at += at < path.size() ? platform::ShowFront(path.substr(at)).Length : 1) {
            starts[at] = true;
        }
        for (std::size_t room = 3; room <= whole + 2; ++room) {
            ElidedPath elided = ElidePath(path, room);
            std::string shown = Shown(elided);
            ASSERT_EQ(elided.Cut, whole > room) << Escaped(path.substr(0, 20)) << " in " << room;
            ASSERT_LE(shown.size(), room) << Escaped(path.substr(0, 20)) << " in " << room;
            // Whole characters from each end, which do not meet.
            ASSERT_EQ(path.substr(0, elided.Head.size()), elided.Head);
            ASSERT_EQ(path.substr(path.size() - elided.Tail.size()), elided.Tail);
            ASSERT_TRUE(starts[path.size() - elided.Tail.size()]) << Escaped(path.substr(0, 20)) << " in " << room;
            if (elided.Cut) {
                ASSERT_LT(elided.Head.size() + elided.Tail.size(), path.size());
            }
            // What is left unused is at most a character and a slash at each
            // end; without slashes and with one-byte characters, nothing.
            std::size_t slack = room - shown.size();
            if (path.find('/') == std::string::npos && whole == path.size()) {
                ASSERT_EQ(slack, elided.Cut ? 0u : room - whole) << "in " << room;
            } else {
                ASSERT_LE(slack, elided.Cut ? 2 * (sizeof platform::ShownCharacter::Text + 1) : room - whole)
                    << Escaped(path.substr(0, 20)) << " in " << room;
            }
        }
    }
}

TEST(ReportWriter, PutsALineWholeOrNotAtAll) {
    Report report;
    report.Bytes.assign(Report::Capacity - 4, 'x');
    EXPECT_FALSE(diagnostics::PutLine(&report, {{"ab"}, {"cd"}}));
    EXPECT_EQ(report.Bytes.size(), Report::Capacity - 4);
    // An escaped byte takes four: "\x1b" and a line feed do not fit in four.
    EXPECT_FALSE(diagnostics::PutLine(&report, {{"\x1b", true}}));
    EXPECT_EQ(report.Bytes.size(), Report::Capacity - 4);
    EXPECT_TRUE(diagnostics::PutLine(&report, {{"ab"}, {"\x01", false}}));
    EXPECT_EQ(report.Bytes.size(), Report::Capacity);
    EXPECT_EQ(report.Bytes.substr(Report::Capacity - 4), "ab\x01\n");
    EXPECT_EQ(diagnostics::LineSize({{"ab"}, {"\x1b", true}}), 7u);
}

// A diagnostic whose every line is full of its letter, with so many bytes.
diagnostics::Diagnostic DiagnosticOf(std::size_t explanation, std::size_t echo, std::size_t help) {
    diagnostics::Diagnostic where;
    diagnostics::Append(&where.Explanation, std::string(explanation, 'e'));
    diagnostics::Append(&where.Echo, std::string(echo, 'l'));
    diagnostics::Append(&where.Marker, std::string(echo, '~'));
    diagnostics::Append(&where.Help, std::string(help, 'h'));
    where.Line = 123456;
    where.Column = 78;
    return where;
}

TEST(LayOutDiagnostic, ShortensThePathJustEnoughForEveryLine) {
    // The location line, ":123456:78: " and the explanation after the
    // path, and three lines after it: around the length of path at which
    // the report is full, for paths of each kind.
    const diagnostics::Diagnostic where = DiagnosticOf(1000, 1000, 1000);
    const std::string after =
        std::string(1000, 'l') + "\n" + std::string(1000, '~') + "\nhelp: " + std::string(1000, 'h') + "\n";
    const std::string place = ":123456:78: " + std::string(1000, 'e') + "\n";
    const std::size_t pathRoom = Report::Capacity - after.size() - place.size();
    Report report;
    for (const std::string& piece : {std::string("a/"), std::string("p"), std::string("\x1b"), std::string("\x1b/")}) {
        for (std::size_t size = pathRoom - 40; size <= pathRoom + 40; ++size) {
            std::string path = Repeated(piece, size / piece.size() + 1).substr(0, size);
            report = diagnostics::LayOutDiagnostic(path, where);
            const std::string& laidOut = report.Bytes;
            ASSERT_LE(laidOut.size(), Report::Capacity);
            std::size_t location = laidOut.find('\n') + 1;
            ASSERT_EQ(laidOut.substr(location), after) << Escaped(piece) << " " << size << ": a line is missing";
            std::string shownPath = laidOut.substr(0, location - place.size());
            ASSERT_EQ(laidOut.substr(shownPath.size(), place.size()), place);
            std::string escaped;
            platform::AppendShown(&escaped, path);
            if (escaped.size() <= pathRoom) {
                ASSERT_EQ(shownPath, escaped) << "cut though it fits: " << Escaped(piece) << " " << size;
            } else if (piece == "p") {
                ASSERT_EQ(laidOut.size(), Report::Capacity) << "room left unused: " << size;
            } else {
                ASSERT_GE(laidOut.size() + 2 * (sizeof platform::ShownCharacter::Text + 1), Report::Capacity)
                    << "room left unused: " << Escaped(piece) << " " << size;
            }
        }
    }
}

TEST(LayOutDiagnostic, LeavesOutTheLastLinesThatCannotFit) {
    // Lines of about a kilobyte each: with the least of the path, the help
    // line cannot fit, and only it is left out.
    const diagnostics::Diagnostic where = DiagnosticOf(1024, 1020, 1024);
    const Report report = diagnostics::LayOutDiagnostic(std::string(3000, 'p'), where);
    std::vector<std::string> lines = LinesOf(report.Bytes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 24), std::string(7, 'p') + "..." + std::string(14, 'p'));
    EXPECT_EQ(lines[1], std::string(1020, 'l'));
    EXPECT_EQ(lines[2], std::string(1020, '~'));
    EXPECT_LE(report.Bytes.size(), Report::Capacity);
}

TEST(LayOutNote, ShortensThePathToFitTheNote) {
    const std::string note(1000, 'n');
    Report report = diagnostics::LayOutNote(std::string(5000, 'p'), 42, note);
    const std::string& laidOut = report.Bytes;
    EXPECT_EQ(laidOut.size(), Report::Capacity);
    EXPECT_EQ(laidOut.substr(laidOut.size() - note.size() - 12), ":42: note: " + note + "\n");
    report = diagnostics::LayOutNote("a.go", std::nullopt, "the note");
    EXPECT_EQ(report.Bytes, "a.go: note: the note\n");
}

}  // namespace
