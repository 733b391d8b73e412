#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace platform {

// A file open for reading, with the name it was opened by (for error texts).
struct File {
    int Descriptor = -1;
    std::string Name;
};

// Opens path, whole and unchanged, for reading only, into *file; false,
// with *failure set (Fault::Open), when it cannot be opened.
bool OpenForReading(const std::string& path, File* file, Failure* failure);

// Whether the open file is a regular file, which reads to an end that comes
// at once, unlike a pipe, a FIFO or a device, which may not end at all.
bool IsRegularFile(const File& file);

void Close(File* file);

// A line and its line feed (and a carriage return before it) must fit into
// this many bytes; the last line of a file without a final line feed may
// have one byte less.
inline constexpr std::size_t MaxLineBuffer = 65536;

// Reads a file line by line through a buffer of one longest line, so that
// the whole lines before the last line feed in it can be skipped unsplit: a
// line that is too long fills the buffer without a line feed. A line is
// what stands between line feeds, without its line feed and one carriage
// return before it. Lines delivered are views into the buffer, valid until
// the next call. Every line feed that the reader passes is counted, those of
// the lines it skips too, so that each line it gives or fails on has its
// number as it is read.
struct LineReader {
    int Descriptor = -1;
    // Left uninitialised: only read bytes are used.
    std::unique_ptr<char[]> Buffer{new char[MaxLineBuffer]};
    std::size_t Start = 0;         // first byte not yet delivered
    std::size_t End = 0;           // end of the bytes read so far
    std::size_t SearchFrom = 0;    // no occurrence of the needle begins before this
    bool AtEnd = false;            // the file has reported its end
    std::uint64_t LineNumber = 0;  // of the line last delivered or failed on, from 1
};

// Fetches the next line into *line: Next::Got, Next::End at the end of the
// input, or Next::Failed with *failure set, for a failed read (Fault::Read)
// or a line that does not fit (Fault::LineTooLong, failure->At its first
// MaxLineBuffer bytes, reader->LineNumber its number). Nothing is read
// after a failure.
Next NextLine(LineReader* reader, std::string_view* line, Failure* failure);

// Skips the lines that do not contain needle and fetches the first one that
// does, as NextLine does. Skipped lines are held to the same length limit
// as fetched ones.
Next NextLineContaining(LineReader* reader, std::string_view needle, std::string_view* line, Failure* failure);

}  // namespace platform
