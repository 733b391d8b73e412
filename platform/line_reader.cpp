#include "platform/line_reader.h"

#include <string.h>
#include <unistd.h>

#include <algorithm>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif
#include <cerrno>
#include <new>

#include "platform/byte_search.h"
#include "platform/descriptor_io.h"

namespace platform {

namespace {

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

std::uint64_t CountLineFeeds(const char* data, std::size_t size) {
    std::uint64_t count = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    // 16 bytes a step: each lane counts its line feeds down from 0 for up to
    // 255 steps, and the lanes are summed before they could wrap.
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    std::size_t at = 0;
    while (at + 16 <= size) {
        __m128i lanes = _mm_setzero_si128();
        for (int step = 0; step < 255 && at + 16 <= size; ++step, at += 16) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, lineFeeds));
        }
        __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
    data += at;
    size -= at;
#endif
    return count + static_cast<std::uint64_t>(std::count(data, data + size, '\n'));
}

// Notes that the first count bytes of the buffer are about to leave it.
void DropBytes(LineReader* reader, std::size_t count) {
    if (reader->Counting == LineCounting::Undecided) {
        reader->Counting =
            lseek(reader->Descriptor, 0, SEEK_CUR) >= 0 ? LineCounting::Rereading : LineCounting::AsDropped;
    }
    if (reader->Counting == LineCounting::AsDropped) {
        reader->LineFeedsDropped += CountLineFeeds(reader->Buffer.get(), count);
    }
    reader->BufferOffset += count;
}

// Reads exactly size bytes at offset into buffer; false, with *failure set,
// on a failed read (Fault::Read) or an end of the file before them, which a
// file that was read that far has been cut since (Fault::FileChanged).
bool ReadAt(int descriptor, std::uint64_t offset, char* buffer, std::size_t size, Failure* failure) {
    while (size > 0) {
        ssize_t got = pread(descriptor, buffer, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Fail(failure, Fault::Read, errno);
        if (got == 0) return Fail(failure, Fault::FileChanged);
        buffer += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// A buffer for reading the file again: as large as the line buffer, so that
// a huge file is read in few calls while each piece is still in the cache
// when it is counted, or small when memory is short. Never on the stack, which
// the failure path must not need more of than a successful run.
struct RereadBuffer {
    static constexpr std::size_t Large = std::size_t{64} << 10;
    static constexpr std::size_t Small = 4096;
    std::unique_ptr<char[]> Bytes;
    std::size_t Size = 0;
};

bool MakeRereadBuffer(RereadBuffer* buffer) {
    for (std::size_t size : {RereadBuffer::Large, RereadBuffer::Small}) {
        buffer->Bytes.reset(new (std::nothrow) char[size]);
        buffer->Size = size;
        if (buffer->Bytes) return true;
    }
    return false;
}

// The line feeds in the bytes [from, to) of the file, read again; false,
// with *failure set, when they cannot be read.
bool CountLineFeedsInFile(int descriptor, std::uint64_t from, std::uint64_t to, const RereadBuffer& chunk,
                          std::uint64_t* count, Failure* failure) {
    *count = 0;
    for (std::uint64_t offset = from; offset < to;) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.Size, to - offset));
        if (!ReadAt(descriptor, offset, chunk.Bytes.get(), want, failure)) return false;
        *count += CountLineFeeds(chunk.Bytes.get(), want);
        offset += want;
    }
    return true;
}

// Whether the file still holds line at the offset it was read from; false,
// with *failure set, when it does not or cannot be read.
bool StillHolds(const LineReader& reader, std::string_view line, const RereadBuffer& chunk, Failure* failure) {
    std::uint64_t offset = reader.BufferOffset + static_cast<std::uint64_t>(line.data() - reader.Buffer.get());
    while (!line.empty()) {
        std::size_t want = std::min(chunk.Size, line.size());
        if (!ReadAt(reader.Descriptor, offset, chunk.Bytes.get(), want, failure)) return false;
        if (line.substr(0, want) != std::string_view(chunk.Bytes.get(), want)) return Fail(failure, Fault::FileChanged);
        line.remove_prefix(want);
        offset += want;
    }
    return true;
}

