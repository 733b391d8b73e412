#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/byte_search.h"
#include "platform/failure.h"
#include "platform/file.h"

namespace platform {

// A line and its line feed (and a carriage return before it) must fit into
// this many bytes; the last line of a file without a final line feed may
// have one byte less.
inline constexpr std::size_t MaxLineBuffer = 65536;

// Line numbers cost nothing until a failure asks for one: the reader keeps
// the file offset of its buffer, and the line feeds before the buffer are
// counted again from the file when it can be read again, or else as the
// bytes leave the buffer.
enum class LineCounting { Undecided, Rereading, AsDropped };

// Reads a file line by line through a buffer of one longest line, so that
// the whole lines before the last line feed in it can be skipped unsplit: a
// line that is too long fills the buffer without a line feed. A line is
// what stands between line feeds, without its line feed and one carriage
// return before it. Lines delivered are views into the buffer, valid until
// the next call.
struct LineReader {
    int Descriptor = -1;
    SearchKernel Kernel = SearchKernel::Memmem;  // for the search of the buffer
    std::unique_ptr<char[]> Buffer;
    std::size_t Start = 0;               // first byte not yet delivered
    std::size_t End = 0;                 // end of the bytes read so far
    std::size_t SearchFrom = 0;          // no occurrence of the needle begins before this
    bool AtEnd = false;                  // the file has reported its end
    std::uint64_t BufferOffset = 0;      // of Buffer[0] in the file
    std::uint64_t LineFeedsDropped = 0;  // before Buffer[0], when counted AsDropped
    LineCounting Counting = LineCounting::Undecided;
};

// The reader asks the processor once for the fastest search it runs.
LineReader MakeLineReader(const File& file);

// Fetches the next line into *line: Next::Got, Next::End at the end of the
// input, or Next::Failed with *failure set, for a failed read (Fault::Read)
// or a line that does not fit (Fault::LineTooLong, failure->At its first
// MaxLineBuffer bytes). Nothing is read after a failure.
Next NextLine(LineReader* reader, std::string_view* line, Failure* failure);

// Skips the lines that do not contain needle and fetches the first one that
// does, as NextLine does. Skipped lines are held to the same length limit
// as fetched ones.
Next NextLineContaining(LineReader* reader, std::string_view needle, std::string_view* line, Failure* failure);

// Where a line stands in the file.
struct LinePlace {
    std::uint64_t Number = 0;  // from 1; 0 when it cannot be told
    bool FileChanged = false;  // read again, the file no longer holds the line where it was read
};

// The place of line, a line just delivered or the At of a line that did
// not fit. Where the file can be read again, its line feeds before the
// buffer are counted again, and the number is given only if the file still
// holds the line at its offset.
LinePlace PlaceOf(const LineReader& reader, std::string_view line);

}  // namespace platform
