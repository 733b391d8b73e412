#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/byte_search.h"
#include "platform/failure.h"
#include "platform/file.h"

namespace platform {

// A line and its line feed (and a carriage return before it) must fit into
// this many bytes; the last line of a file without a final line feed may
// have one byte less.
inline constexpr std::size_t MaxLineBuffer = 65536;

// How the line feeds before the buffer are known, so that a line can be
// numbered: line numbers cost nothing until a failure asks for one.
enum class LineCounting : unsigned char {
    Undecided,    // nothing has left the buffer yet
    Rereading,    // a file that can be read again, where they are counted when a number is asked for
    AsDropped,    // counted as the bytes leave the buffer, into LineFeedsDropped
    Uncountable,  // they could not be counted, for the reason in CountFailure
};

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
    Failure CountFailure;   // why the line feeds are Uncountable
    FileIdentity Identity;  // of the file at its open, to tell a change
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

// Sets *number to the number of line, from 1: a line just delivered, or the
// At of a line that did not fit. A file that can be read again is checked
// first: it must still hold the line's bytes where they were read, and be
// the file that was opened, unchanged. Returns false, with *failure set,
// when the number cannot be told: the file changed (Fault::FileChanged), it
// cannot be read again (Fault::Read, with the errno), or there is no memory
// to read it (Fault::OutOfMemory). The first number asked for of a file
// that can be read again counts its line feeds there; later ones count them
// as the bytes leave the buffer.
bool NumberLine(LineReader* reader, std::string_view line, std::uint64_t* number, Failure* failure);

// Where a delivered line starts in the file, so that it can be numbered
// once it has left the buffer; with its number, where the reader can tell
// it without reading the file again.
struct LinePosition {
    std::uint64_t Offset = 0;
    std::optional<std::uint64_t> Number;
};

LinePosition PositionOf(const LineReader& reader, std::string_view line);

// Sets *number to the number of the line at position, counting the line
// feeds before it in the file where its number was not told, and checks
// a regular file as NumberLine does; false, with *failure set, as
// NumberLine gives it.
bool NumberPosition(LineReader* reader, const LinePosition& position, std::uint64_t* number, Failure* failure);

}  // namespace platform