// Moves the undelivered bytes to the front and reads more after them.
// Gives Next::End when nothing more can come.
Next Refill(LineReader* reader, Failure* failure) {
    if (reader->AtEnd) return Next::End;
    if (reader->Start > 0) {
        DropBytes(reader, reader->Start);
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
Next FailTooLong(const LineReader& reader, Failure* failure) {
    Fail(failure, Fault::LineTooLong, {}, {reader.Buffer.get() + reader.Start, reader.End - reader.Start});
    return Next::Failed;
}

std::string_view WithoutCarriageReturn(const char* data, std::size_t size) {
    if (size > 0 && data[size - 1] == '\r') --size;
    return {data, size};
}

void Deliver(LineReader* reader, std::size_t lineEnd, std::size_t next, std::string_view* line) {
    *line = WithoutCarriageReturn(reader->Buffer.get() + reader->Start, lineEnd - reader->Start);
    reader->Start = next;
    reader->SearchFrom = std::max(reader->SearchFrom, next);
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
    reader.Kernel = FastestSearchKernel();
    reader.Identity = file.Identity;
    reader.Buffer.reset(new char[MaxLineBuffer]);  // left uninitialised: only read bytes are used
    return reader;
}

Next NextLine(LineReader* reader, std::string_view* line, Failure* failure) {
    while (true) {
        const char* buffer = reader->Buffer.get();
        std::size_t available = reader->End - reader->Start;
        const char* feed = FindFirst(buffer + reader->Start, available, '\n');
        if (feed != nullptr) {
            auto lineEnd = static_cast<std::size_t>(feed - buffer);
            Deliver(reader, lineEnd, lineEnd + 1, line);
            return Next::Got;
        }
        if (available == MaxLineBuffer) return FailTooLong(*reader, failure);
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
    while (true) {
        reader->SearchFrom = std::max(reader->SearchFrom, reader->Start);
        std::string_view unsearched(reader->Buffer.get() + reader->SearchFrom, reader->End - reader->SearchFrom);
        std::size_t found = FindBytesWith(reader->Kernel, unsearched, needle);
        if (found != std::string_view::npos) {
            reader->Start = LineStartOf(*reader, reader->SearchFrom + found);
            return NextLine(reader, line, failure);
        }
        // Keep the unfinished last line: the needle may continue in what
        // comes next.
        reader->Start = LineStartOf(*reader, reader->End);
        if (reader->End - reader->Start >= MaxLineBuffer) return FailTooLong(*reader, failure);
        std::size_t overlap = std::min(needle.size() - 1, reader->End - reader->Start);
        reader->SearchFrom = reader->End - overlap;
        if (Next refill = Refill(reader, failure); refill != Next::Got) return refill;
    }
}

bool NumberLine(LineReader* reader, std::string_view line, std::uint64_t* number, Failure* failure) {
    if (reader->Counting == LineCounting::Uncountable) {
        *failure = reader->CountFailure;
        return false;
    }
    // A regular file, and any other that the reader found it could read
    // again, is checked; a pipe's lines are numbered as they came.
    if (reader->Identity.Regular || reader->Counting == LineCounting::Rereading) {
        RereadBuffer chunk;
        if (!MakeRereadBuffer(&chunk)) return Fail(failure, Fault::OutOfMemory);
        if (!StillHolds(*reader, line, chunk, failure)) return false;
        if (reader->Counting == LineCounting::Rereading) {
            if (!CountLineFeedsInFile(reader->Descriptor, 0, reader->BufferOffset, chunk, &reader->LineFeedsDropped,
                                      failure)) {
                reader->Counting = LineCounting::Uncountable;
                reader->CountFailure = *failure;
                return false;
            }
        }
        if (reader->Identity.Regular && !IsUnchanged(reader->Descriptor, reader->Identity, failure)) return false;
    }
    // From now on the line feeds are counted as they leave the buffer.
    reader->Counting = LineCounting::AsDropped;
    auto position = static_cast<std::size_t>(line.data() - reader->Buffer.get());
    *number = reader->LineFeedsDropped + CountLineFeeds(reader->Buffer.get(), position) + 1;
    return true;
}

LinePosition PositionOf(const LineReader& reader, std::string_view line) {
    auto position = static_cast<std::size_t>(line.data() - reader.Buffer.get());
    LinePosition at{reader.BufferOffset + position, std::nullopt};
    if (reader.Counting == LineCounting::Undecided || reader.Counting == LineCounting::AsDropped) {
        at.Number = reader.LineFeedsDropped + CountLineFeeds(reader.Buffer.get(), position) + 1;
    }
    return at;
}

bool NumberPosition(LineReader* reader, const LinePosition& position, std::uint64_t* number, Failure* failure) {
    if (!position.Number && reader->Counting == LineCounting::Uncountable) {
        *failure = reader->CountFailure;
        return false;
    }
    std::uint64_t before = 0;
    if (position.Number) {
        before = *position.Number - 1;
    } else if (reader->Counting == LineCounting::AsDropped && position.Offset >= reader->BufferOffset) {
        auto inBuffer = static_cast<std::size_t>(position.Offset - reader->BufferOffset);
        before = reader->LineFeedsDropped + CountLineFeeds(reader->Buffer.get(), inBuffer);
    } else {
        // Read again: from the line to the buffer, whose line feeds before
        // it are known, or else from the start of the file.
        RereadBuffer chunk;
        if (!MakeRereadBuffer(&chunk)) return Fail(failure, Fault::OutOfMemory);
        bool counted = reader->Counting == LineCounting::AsDropped;
        std::uint64_t from = counted ? position.Offset : 0;
        std::uint64_t to = counted ? reader->BufferOffset : position.Offset;
        std::uint64_t count = 0;
        if (!CountLineFeedsInFile(reader->Descriptor, from, to, chunk, &count, failure)) return false;
        // More line feeds after the line than before the buffer: not the file that was read.
        if (counted && count > reader->LineFeedsDropped) return Fail(failure, Fault::FileChanged);
        before = counted ? reader->LineFeedsDropped - count : count;
    }
    if (reader->Identity.Regular && !IsUnchanged(reader->Descriptor, reader->Identity, failure)) return false;
    *number = before + 1;
    return true;
}

}  // namespace platform
