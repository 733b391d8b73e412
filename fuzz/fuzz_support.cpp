#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "plain_utf8.h"
#include "platform/console.h"
#include "support/test_support.h"

namespace fuzz {

namespace {

int MakeMemoryFile(const char* name) {
    int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    return fd;
}

// Empties fd and leaves its offset at 0.
void Empty(int fd) {
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
        std::perror("emptying a memory file");
        std::abort();
    }
}

std::string Contents(int fd) {
    std::string contents;
    char chunk[65536];
    off_t offset = 0;
    while (true) {
        ssize_t count = pread(fd, chunk, sizeof chunk, offset);
        if (count < 0) {
            std::perror("pread");
            std::abort();
        }
        if (count == 0) return contents;
        contents.append(chunk, static_cast<std::size_t>(count));
        offset += count;
    }
}

// Whether text holds only printable characters: no control byte, DEL,
// invalid UTF-8, C1 control or character that reorders or hides text.
bool IsSafeForTerminal(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t c = 0;
        std::size_t length = CharacterLength(text, at, c);
        bool hidden = (c >= 0x80 && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
                      (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029 || c == 0xFEFF;
        if (length == 0 || c < 0x20 || c == 0x7F || hidden) return false;
        at += length;
    }
    return true;
}

// The number at the end of text after its last colon, and text before it.
std::uint64_t TakeNumberFromEnd(std::string_view& text) {
    std::size_t colon = text.rfind(':');
    std::uint64_t number = 0;
    for (char c : text.substr(colon == std::string_view::npos ? 0 : colon + 1)) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    text = text.substr(0, colon == std::string_view::npos ? 0 : colon);
    return number;
}

// Checks what follows the panic line on standard error, which must be safe
// to show whatever the input, and takes the line and column from its first
// diagnostic, "PATH:LINE:COLUMN: EXPLANATION", after any note before it.
void ReadReport(std::string_view report, Outcome& outcome) {
    std::size_t panicEnd = report.find('\n');
    if (panicEnd == std::string_view::npos) return;
    std::string_view rest = report.substr(panicEnd + 1);
    std::string_view place;
    for (std::size_t start = 0; start < rest.size();) {
        std::size_t end = rest.find('\n', start);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view line = rest.substr(start, end - start);
        if (!IsSafeForTerminal(line)) Finding("a report that could act on a terminal", line);
        std::size_t colon = line.find(": ");
        if (place.empty() && colon != std::string_view::npos && line.substr(colon + 2, 6) != "note: ") {
            place = line.substr(0, colon);
        }
        start = end + 1;
    }
    outcome.Column = TakeNumberFromEnd(place);
    outcome.LineNumber = TakeNumberFromEnd(place);
    if (outcome.LineNumber == 0) outcome.Column = 0;
}

}  // namespace

Outcome Observe(const std::function<void()>& body) {
    static const int errors = MakeMemoryFile("stderr");
    Empty(platform::StandardOutput);
    Empty(errors);
    // Standard error goes to the memory file only while body runs, so that
    // the fuzzer's own words and findings still reach the real one.
    int realStandardError = dup(platform::StandardError);
    dup2(errors, platform::StandardError);
    Outcome outcome;
    body();
    dup2(realStandardError, platform::StandardError);
    close(realStandardError);
    outcome.Output = Contents(platform::StandardOutput);
    std::string report = Contents(errors);
    outcome.PanicText = test_support::PanicTextOf(report);
    ReadReport(report, outcome);
    return outcome;
}

int MemoryFileHolding(std::string_view contents) {
    static const int fd = MakeMemoryFile("input");
    Empty(fd);
    platform::Failure failure;
    if (!platform::WriteAll(fd, contents, &failure) || lseek(fd, 0, SEEK_SET) != 0) {
        std::perror("filling a memory file");
        std::abort();
    }
    return fd;
}

void Finding(std::string_view what, std::string_view input) {
    std::string report =
        "finding: " + std::string(what) + "\ninput: " + test_support::Escaped(input.substr(0, 4096)) + "\n";
    platform::Failure failure;
    platform::WriteAll(platform::StandardError, report, &failure);
    std::abort();
}

}  // namespace fuzz

// Sends standard output to a file in memory for the rest of the process, so
// that Observe can read back what the tool writes there.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    int fd = fuzz::MakeMemoryFile("stdout");
    if (dup2(fd, platform::StandardOutput) < 0) {
        std::perror("dup2");
        std::abort();
    }
    close(fd);
    return 0;
}
