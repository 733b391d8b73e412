#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "plain_utf8.h"
#include "platform/console.h"
#include "platform/descriptor_io.h"
#include "platform/fatal.h"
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

void CheckReport(const platform::Diagnostic& where) {
    for (const platform::TextLine* line : {&where.Explanation, &where.Echo, &where.Marker}) {
        if (!IsSafeForTerminal(platform::View(*line))) Finding("a report that could act on a terminal", View(*line));
    }
}

}  // namespace

Outcome Observe(const std::function<void()>& body) {
    Empty(platform::StandardOutput);
    Outcome outcome;
    try {
        body();
    } catch (const platform::Panic& panic) {
        outcome.PanicText = panic.Text;
        if (panic.Where.Located) {
            CheckReport(panic.Where);
            outcome.LineNumber = panic.Where.LineNumber;
            outcome.Column = panic.Where.Column;
        }
    }
    outcome.Output = Contents(platform::StandardOutput);
    return outcome;
}

int MemoryFileHolding(std::string_view contents) {
    static const int fd = MakeMemoryFile("input");
    Empty(fd);
    if (platform::WriteAll(fd, contents) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
        std::perror("filling a memory file");
        std::abort();
    }
    return fd;
}

void Finding(std::string_view what, std::string_view input) {
    std::string report =
        "finding: " + std::string(what) + "\ninput: " + test_support::Escaped(input.substr(0, 4096)) + "\n";
    platform::WriteAll(platform::StandardError, report);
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
