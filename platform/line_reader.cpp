#include "platform/line_reader.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/byte_search.h"
#include "platform/console.h"

namespace platform {

namespace {

// Counted in blocks of Lanes bytes: a counter of a byte for each place in
// the block takes the line feeds there, for at most 255 blocks before the
// counters are summed. They count down from 0, so that each step adds the
// mask a vector compare gives: a plain loop, which g++ and clang turn into
// vector code of the processor's width, where std::count is a loop of
// single bytes that makes the search of 512 MiB take 3.6 times as long.
std::uint64_t CountLineFeeds(const char* data, std::size_t size) {
    constexpr std::size_t Lanes = 64;
    constexpr std::size_t MaxBlocks = 255;
    std::uint64_t count = 0;
    while (size >= Lanes) {
        std::size_t blocks = std::min(MaxBlocks, size / Lanes);
        unsigned char lanes[Lanes] = {};
        for (std::size_t block = 0; block < blocks; ++block) {
            const char* at = data + block * Lanes;
            for (std::size_t lane = 0; lane < Lanes; ++lane) lanes[lane] -= at[lane] == '\n';
        }
        for (unsigned char lane : lanes) count += static_cast<unsigned char>(-lane);
        data += blocks * Lanes;
        size -= blocks * Lanes;
    }
    for (std::size_t i = 0; i < size; ++i) count += data[i] == '\n';
    return count;
}

// Moves the undelivered bytes to the front and reads more after them.
// Gives Next::End when nothing more can come.
Next Refill(LineReader* reader, Failure* failure) {
    if (reader->AtEnd) return Next::End;
    if (reader->Start > 0) {
        std::size_t kept = reader->End - reader->Start;
        memmove(reader->Buffer.get(), reader->Buffer.get() + reader->Start, kept);
        reader->SearchFrom -= std::min(reader->SearchFrom, reader->Start);
        reader->Start = 0;
        reader->End = kept;
    }
    std::size_t count = 0;
    if (!ReadSome(reader->Descriptor, reader->Buffer.get() + reader->End, MaxLineBuffer - reader->End, &count,
                  failure)) {
        return Next::Failed;
    }
    if (count == 0) {
        reader->AtEnd = true;
        return Next::End;
    }
    reader->End += count;
    return Next::Got;
}

// The line that starts at Start fills the buffer without a line feed.
Next FailTooLong(LineReader* reader, Failure* failure) {
    ++reader->LineNumber;
    Fail(failure, Fault::LineTooLong, {}, {reader->Buffer.get() + reader->Start, reader->End - reader->Start});
    return Next::Failed;
}

void Deliver(LineReader* reader, std::size_t lineEnd, std::size_t next, std::string_view* line) {
    std::size_t size = lineEnd - reader->Start;
    const char* data = reader->Buffer.get() + reader->Start;
    if (size > 0 && data[size - 1] == '\r') --size;
    *line = {data, size};
    reader->Start = next;
    reader->SearchFrom = std::max(reader->SearchFrom, next);
    ++reader->LineNumber;
}

// Skips the whole lines from Start to the line that holds position, which
// starts just after the line feed before it, counting them.
void SkipToLineOf(LineReader* reader, std::size_t position) {
    const char* from = reader->Buffer.get() + reader->Start;
#if UIFIELDS_HAVE_MEMRCHR
    auto* feed = static_cast<const char*>(memrchr(from, '\n', position - reader->Start));
#else
    const char* feed = nullptr;
    for (const char* at = from + (position - reader->Start); at != from && feed == nullptr; --at) {
        if (at[-1] == '\n') feed = at - 1;
    }
#endif
    if (feed == nullptr) return;
    reader->LineNumber += CountLineFeeds(from, static_cast<std::size_t>(feed + 1 - from));
    reader->Start = static_cast<std::size_t>(feed + 1 - reader->Buffer.get());
}

}  // namespace

bool OpenForReading(const std::string& path, File* file, Failure* failure) {
    // The system takes a path up to its first NUL; a path that holds one
    // cannot name a file, and the shorter path before it must not be opened.
    if (path.find('\0') != std::string::npos) return Fail(failure, Fault::Open, EINVAL);
    int descriptor;
    while ((descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (descriptor < 0) return Fail(failure, Fault::Open, errno);
    *file = File{descriptor, path};
    return true;
}

bool IsRegularFile(const File& file) {
    struct stat status;
    return fstat(file.Descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

void Close(File* file) {
    if (file->Descriptor >= 0) close(file->Descriptor);
    file->Descriptor = -1;
}

Next NextLine(LineReader* reader, std::string_view* line, Failure* failure) {
    while (true) {
        const char* buffer = reader->Buffer.get();
        std::size_t available = reader->End - reader->Start;
        const void* feed = memchr(buffer + reader->Start, '\n', available);
        if (feed != nullptr) {
            auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(feed) - buffer);
            Deliver(reader, lineEnd, lineEnd + 1, line);
            return Next::Got;
        }
        if (available == MaxLineBuffer) return FailTooLong(reader, failure);
        if (Next refill = Refill(reader, failure); refill != Next::Got) {
            // The last line may lack its line feed; it is shorter than the
            // limit, as the check above has shown.
            if (refill == Next::Failed || reader->End == reader->Start) return refill;
            Deliver(reader, reader->End, reader->End, line);
            return Next::Got;
        }
    }
}

Next NextLineContaining(LineReader* reader, std::string_view needle, std::string_view* line, Failure* failure) {
    if (needle.empty()) return NextLine(reader, line, failure);
    const std::size_t key = RarestByteOf(needle);
    while (true) {
        reader->SearchFrom = std::max(reader->SearchFrom, reader->Start);
        std::string_view unsearched(reader->Buffer.get() + reader->SearchFrom, reader->End - reader->SearchFrom);
        std::size_t found = FindBytes(unsearched, needle, key);
        if (found != std::string_view::npos) {
            SkipToLineOf(reader, reader->SearchFrom + found);
            return NextLine(reader, line, failure);
        }
        // Keep the unfinished last line: the needle may continue in what
        // comes next.
        SkipToLineOf(reader, reader->End);
        if (reader->End - reader->Start >= MaxLineBuffer) return FailTooLong(reader, failure);
        std::size_t overlap = std::min(needle.size() - 1, reader->End - reader->Start);
        reader->SearchFrom = reader->End - overlap;
        if (Next refill = Refill(reader, failure); refill != Next::Got) return refill;
    }
}

}  // namespace platform
