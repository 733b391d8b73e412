#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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

}  // namespace

Outcome Observe(const std::function<void()>& body) {
    Empty(platform::StandardOutput);
    Outcome outcome;
    try {
        body();
    } catch (const platform::Panic& panic) {
        outcome.PanicText = panic.Text;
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
