#include "platform/line_reader.h"

#include <string.h>

#include <algorithm>

#include "platform/byte_search.h"
#include "platform/console.h"
#include "platform/fatal.h"

namespace platform {

namespace {

// Room for one longest line and no more: each refill reads as much as the
// unfinished line leaves free. Reads of up to 64 KiB cost little more than
// larger ones, and a larger buffer would be the run's largest memory.
constexpr std::size_t BufferCapacity = MaxLineBuffer;

const char* FindLast(const char* data, std::size_t size, char c) {
#if UIFIELDS_HAVE_MEMRCHR
    return static_cast<const char*>(memrchr(data, c, size));
#else
    for (const char* at = data + size; at != data; --at) {
        if (at[-1] == c) return at - 1;
    }
    return nullptr;
#endif
}

const char* FindFirst(const char* data, std::size_t size, char c) {
    return static_cast<const char*>(memchr(data, c, size));
}

// Moves the undelivered bytes to the front and reads more after them.
// Returns false when nothing more can come (end of input or failure).
bool Refill(LineReader& reader) {
    if (reader.AtEnd || reader.ReadError != 0) return false;
    if (reader.Start > 0) {
        std::size_t kept = reader.End - reader.Start;
        memmove(reader.Buffer.get(), reader.Buffer.get() + reader.Start, kept);
        reader.SearchFrom -= std::min(reader.SearchFrom, reader.Start);
        reader.Start = 0;
        reader.End = kept;
    }
    long count = ReadSome(reader.Descriptor, reader.Buffer.get() + reader.End, reader.Capacity - reader.End);
    if (count < 0) {
        reader.ReadError = static_cast<int>(-count);
        return false;
    }
    if (count == 0) {
        reader.AtEnd = true;
        return false;
    }
    reader.End += static_cast<std::size_t>(count);
    return true;
}

std::string_view WithoutCarriageReturn(const char* data, std::size_t size) {
    if (size > 0 && data[size - 1] == '\r') --size;
    return {data, size};
}

void Deliver(LineReader& reader, std::size_t lineEnd, std::size_t next, std::string_view& line) {
    line = WithoutCarriageReturn(reader.Buffer.get() + reader.Start, lineEnd - reader.Start);
    reader.Start = next;
    reader.SearchFrom = std::max(reader.SearchFrom, next);
}

// Passes over the whole lines in [Start, lineStart) without looking at each:
// it is enough that every MaxLineBuffer bytes hold a line feed.
bool SkipLinesBefore(LineReader& reader, std::size_t lineStart) {
    const char* buffer = reader.Buffer.get();
    std::size_t position = reader.Start;
    while (lineStart - position > MaxLineBuffer) {
        const char* lastFeed = FindLast(buffer + position, MaxLineBuffer, '\n');
        if (lastFeed == nullptr) {
            reader.TooLong = true;
            return false;
        }
        position = static_cast<std::size_t>(lastFeed - buffer) + 1;
    }
    reader.Start = lineStart;
    return true;
}

// The start of the line that holds position: just after the previous line
// feed, or Start.
std::size_t LineStartOf(const LineReader& reader, std::size_t position) {
    const char* buffer = reader.Buffer.get();
    const char* feed = FindLast(buffer + reader.Start, position - reader.Start, '\n');
    return feed == nullptr ? reader.Start : static_cast<std::size_t>(feed - buffer) + 1;
}

}  // namespace

LineReader MakeLineReader(const File& file) {
    LineReader reader;
    reader.Descriptor = file.Descriptor;
    reader.Name = file.Name;
    reader.Buffer.reset(new char[BufferCapacity]);  // left uninitialised: only read bytes are used
    reader.Capacity = BufferCapacity;
    return reader;
}

bool NextLine(LineReader& reader, std::string_view& line) {
    while (true) {
        const char* buffer = reader.Buffer.get();
        std::size_t available = reader.End - reader.Start;
        const char* feed = FindFirst(buffer + reader.Start, std::min(available, MaxLineBuffer), '\n');
        if (feed != nullptr) {
            auto lineEnd = static_cast<std::size_t>(feed - buffer);
            Deliver(reader, lineEnd, lineEnd + 1, line);
            return true;
        }
        if (available >= MaxLineBuffer) {
            reader.TooLong = true;
            return false;
        }
        if (!Refill(reader)) {
            // The last line may lack its line feed; it is shorter than the
            // limit, as the check above has shown.
            if (!reader.AtEnd || reader.End == reader.Start) return false;
            Deliver(reader, reader.End, reader.End, line);
            return true;
        }
    }
}

bool NextLineContaining(LineReader& reader, std::string_view needle, std::string_view& line) {
    if (needle.empty()) return NextLine(reader, line);
    while (true) {
        reader.SearchFrom = std::max(reader.SearchFrom, reader.Start);
        std::string_view unsearched(reader.Buffer.get() + reader.SearchFrom, reader.End - reader.SearchFrom);
        std::size_t found = FindBytes(unsearched, needle);
        if (found != std::string_view::npos) {
            if (!SkipLinesBefore(reader, LineStartOf(reader, reader.SearchFrom + found))) return false;
            return NextLine(reader, line);
        }
        // Keep the unfinished last line: the needle may continue in what
        // comes next.
        if (!SkipLinesBefore(reader, LineStartOf(reader, reader.End))) return false;
        if (reader.End - reader.Start >= MaxLineBuffer) {
            reader.TooLong = true;
            return false;
        }
        std::size_t overlap = std::min(needle.size() - 1, reader.End - reader.Start);
        reader.SearchFrom = reader.End - overlap;
        if (!Refill(reader)) return false;
    }
}

void FailIfBroken(const LineReader& reader) {
    if (reader.ReadError != 0) FatalSystemError("read", reader.Name, reader.ReadError);
    if (reader.TooLong) Fatal(LineTooLongError);
}

}  // namespace platform
