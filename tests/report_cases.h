#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace report_cases {

// Where the tool reads the file from.
enum class Source { RegularFile, FifoInPieces, DevStdinPipe };

// A run that fails on the file's text; the whole of its standard error is
// the golden file named after the case.
struct Report {
    std::string Name;
    std::string File;    // the contents of a.go
    std::string Stdout;  // after the prompt
    Source From = Source::RegularFile;
};

// Runs the tool on c's file as a.go, asked for the struct User.
test_support::RunResult RunReport(const Report& c);

// Expects c's standard output, its golden standard error and exit status
// 2; gives the standard error that the golden file holds.
std::string ExpectReport(const Report& c);
void ExpectReports(const std::vector<Report>& cases);

// A run of the tool in dir, through the build's emulator if it has one.
test_support::Run RunIn(const test_support::TempDir& dir);

// Lines that hold no struct name, before the struct: enough of them for
// the search to skip whole buffers without looking at each line.
std::string Filler(int lines);

// The struct User: its header, then the field lines, then its closing brace
// unless it is left open.
std::string StructOf(const std::vector<std::string>& fieldLines, bool closed = true);
std::string StructWith(const std::string& fieldLine);

// A field line whose tag has no ui entry, and its diagnostic at lineNumber:
// the first of a run says the rule that every tagged field needs one, the
// later ones (first false) do not.
std::string JsonOnlyField(int i);
std::string JsonOnlyReport(int i, int lineNumber, bool first = true);

// The rule that a tag without a ui entry breaks, as its first diagnostic
// says it after the keys.
extern const std::string NeedsUi;

}  // namespace report_cases
