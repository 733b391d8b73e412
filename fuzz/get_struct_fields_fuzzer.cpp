// Runs the whole struct scan over a file made of the input, for a struct
// name taken from the input, and checks it against a plain scan written here
// from the rules: the same ui lines, fields and failure, whether the file is
// read whole or arrives in pieces, with a failure reported at the same line
// and column. Then it puts a line that fails when
// examined right after the line that closes the struct, and checks that
// nothing changes: no line after that one may be examined.
//
// Input: one byte n, then n bytes of struct name, then the file. In the file
// the bytes FF FE HI LO repeat the byte before them HI * 256 + LO times, so
// that short inputs can make lines of any length.

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "diagnostics/faults.h"
#include "fuzz_support.h"
#include "platform/fatal.h"
#include "platform/line_reader.h"
#include "platform/unicode.h"
#include "support/listed_fields.h"
#include "utils/get_struct_fields.h"
#include "utils/split_struct_field.h"

namespace {

// Room for several of the longest lines, so that lines cross the reader's refills.
constexpr std::size_t LargestFile = 1 << 18;

// Fails with a key syntax error if it is ever examined.
constexpr std::string_view PoisonLine = "Poison line `:`\n";

struct Scan {
    fuzz::Outcome Outcome;
    std::string ListLine;  // empty when the scan failed, and the list is not written
    bool operator==(const Scan&) const = default;
};

std::string Stretched(std::string_view pattern) {
    std::string file;
    std::size_t i = 0;
    while (i < pattern.size()) {
        bool repeat = i + 4 <= pattern.size() && pattern.substr(i, 2) == "\xFF\xFE" && !file.empty();
        if (!repeat) {
            file += pattern[i++];
            continue;
        }
        std::size_t count =
            static_cast<unsigned char>(pattern[i + 2]) * 256u + static_cast<unsigned char>(pattern[i + 3]);
        file.append(std::min(count, LargestFile - std::min(LargestFile, file.size())), file.back());
        i += 4;
    }
    return file;
}

bool IsHeaderLine(std::string_view line, std::string_view structName) {
    for (std::string_view word : {structName, std::string_view("type"), std::string_view("struct")}) {
        if (line.find(word) == std::string_view::npos) return false;
    }
    return true;
}

long long BraceBalance(std::string_view line) {
    long long balance = 0;
    for (char c : line) balance += c == '{' ? 1 : c == '}' ? -1 : 0;
    return balance;
}

// Where the expected failure was found: its line and column.
struct Place {
    std::uint64_t LineNumber = 0;
    std::uint64_t Column = 0;
};

// The first failure of the scan: its stable text and where it was found.
struct Failed {
    std::string Text;
    Place Where;
};

// Splits the line into *fields; false, with *failed set, for a failure
// marked in it at lineNumber.
bool SplitAtLine(std::string_view line, std::uint64_t lineNumber, types::FieldList* fields,
                 std::optional<Failed>* failed) {
    platform::Failure failure;
    if (utils::SplitStructField(platform::TrimSpace(line), fields, &failure)) return true;
    if (!diagnostics::IsFaultInText(failure.Kind)) fuzz::Finding("a failure outside the text", line);
    diagnostics::Diagnostic where;
    diagnostics::NotesGiven given;
    diagnostics::DescribeTagFailure(failure, &given, &where);
    if (where.Caret < line.data() || where.Caret > line.data() + line.size()) {
        fuzz::Finding("a failure marked outside its line", line);
    }
    diagnostics::Locate(&where, lineNumber, line);
    *failed = Failed{std::string(diagnostics::RowOf(failure.Kind).Stable), {where.Line, where.Column}};
    return false;
}

// The scan done plainly over the whole file held in memory. endLineStart is
// set to the offset of the line fetched after the struct has closed.
Scan ExpectedScan(std::string_view file, std::string_view structName, std::optional<std::size_t>& endLineStart) {
    Scan scan;
    std::optional<Failed> failed;
    types::FieldList fields;
    scan.Outcome = fuzz::Observe([&] {
        bool structFound = false;
        long long bracketsCount = 0;
        std::size_t at = 0;
        std::uint64_t lineNumber = 0;
        while (at < file.size()) {
            ++lineNumber;
            std::size_t feed = file.find('\n', at);
            std::size_t end = feed == std::string_view::npos ? file.size() : feed;
            if (end - at >= platform::MaxLineBuffer) {
                failed = Failed{"token too long", {lineNumber, platform::MaxLineBuffer}};
                return;
            }
            std::string_view line = file.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (structFound && bracketsCount <= 0) {
                endLineStart = at;
                return;
            }
            at = end + 1;
            if (!structFound && !IsHeaderLine(line, structName)) continue;
            structFound = true;
            if (!SplitAtLine(line, lineNumber, &fields, &failed)) return;
            bracketsCount += BraceBalance(line);
        }
    });
    if (!failed) scan.ListLine = test_support::ListLine(std::move(fields));
    if (failed) {
        scan.Outcome.PanicText = failed->Text;
        scan.Outcome.LineNumber = failed->Where.LineNumber;
        scan.Outcome.Column = failed->Where.Column;
    }
    return scan;
}

Scan ToolScan(const platform::File& opened, std::string_view structName) {
    Scan scan;
    bool completed = false;
    types::FieldList fields;
    scan.Outcome = fuzz::Observe([&] { completed = utils::GetStructFields(opened, structName, &fields); });
    if (completed != !scan.Outcome.PanicText) fuzz::Finding("a scan that failed without a panic line", structName);
    if (completed) scan.ListLine = test_support::ListLine(std::move(fields));
    return scan;
}

Scan ToolScanOfFile(std::string_view file, std::string_view structName) {
    return ToolScan(platform::File{fuzz::MemoryFileHolding(file), "fuzz.go"}, structName);
}

// The same scan over a socket that a second thread writes the file into in
// pieces of `piece` bytes, so that reads come back short and lines arrive
// split across them, as from a pipe or a file still being written.
Scan ToolScanOfStream(std::string_view file, std::string_view structName, std::size_t piece) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) fuzz::Finding("socketpair failed", file);
    std::thread writer([&] {
        for (std::size_t at = 0; at < file.size(); at += piece) {
            // Fails once the scan has stopped reading and closed its end.
            if (send(ends[1], file.data() + at, std::min(piece, file.size() - at), MSG_NOSIGNAL) < 0) break;
        }
        close(ends[1]);
    });
    Scan scan = ToolScan(platform::File{ends[0], "fuzz.go"}, structName);
    close(ends[0]);
    writer.join();
    return scan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty()) return 0;
    std::size_t nameLength = std::min<std::size_t>(static_cast<unsigned char>(input[0]), input.size() - 1);
    std::string structName(input.substr(1, nameLength));
    std::string file = Stretched(input.substr(1 + nameLength));

    std::optional<std::size_t> endLineStart;
    Scan expected = ExpectedScan(file, structName, endLineStart);
    if (ToolScanOfFile(file, structName) != expected) fuzz::Finding("the scan differs from the expected one", input);
    // Small pieces for short files, and never so many that a run is slow.
    std::size_t piece = std::max(1 + size % 4099, file.size() / 512);
    if (ToolScanOfStream(file, structName, piece) != expected) {
        fuzz::Finding("the scan of the file read in pieces differs from the expected one", input);
    }

    if (endLineStart) {
        std::string poisoned = file;
        poisoned.insert(*endLineStart, PoisonLine);
        if (ToolScanOfFile(poisoned, structName) != expected) {
            fuzz::Finding("a line after the end of the struct was examined", input);
        }
    }
    return 0;
}
